#include "core/file_lock.h"

#include <algorithm>
#include <cerrno>
#include <thread>

#include "core/error_report.h"

namespace zarvo {

namespace {

bool meansNoLocks(int number) {
  return number == ENOLCK || number == EINVAL || number == EOPNOTSUPP || number == ENOSYS;
}

} // namespace

// One try at a lock on one byte, on the open file description where the system has such
// locks, else as a lock of the process.
Result<Locking> tryLock(int fd, off_t byte, short type) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = byte;
  lock.l_len = 1;
  for (;;) {
    if (::fcntl(fd, F_OFD_SETLK, &lock) == 0) {
      return Locking::Locked;
    }
    const int number = errno;
    if (number == EINTR) {
      continue;
    }
    if (number == EINVAL) {
      // A system without locks on open file descriptions: the lock of the process does the
      // same for the one open per file that a run makes.
      lock.l_pid = 0;
      if (::fcntl(fd, F_SETLK, &lock) == 0) {
        return Locking::Locked;
      }
      const int classic = errno;
      if (classic == EACCES || classic == EAGAIN) {
        return Locking::HeldElsewhere;
      }
      if (meansNoLocks(classic)) {
        return Locking::NotKept;
      }
      return systemError(classic);
    }
    if (number == EACCES || number == EAGAIN) {
      return Locking::HeldElsewhere;
    }
    if (meansNoLocks(number)) {
      return Locking::NotKept;
    }
    return systemError(number);
  }
}

// Tries again and again, a little longer each time, until the lock is free or patience ends.
Result<Locking> waitForLock(int fd, off_t byte, short type, std::chrono::milliseconds patience) {
  const auto deadline = std::chrono::steady_clock::now() + patience;
  auto pause = std::chrono::microseconds(200);
  for (;;) {
    Result<Locking> tried = tryLock(fd, byte, type);
    if (!tried.ok() || tried.value() != Locking::HeldElsewhere ||
        std::chrono::steady_clock::now() >= deadline) {
      return tried;
    }
    std::this_thread::sleep_for(pause);
    pause = std::min<std::chrono::microseconds>(pause * 2, std::chrono::milliseconds(20));
  }
}

void unlock(int fd, off_t byte) {
  (void)tryLock(fd, byte, F_UNLCK);
}

} // namespace zarvo
