// The machine's own file system, through the POSIX calls.
//
// Error numbers are the system's errno values and the texts its descriptions of them, so the
// error report names what the system said ("No space left on device"). Failures the system
// does not give a number for have the program's own numbers (error_report.h).
//
// A file opened for writing is locked for the whole time it is open (a POSIX record lock on
// the whole file), and a second run of the program that opens it while it is locked is
// refused with kErrorOpenElsewhere. Two windows on one portfolio would each overwrite what the
// other saved, and after one of them shrank the file the other would go on saving into the
// file that was replaced, every save reported as done and none of them kept. The lock belongs
// to the running program, so a crash or a killed process never leaves a stale one behind, and
// within one run the same file can be opened again (the program reopens it after every save);
// closing such a second handle ends the lock of the run until the file is opened again, as
// POSIX record locks do, which the program, with its one open portfolio, never does.
// A file system that keeps no locks (some network shares) opens the file without one.
#pragma once

#include "core/file_system.h"

namespace zarvo {

class PosixFileSystem final : public FileSystem {
public:
  Result<std::unique_ptr<RecordFile>> open(const std::string& path, OpenMode mode) override;
  Status remove(const std::string& path) override;
  Status rename(const std::string& from, const std::string& to) override;
  Status syncFolder(const std::string& path) override;
  Result<FileInfo> info(const std::string& path) override;
  Result<bool> exists(const std::string& path) override;
};

} // namespace zarvo
