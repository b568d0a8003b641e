#include "cli/chart_output.h"

#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <optional>
#include <random>

#include "core/file_format.h"

namespace zarvo::cli {
namespace {

Error refusal(const std::string& out, std::string_view why) {
  return {0, out + ": " + std::string(why)};
}

Error systemFailure(const std::string& out, int number) {
  return {number, "cannot write the picture " + out + ": " + std::strerror(number)};
}

constexpr std::string_view kChanged = "changed while the picture was written; it is left as it is";

bool sameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

std::string folderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) {
    return ".";
  }
  return slash == 0 ? "/" : path.substr(0, slash);
}

enum class Holding { Other, Portfolio, Changed };

// Whether the regular file at path, the one lstat saw, holds the portfolio signature in record
// 6. Opened without following a link and without waiting, so that whatever took the name in
// the meantime is neither followed nor waited for: what is not the file looked at is Changed.
Result<Holding> contentOf(const std::string& path, const struct stat& seen) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    return errno == ENOENT || errno == ELOOP ? Result<Holding>(Holding::Changed)
                                             : Result<Holding>(Error{errno, std::strerror(errno)});
  }
  struct stat opened {};
  if (::fstat(fd, &opened) != 0 || !sameFile(opened, seen) || !S_ISREG(opened.st_mode)) {
    ::close(fd);
    return Holding::Changed;
  }
  Record record{};
  const ssize_t got = ::pread(fd, record.data(), record.size(), recordOffset(6));
  const int number = errno;
  ::close(fd);
  if (got < 0) {
    return Error{number, std::strerror(number)};
  }
  return static_cast<std::size_t>(got) == record.size() && hasPortfolioSignature(record)
             ? Holding::Portfolio
             : Holding::Other;
}

// What OUT is now: nothing yet, or a regular file that may be replaced (its status), or the
// reason it may not.
struct OutState {
  std::optional<struct stat> existing;
  std::optional<Error> refused;
};

OutState lookAt(const std::string& out, const std::string& portfolio) {
  OutState state;
  struct stat seen {};
  if (::lstat(out.c_str(), &seen) != 0) {
    if (errno != ENOENT) {
      state.refused = systemFailure(out, errno);
    }
    return state;
  }
  if (S_ISLNK(seen.st_mode)) {
    state.refused = refusal(out, "is a symbolic link; the picture is written to a new name or "
                                 "over a regular file only");
    return state;
  }
  if (!S_ISREG(seen.st_mode)) {
    state.refused = refusal(out, "is not a regular file; the picture is written to a new name "
                                 "or over a regular file only");
    return state;
  }
  struct stat drawn {};
  if (::stat(portfolio.c_str(), &drawn) == 0 && sameFile(drawn, seen)) {
    state.refused = refusal(out, "is the portfolio being drawn; the picture is not written "
                                 "over it");
    return state;
  }
  const Result<Holding> content = contentOf(out, seen);
  if (!content.ok()) {
    state.refused = systemFailure(out, content.error().number);
    return state;
  }
  switch (content.value()) {
  case Holding::Portfolio:
    state.refused = refusal(out, "is a Zarvo portfolio file; the picture is not written over it");
    return state;
  case Holding::Changed:
    state.refused = refusal(out, kChanged);
    return state;
  case Holding::Other:
    break;
  }
  state.existing = seen;
  return state;
}

// The name of the file beside OUT while it is written, for the signal handlers: a fixed buffer,
// because a handler may only call what is safe in one.
std::array<char, 4096> g_temporaryName{};
volatile sig_atomic_t g_temporaryExists = 0;
constexpr std::array<int, 4> kEndingSignals = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

extern "C" void removeTemporaryAndEnd(int signalNumber) {
  if (g_temporaryExists != 0) {
    ::unlink(g_temporaryName.data());
  }
  ::signal(signalNumber, SIG_DFL);
  ::raise(signalNumber);
}

// The new file beside OUT: made exclusively (nothing another program made is taken over),
// removed when the object goes unless it was renamed into place, and by the signals that end
// the program while it exists.
class TemporaryFile {
public:
  TemporaryFile() = default;
  ~TemporaryFile() {
    if (m_fd >= 0) {
      ::close(m_fd);
    }
    if (!m_name.empty()) {
      ::unlink(m_name.c_str());
    }
    forget();
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  Status create(const std::string& folder, mode_t mode) {
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
      std::string name = folder + "/.zrvtool-chart." + std::to_string(random() % 1000000000U);
      if (name.size() >= g_temporaryName.size()) {
        return Error{ENAMETOOLONG, std::strerror(ENAMETOOLONG)};
      }
      installHandlers(name);
      m_fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
      if (m_fd >= 0) {
        m_name = std::move(name);
        g_temporaryExists = 1;
        return okStatus();
      }
      const int number = errno;
      forget();
      if (number != EEXIST) {
        return Error{number, std::strerror(number)};
      }
    }
    return Error{EEXIST, std::strerror(EEXIST)};
  }

  int fd() const { return m_fd; }
  const std::string& name() const { return m_name; }
  Status close() {
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0) {
      return Error{errno, std::strerror(errno)};
    }
    return okStatus();
  }
  // Renamed into place: no longer ours to remove.
  void release() {
    m_name.clear();
    forget();
  }

private:
  void installHandlers(const std::string& name) {
    std::memcpy(g_temporaryName.data(), name.c_str(), name.size() + 1);
    struct sigaction action {};
    action.sa_handler = removeTemporaryAndEnd;
    sigemptyset(&action.sa_mask);
    for (std::size_t k = 0; k < kEndingSignals.size(); ++k) {
      ::sigaction(kEndingSignals[k], &action, &m_previous[k]);
    }
    m_handlersInstalled = true;
  }
  void forget() {
    g_temporaryExists = 0;
    if (m_handlersInstalled) {
      for (std::size_t k = 0; k < kEndingSignals.size(); ++k) {
        ::sigaction(kEndingSignals[k], &m_previous[k], nullptr);
      }
      m_handlersInstalled = false;
    }
  }

  int m_fd = -1;
  std::string m_name;
  bool m_handlersInstalled = false;
  std::array<struct sigaction, kEndingSignals.size()> m_previous{};
};

Status writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) {
        continue;
      }
      return Error{errno, std::strerror(errno)};
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  if (::fsync(fd) != 0) {
    return Error{errno, std::strerror(errno)};
  }
  return okStatus();
}

// A system without the exchange or without a rename that keeps names: the plain calls, which
// only narrow the moment in which another program could come between.
bool unsupported(int number) {
  return number == EINVAL || number == ENOSYS || number == ENOTSUP;
}

Status putNewName(TemporaryFile& temporary, const std::string& out) {
  if (::renameat2(AT_FDCWD, temporary.name().c_str(), AT_FDCWD, out.c_str(), RENAME_NOREPLACE) ==
      0) {
    temporary.release();
    return okStatus();
  }
  int number = errno;
  if (unsupported(number)) {
    // A hard link is never made over an existing name either.
    if (::link(temporary.name().c_str(), out.c_str()) == 0) {
      return okStatus(); // the name beside it goes with the temporary file
    }
    number = errno;
  }
  if (number == EEXIST) {
    return refusal(out, "appeared while the picture was written; it is left as it is");
  }
  return systemFailure(out, number);
}

Status replaceFile(TemporaryFile& temporary, const std::string& out, const struct stat& seen,
                   const std::string& portfolio) {
  if (::renameat2(AT_FDCWD, temporary.name().c_str(), AT_FDCWD, out.c_str(), RENAME_EXCHANGE) ==
      0) {
    // The name beside OUT now holds what OUT held: the file looked at, or it goes back.
    struct stat replaced {};
    if (::lstat(temporary.name().c_str(), &replaced) != 0 || !sameFile(replaced, seen)) {
      if (::renameat2(AT_FDCWD, temporary.name().c_str(), AT_FDCWD, out.c_str(), RENAME_EXCHANGE) !=
          0) {
        // OUT is the picture and what stood there is kept under the name beside it.
        const std::string kept = temporary.name();
        temporary.release();
        return refusal(out, "changed while the picture was written; what it held is now " + kept);
      }
      return refusal(out, kChanged);
    }
    return okStatus(); // the old file goes with the name beside OUT
  }
  const int number = errno;
  if (!unsupported(number)) {
    return systemFailure(out, number);
  }
  const OutState now = lookAt(out, portfolio);
  if (now.refused) {
    return *now.refused;
  }
  if (!now.existing || !sameFile(*now.existing, seen)) {
    return refusal(out, kChanged);
  }
  if (::rename(temporary.name().c_str(), out.c_str()) != 0) {
    return systemFailure(out, errno);
  }
  temporary.release();
  return okStatus();
}

} // namespace

Status writePictureFile(const std::string& out, std::string_view bytes,
                        const std::string& portfolio) {
  const OutState before = lookAt(out, portfolio);
  if (before.refused) {
    return *before.refused;
  }
  TemporaryFile temporary;
  // A replaced picture keeps its permissions; a new one gets those of any new file.
  const mode_t mode = before.existing ? (before.existing->st_mode & 0777) : 0666;
  if (const Status made = temporary.create(folderOf(out), mode); !made.ok()) {
    return systemFailure(out, made.error().number);
  }
  if (before.existing) {
    // The mode asked for at the creation is cut by the umask; the old file's is kept whole.
    ::fchmod(temporary.fd(), mode);
  }
  if (const Status written = writeAll(temporary.fd(), bytes); !written.ok()) {
    return systemFailure(out, written.error().number);
  }
  if (const Status closed = temporary.close(); !closed.ok()) {
    return systemFailure(out, closed.error().number);
  }
  return before.existing ? replaceFile(temporary, out, *before.existing, portfolio)
                         : putNewName(temporary, out);
}

} // namespace zarvo::cli
