// The machine's own file system, through the POSIX calls.
//
// Error numbers are the system's errno values and the texts its descriptions of them, so the
// error report names what the system said ("No space left on device"). Failures the system
// does not give a number for have the program's own numbers (error_report.h).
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
