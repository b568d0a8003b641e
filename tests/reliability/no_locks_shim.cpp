// Loaded with LD_PRELOAD into zrvtool, it plays a file system that keeps no locks (some network
// shares): every request for a record lock fails with ENOLCK, every other fcntl request goes
// through.
#include <dlfcn.h>
#include <fcntl.h>

#include <cerrno>
#include <cstdarg>

namespace {

using FcntlFunction = int (*)(int, int, ...);

bool isLockRequest(int cmd) {
  return cmd == F_SETLK || cmd == F_SETLKW || cmd == F_GETLK || cmd == F_OFD_SETLK ||
         cmd == F_OFD_SETLKW || cmd == F_OFD_GETLK;
}

int forward(const char* name, int fd, int cmd, void* arg) {
  const auto next = reinterpret_cast<FcntlFunction>(dlsym(RTLD_NEXT, name));
  return next(fd, cmd, arg);
}

int refuseLocks(const char* name, int fd, int cmd, void* arg) {
  if (isLockRequest(cmd)) {
    errno = ENOLCK;
    return -1;
  }
  return forward(name, fd, cmd, arg);
}

} // namespace

extern "C" int fcntl(int fd, int cmd, ...) {
  va_list args;
  va_start(args, cmd);
  void* arg = va_arg(args, void*);
  va_end(args);
  return refuseLocks("fcntl", fd, cmd, arg);
}

extern "C" int fcntl64(int fd, int cmd, ...) {
  va_list args;
  va_start(args, cmd);
  void* arg = va_arg(args, void*);
  va_end(args);
  return refuseLocks("fcntl64", fd, cmd, arg);
}
