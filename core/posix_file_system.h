// The machine's own file system, through the POSIX calls.
//
// Error numbers are the system's errno values and the texts its descriptions of them, so the
// error report names what the system said ("No space left on device"). Failures the system
// does not give a number for have the program's own numbers (error_report.h).
//
// Who may read and write is settled with three byte-range locks far beyond any portfolio's
// end, taken on the open file description (so they belong to one open, are released by the
// system when it is closed or the program dies, and two opens conflict even within one run):
// - the writer byte: held exclusively for as long as a run has the file open for writing. A
//   second writer (another window, zrvtool paste or delete) is refused with
//   kErrorOpenElsewhere at once; readers never touch it, so they run while the program has the
//   file open.
// - the records byte: held exclusively by the writer while it changes records (beginChange to
//   endChange), shared by a reader for as long as it has the file open. Readers never wait for
//   each other, and never see a card half-written or a removal half-done.
// - the pending byte: taken by a writer before the records byte and by a reader only on its
//   way to the records byte, so that a steady stream of readers cannot keep a writer out.
// Waiting for a lock is bounded (a few seconds): a run that keeps the file locked longer makes
// the other fail with kErrorFileBusy instead of freezing.
// A file system that keeps no locks (ENOLCK, EOPNOTSUPP, ENOSYS, EINVAL) is read without them,
// but every change is refused with kErrorNoLocks: two writers there would lose each other's
// cards without a word.
#pragma once

#include <chrono>

#include "core/file_system.h"

namespace zarvo {

// A write beyond the file-size limit (ulimit -f) kills the process with SIGXFSZ unless the
// signal is ignored; ignored, the write fails with EFBIG like any other, and the save reports it
// and puts back what it wrote. Both programs call this first thing.
void ignoreFileSizeSignal();

class PosixFileSystem final : public FileSystem {
public:
  PosixFileSystem() = default;
  // How long an open or a change waits for another run's lock before it gives up.
  explicit PosixFileSystem(std::chrono::milliseconds lockPatience) : m_lockPatience(lockPatience) {}

  Result<std::unique_ptr<RecordFile>> open(const std::string& path, OpenMode mode) override;
  Status remove(const std::string& path) override;
  Status syncFolder(const std::string& path) override;
  Result<FileInfo> info(const std::string& path) override;
  Result<bool> exists(const std::string& path) override;

private:
  std::chrono::milliseconds m_lockPatience{5000};
};

} // namespace zarvo
