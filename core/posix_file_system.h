// The machine's own file system, through the POSIX calls.
//
// Error numbers are the system's errno values and the texts its descriptions of them, so the
// error report names what the system said ("No space left on device"). Failures the system
// does not give a number for have the program's own numbers (error_report.h).
//
// Who may read and write is settled with the locks of file_lock.h: a writer holds the writer's
// lock while it has the file open, so a second writer (another window, zrvtool paste or
// delete) is refused with kErrorOpenElsewhere, at once or after the patience (WriterWait); readers
// only share the records' lock, so they never wait for each other and run while the program has the
// file open; a change takes the records' lock exclusively (beginChange to endChange), so no reader
// sees a card half-written or a removal half-done. Waiting for a lock is bounded (a few seconds): a
// run that keeps the file locked longer makes the other fail with kErrorFileBusy instead of
// freezing. A file system that keeps no locks (ENOLCK, EOPNOTSUPP, ENOSYS, EINVAL) is read without
// them, but every change is refused with kErrorNoLocks: two writers there would lose each other's
// cards without a word.
#pragma once

#include <chrono>

#include "core/file_system.h"

namespace zarvo {

// A write beyond the file-size limit (ulimit -f) kills the process with SIGXFSZ unless the
// signal is ignored; ignored, the write fails with EFBIG like any other, and the save reports it
// and puts back what it wrote. Both programs call this first thing.
void ignoreFileSizeSignal();

// Whether an open for writing waits for another run's writer's lock. The window does not: the
// user chose the file and hears at once that another window has it. A command that writes
// does, as long as for the records, so that scripts writing one file at once take turns.
enum class WriterWait { Refuse, Patient };

class PosixFileSystem final : public FileSystem {
public:
  PosixFileSystem() = default;
  // How long an open or a change waits for another run's lock before it gives up.
  explicit PosixFileSystem(std::chrono::milliseconds lockPatience,
                           WriterWait writerWait = WriterWait::Refuse)
      : m_lockPatience(lockPatience), m_writerWait(writerWait) {}
  explicit PosixFileSystem(WriterWait writerWait) : m_writerWait(writerWait) {}

  Result<std::unique_ptr<RecordFile>> open(const std::string& path, OpenMode mode) override;
  Status remove(const std::string& path) override;
  Status syncFolder(const std::string& path) override;
  Result<FileInfo> info(const std::string& path) override;
  Result<bool> exists(const std::string& path) override;

private:
  std::chrono::milliseconds m_lockPatience{5000};
  WriterWait m_writerWait = WriterWait::Refuse;
};

} // namespace zarvo
