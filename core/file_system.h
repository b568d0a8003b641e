// The file system as the portfolio operations need it.
//
// A portfolio file is read and written in place, record by record, so a file is reached
// through a handle with positioned reads and writes rather than a stream. The operations on
// the file system itself (remove, the size and date of a file, syncing a folder) are what
// opening and creating a portfolio file need, and no more. Only regular files are opened:
// anything else (a folder, a device, a pipe, a socket) fails with kErrorNotRegularFile at once,
// without waiting for the other end of a pipe.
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

  // Every change of the records happens between beginChange and endChange. beginChange waits
  // until no reader is in the middle of reading the file, makes new readers wait, and checks
  // that the name the file was opened by still stands for it: a file moved, removed or
  // replaced by another program since is not written to, because what is written there would
  // be lost with it. It fails, and nothing may be written, where the file system keeps no
  // locks. A file system without other programs (the one in memory) has nothing to guard.
  virtual Status beginChange() { return okStatus(); }
  virtual void endChange() {}
  // Whether the name the file was opened by still stands for it.
  virtual Status checkStillNamed() { return okStatus(); }
  // Whether beginChange can ever succeed on this open: not for a file opened for reading, and
  // not where the file system keeps no locks. The error says why.
  virtual Status changesPossible() { return okStatus(); }
  // Forgets any bytes kept from earlier reads (read_ahead_file.h), so that the next read sees
  // what another program may have done to the file since.
  virtual void dropCachedBytes() {}
};

// Writes bytes at offset and puts them on the disk; the first of the two that fails is the
// result.
inline Status writeAndSync(RecordFile& file, std::int64_t offset,
                           std::span<const std::uint8_t> bytes) {
  Status written = file.writeAt(offset, bytes);
  if (!written.ok()) {
    return written;
  }
  return file.sync();
}

// Closes a change whatever way the code that made it is left.
class ChangeGuard {
public:
  explicit ChangeGuard(RecordFile& file) : m_file(&file) {}
  ~ChangeGuard() {
    if (m_file != nullptr) {
      m_file->endChange();
    }
  }
  // Ends the change before the file may be closed.
  void endNow() {
    if (m_file != nullptr) {
      m_file->endChange();
      m_file = nullptr;
    }
  }
  ChangeGuard(const ChangeGuard&) = delete;
  ChangeGuard& operator=(const ChangeGuard&) = delete;

private:
  RecordFile* m_file;
};

enum class OpenMode {
  // For reading only, sharing the file with every other reader and with the one run that has
  // it open for writing; a change under way is waited for. A missing file is a failure.
  ReadOnly,
  // For reading only, as a window that only shows the file reads it: the reader's share is
  // taken for each read and given up after it, so that commands that write can change the
  // file between reads. A missing file is a failure.
  ReadOnlyBrief,
  // For reading and writing by this run alone: a second writer is refused with
  // kErrorOpenElsewhere. A missing file is a failure.
  ReadWriteExisting,
  // A new file, made by this open and opened as ReadWriteExisting; a name that exists already
  // fails with EEXIST, so that nothing another program made is ever taken over.
  CreateNew,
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
  // Puts the entries of the folder holding path (a rename, a new file) on the disk.
  virtual Status syncFolder(const std::string& path) = 0;
  virtual Result<FileInfo> info(const std::string& path) = 0;
  // Whether anything is named path; a failure only when the system cannot tell.
  virtual Result<bool> exists(const std::string& path) = 0;
};

} // namespace zarvo
