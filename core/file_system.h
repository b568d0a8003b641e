// The file system as the portfolio operations need it.
//
// A portfolio file is read and written in place, record by record, so a file is reached
// through a handle with positioned reads and writes rather than a stream. The operations on
// the file system itself (remove, rename, the size and date of a file, syncing a folder) are
// what opening, creating and shrinking a portfolio file need, and no more.
//
// Everything sits behind an interface so that tests can make any single call fail, the way a
// full disk or a vanished network drive would, and see that no card is lost. Every call
// reports its failure as an Error (number and one-line text) instead of throwing.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "core/result.h"

namespace zarvo {

// An open file, read and written at byte offsets. Destroying the handle closes the file.
class RecordFile {
public:
  virtual ~RecordFile() = default;

  // Reads up to bytes.size() bytes starting at offset and gives how many came: fewer only at
  // the end of the file, 0 at or beyond it. A short read is not a failure.
  virtual Result<std::size_t> readAt(std::int64_t offset, std::span<std::uint8_t> bytes) = 0;
  // Writes all of bytes at offset; a write that stops short is a failure. Writing beyond the
  // end lengthens the file.
  virtual Status writeAt(std::int64_t offset, std::span<const std::uint8_t> bytes) = 0;
  virtual Result<std::int64_t> length() = 0;
  // Cuts the file to length bytes.
  virtual Status truncate(std::int64_t length) = 0;
  // Returns once everything written so far is on the disk.
  virtual Status sync() = 0;
};

enum class OpenMode {
  ReadWriteCreate,   // for reading and writing; a missing file is created empty
  ReadWriteExisting, // for reading and writing; a missing file is a failure
  ReadOnly,          // for reading only; a missing file is a failure
  CreateEmpty,       // for reading and writing, created or cut to 0 bytes
};

struct FileInfo {
  std::int64_t size = 0;
  std::chrono::system_clock::time_point lastModified;
};

class FileSystem {
public:
  virtual ~FileSystem() = default;

  virtual Result<std::unique_ptr<RecordFile>> open(const std::string& path, OpenMode mode) = 0;
  virtual Status remove(const std::string& path) = 0;
  // Gives the file at from the name to in one step: a file already named to is replaced, and
  // at every moment the name to stands either for the old file or for the new one. The file
  // put in place takes over the permissions of the one it replaces.
  virtual Status rename(const std::string& from, const std::string& to) = 0;
  // Puts the entries of the folder holding path (a rename, a new file) on the disk.
  virtual Status syncFolder(const std::string& path) = 0;
  virtual Result<FileInfo> info(const std::string& path) = 0;
  // Whether anything is named path; a failure only when the system cannot tell.
  virtual Result<bool> exists(const std::string& path) = 0;
};

} // namespace zarvo
