#include "core/posix_file_system.h"

#include <cerrno>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/error_report.h"

namespace zarvo {
namespace {

Error systemError(int number) {
  return Error{number, std::system_category().message(number)};
}

Error lastSystemError() {
  return systemError(errno);
}

int openFlags(OpenMode mode) {
  switch (mode) {
  case OpenMode::ReadWriteCreate:
    return O_RDWR | O_CREAT;
  case OpenMode::ReadWriteExisting:
    return O_RDWR;
  case OpenMode::ReadOnly:
    return O_RDONLY;
  case OpenMode::CreateEmpty:
    return O_RDWR | O_CREAT | O_TRUNC;
  }
  return O_RDONLY;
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
  explicit PosixRecordFile(int fd) : m_fd(fd) {}
  ~PosixRecordFile() override { ::close(m_fd); }
  PosixRecordFile(const PosixRecordFile&) = delete;
  PosixRecordFile& operator=(const PosixRecordFile&) = delete;

  Result<std::size_t> readAt(std::int64_t offset, std::span<std::uint8_t> bytes) override {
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

private:
  int m_fd;
};

bool locksWhenOpen(OpenMode mode) {
  switch (mode) {
  case OpenMode::ReadWriteCreate:
  case OpenMode::ReadWriteExisting:
  case OpenMode::CreateEmpty:
    return true;
  case OpenMode::ReadOnly:
    return false;
  }
  return false;
}

enum class Locking { Locked, HeldElsewhere, NotKept };

Result<Locking> lockWholeFile(int fd) {
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  lock.l_len = 0; // to the end, however long the file grows
  while (::fcntl(fd, F_SETLK, &lock) != 0) {
    switch (errno) {
    case EINTR:
      continue;
    case EACCES:
    case EAGAIN:
      return Locking::HeldElsewhere;
    case ENOLCK:
    case EINVAL:
    case EOPNOTSUPP:
    case ENOSYS:
      return Locking::NotKept;
    default:
      return lastSystemError();
    }
  }
  return Locking::Locked;
}

// Whether the name still stands for the file behind fd: another run that shrank the file
// between our open and our lock has given the name to its new copy.
bool nameStandsFor(const std::string& path, int fd) {
  struct stat named {};
  struct stat opened {};
  return ::stat(path.c_str(), &named) == 0 && ::fstat(fd, &opened) == 0 &&
         named.st_dev == opened.st_dev && named.st_ino == opened.st_ino;
}

} // namespace

Result<std::unique_ptr<RecordFile>> PosixFileSystem::open(const std::string& path, OpenMode mode) {
  // A few tries: each retry follows a rename by another run, which takes a moment to repeat.
  for (int attempt = 0;; ++attempt) {
    int fd = -1;
    do {
      fd = ::open(path.c_str(), openFlags(mode) | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
      return lastSystemError();
    }
    auto file = std::make_unique<PosixRecordFile>(fd);
    if (!locksWhenOpen(mode)) {
      return std::unique_ptr<RecordFile>(std::move(file));
    }
    const Result<Locking> locked = lockWholeFile(fd);
    if (!locked.ok()) {
      return locked.error();
    }
    switch (locked.value()) {
    case Locking::HeldElsewhere:
      return Error{kErrorOpenElsewhere, path + " is already open in another Zarvo window"};
    case Locking::NotKept:
      return std::unique_ptr<RecordFile>(std::move(file));
    case Locking::Locked:
      break;
    }
    if (nameStandsFor(path, fd) || attempt == 3) {
      return std::unique_ptr<RecordFile>(std::move(file));
    }
  }
}

Status PosixFileSystem::remove(const std::string& path) {
  if (::unlink(path.c_str()) != 0) {
    return lastSystemError();
  }
  return okStatus();
}

Status PosixFileSystem::rename(const std::string& from, const std::string& to) {
  // The file put in place takes over the permissions of the one it replaces: a portfolio the
  // user keeps private must stay private after it was shrunk by way of a fresh copy.
  struct stat replaced {};
  if (::stat(to.c_str(), &replaced) == 0 && ::chmod(from.c_str(), replaced.st_mode & 07777) != 0) {
    return lastSystemError();
  }
  if (::rename(from.c_str(), to.c_str()) != 0) {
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
