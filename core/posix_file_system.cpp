#include "core/posix_file_system.h"

#include <cerrno>
#include <chrono>
#include <csignal>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/error_report.h"
#include "core/file_lock.h"
#include "core/read_ahead_file.h"

namespace zarvo {
namespace {

Error lastSystemError() {
  return systemError(errno);
}

int openFlags(OpenMode mode) {
  switch (mode) {
  case OpenMode::ReadOnly:
  case OpenMode::ReadOnlyBrief:
    return O_RDONLY;
  case OpenMode::ReadWriteExisting:
    return O_RDWR;
  case OpenMode::CreateNew:
    return O_RDWR | O_CREAT | O_EXCL;
  }
  return O_RDONLY;
}

Error notRegular(const std::string& path) {
  return Error{kErrorNotRegularFile,
               path + " is no regular file (a folder, a device, a pipe or a socket)"};
}

Error busy(const std::string& path) {
  return Error{kErrorFileBusy, "another program has kept " + path +
                                   " locked for too long; nothing was written, try again"};
}

// A reader that gave up: it was going to write nothing, so it says what kept it out.
Error busyReading(const std::string& path) {
  return Error{kErrorFileBusy, path + " is being changed by another program; try again"};
}

Error noLocks(const std::string& path) {
  return Error{kErrorNoLocks, "the file system of " + path +
                                  " keeps no locks, so another program could change the file "
                                  "at the same moment; nothing is written to it there"};
}

std::string folderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) {
    return ".";
  }
  if (slash == 0) {
    return "/";
  }
  return path.substr(0, slash);
}

class PosixRecordFile final : public RecordFile {
public:
  PosixRecordFile(int fd, std::string path, const struct stat& opened, OpenMode mode,
                  std::chrono::milliseconds patience, WriterWait writerWait)
      : m_fd(fd), m_path(std::move(path)), m_device(opened.st_dev), m_inode(opened.st_ino),
        m_mode(mode), m_patience(patience), m_writerWait(writerWait) {}
  // Closing gives up every lock of this open. A failure to close is not reported: everything
  // written was synced before, and nothing is left to lose.
  ~PosixRecordFile() override { ::close(m_fd); }
  PosixRecordFile(const PosixRecordFile&) = delete;
  PosixRecordFile& operator=(const PosixRecordFile&) = delete;

  Result<std::size_t> readAt(std::int64_t offset, std::span<std::uint8_t> bytes) override {
    if (m_mode == OpenMode::ReadOnlyBrief && m_locked) {
      Result<Locking> shared = takeReadersShare();
      if (!shared.ok()) {
        return shared.error();
      }
      if (shared.value() == Locking::HeldElsewhere) {
        return busyReading(m_path);
      }
      Result<std::size_t> got = readBytes(offset, bytes);
      unlock(m_fd, kRecordsByte);
      return got;
    }
    return readBytes(offset, bytes);
  }

  Result<std::size_t> readBytes(std::int64_t offset, std::span<std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = ::pread(m_fd, bytes.data() + done, bytes.size() - done,
                                static_cast<off_t>(offset + static_cast<std::int64_t>(done)));
      if (n < 0) {
        if (errno == EINTR) {
          continue;
        }
        return lastSystemError();
      }
      if (n == 0) {
        break; // the end of the file
      }
      done += static_cast<std::size_t>(n);
    }
    return done;
  }

  Status writeAt(std::int64_t offset, std::span<const std::uint8_t> bytes) override {
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = ::pwrite(m_fd, bytes.data() + done, bytes.size() - done,
                                 static_cast<off_t>(offset + static_cast<std::int64_t>(done)));
      if (n < 0) {
        if (errno == EINTR) {
          continue;
        }
        return lastSystemError();
      }
      if (n == 0) {
        return Error{kErrorIncompleteWrite, "the system took only part of the data written"};
      }
      done += static_cast<std::size_t>(n);
    }
    return okStatus();
  }

  Result<std::int64_t> length() override {
    struct stat st {};
    if (::fstat(m_fd, &st) != 0) {
      return lastSystemError();
    }
    return static_cast<std::int64_t>(st.st_size);
  }

  Status truncate(std::int64_t newLength) override {
    while (::ftruncate(m_fd, static_cast<off_t>(newLength)) != 0) {
      if (errno != EINTR) {
        return lastSystemError();
      }
    }
    return okStatus();
  }

  Status sync() override {
    if (::fsync(m_fd) != 0) {
      return lastSystemError();
    }
    return okStatus();
  }

  Status changesPossible() override {
    switch (m_mode) {
    case OpenMode::ReadOnly:
    case OpenMode::ReadOnlyBrief:
      return systemError(EBADF);
    case OpenMode::ReadWriteExisting:
    case OpenMode::CreateNew:
      break;
    }
    if (!m_locked) {
      return noLocks(m_path);
    }
    return okStatus();
  }

  Status beginChange() override {
    if (m_mode == OpenMode::ReadOnly || m_mode == OpenMode::ReadOnlyBrief) {
      return systemError(EBADF);
    }
    if (!m_locked) {
      return noLocks(m_path);
    }
    Status pending = changeLock(kPendingByte);
    if (!pending.ok()) {
      return pending;
    }
    Status records = changeLock(kRecordsByte);
    if (!records.ok()) {
      unlock(m_fd, kPendingByte);
      return records;
    }
    Status named = checkStillNamed();
    if (!named.ok()) {
      endChange();
      return named;
    }
    return okStatus();
  }

  void endChange() override {
    if (m_mode == OpenMode::ReadOnly || m_mode == OpenMode::ReadOnlyBrief || !m_locked) {
      return;
    }
    unlock(m_fd, kRecordsByte);
    unlock(m_fd, kPendingByte);
  }

  Status checkStillNamed() override {
    struct stat named {};
    if (::stat(m_path.c_str(), &named) == 0 && named.st_dev == m_device &&
        named.st_ino == m_inode) {
      return okStatus();
    }
    return Error{kErrorFileReplaced,
                 m_path + " was moved, removed or replaced by another program since it was "
                          "opened; nothing was written to it"};
  }

  // Takes the locks of the open: the writer's byte, or a reader's share of the records.
  Result<Locking> lockForOpen() {
    switch (m_mode) {
    case OpenMode::ReadOnly:
      return takeReadersShare();
    case OpenMode::ReadOnlyBrief: {
      // Tried once at the open, to know whether the file system keeps locks at all.
      Result<Locking> shared = takeReadersShare();
      if (shared.ok() && shared.value() == Locking::Locked) {
        unlock(m_fd, kRecordsByte);
      }
      return shared;
    }
    case OpenMode::ReadWriteExisting:
    case OpenMode::CreateNew:
      switch (m_writerWait) {
      case WriterWait::Refuse:
        return tryLock(m_fd, kWriterByte, F_WRLCK);
      case WriterWait::Patient:
        return waitForLock(m_fd, kWriterByte, F_WRLCK, m_patience);
      }
      break;
    }
    return Locking::NotKept;
  }

  void setLocked(bool locked) { m_locked = locked; }

private:
  // A reader's share of the records, taken by way of the pending byte, so that a writer that
  // waits for the records is not kept out by a stream of readers: a reader may wait for a
  // writer that waits, at most the patience.
  Result<Locking> takeReadersShare() {
    Result<Locking> pending = waitForLock(m_fd, kPendingByte, F_RDLCK, m_patience);
    if (!pending.ok() || pending.value() != Locking::Locked) {
      return pending;
    }
    Result<Locking> records = waitForLock(m_fd, kRecordsByte, F_RDLCK, m_patience);
    unlock(m_fd, kPendingByte);
    return records;
  }

  // Waits for one of the bytes a change takes exclusively.
  Status changeLock(off_t byte) {
    const Result<Locking> locked = waitForLock(m_fd, byte, F_WRLCK, m_patience);
    if (!locked.ok()) {
      return locked.error();
    }
    switch (locked.value()) {
    case Locking::Locked:
      return okStatus();
    case Locking::HeldElsewhere:
      return busy(m_path);
    case Locking::NotKept:
      return noLocks(m_path);
    }
    return busy(m_path);
  }

  int m_fd;
  std::string m_path;
  dev_t m_device;
  ino_t m_inode;
  OpenMode m_mode;
  std::chrono::milliseconds m_patience;
  WriterWait m_writerWait;
  bool m_locked = false;
};

} // namespace

void ignoreFileSizeSignal() {
  std::signal(SIGXFSZ, SIG_IGN);
}

Result<std::unique_ptr<RecordFile>> PosixFileSystem::open(const std::string& path, OpenMode mode) {
  // A name that stands for no regular file is refused before it is opened: opening a pipe
  // waits for its other end, and opening a device can set it going.
  struct stat named {};
  if (::stat(path.c_str(), &named) == 0) {
    if (!S_ISREG(named.st_mode)) {
      return notRegular(path);
    }
  } else if (errno != ENOENT || mode != OpenMode::CreateNew) {
    return lastSystemError();
  }
  int fd = -1;
  do {
    fd = ::open(path.c_str(), openFlags(mode) | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    return errno == EISDIR ? notRegular(path) : lastSystemError();
  }
  struct stat opened {};
  if (::fstat(fd, &opened) != 0) {
    const Error error = lastSystemError();
    ::close(fd);
    return error;
  }
  if (!S_ISREG(opened.st_mode)) {
    ::close(fd);
    return notRegular(path);
  }
  auto file =
      std::make_unique<PosixRecordFile>(fd, path, opened, mode, m_lockPatience, m_writerWait);
  const Result<Locking> locked = file->lockForOpen();
  if (!locked.ok()) {
    return locked.error();
  }
  switch (locked.value()) {
  case Locking::HeldElsewhere:
    if (mode == OpenMode::ReadOnly || mode == OpenMode::ReadOnlyBrief) {
      return busyReading(path);
    }
    return Error{kErrorOpenElsewhere, path + " is already open in another Zarvo window"};
  case Locking::NotKept:
    break; // read without locks; changes are refused
  case Locking::Locked:
    file->setLocked(true);
    break;
  }
  // The walks read every card record by record; the window serves them from one read per
  // 64 KiB. The locks are what make it safe: a reader's share keeps every writer out for as
  // long as it has the file, and a writer holds the only writer's lock.
  return std::unique_ptr<RecordFile>(std::make_unique<ReadAheadFile>(std::move(file)));
}

Status PosixFileSystem::remove(const std::string& path) {
  if (::unlink(path.c_str()) != 0) {
    return lastSystemError();
  }
  return okStatus();
}

Status PosixFileSystem::syncFolder(const std::string& path) {
  const int fd = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    return lastSystemError();
  }
  const int result = ::fsync(fd);
  const int number = errno;
  ::close(fd);
  // Some file systems cannot sync a folder and say so with EINVAL; their entries are as safe
  // as the system makes them, and refusing every save there would help nobody.
  if (result != 0 && number != EINVAL) {
    return systemError(number);
  }
  return okStatus();
}

Result<FileInfo> PosixFileSystem::info(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    return lastSystemError();
  }
  FileInfo result;
  result.size = static_cast<std::int64_t>(st.st_size);
  const auto sinceEpoch =
      std::chrono::seconds(st.st_mtim.tv_sec) + std::chrono::nanoseconds(st.st_mtim.tv_nsec);
  result.lastModified = std::chrono::system_clock::time_point(
      std::chrono::duration_cast<std::chrono::system_clock::duration>(sinceEpoch));
  return result;
}

Result<bool> PosixFileSystem::exists(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) {
    return true;
  }
  if (errno == ENOENT || errno == ENOTDIR) {
    return false;
  }
  return lastSystemError();
}

} // namespace zarvo
