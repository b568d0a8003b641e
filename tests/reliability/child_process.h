// Running zrvtool as a child process: its standard input given, its output collected, its
// end told apart (exit status, killed by a signal, or still running at the time limit), and,
// for the crash tests, killed with SIGKILL at a chosen moment.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace zarvo {

#ifndef ZARVO_ZRVTOOL
#error "ZARVO_ZRVTOOL must name the zrvtool binary"
#endif
inline constexpr const char* kZrvtool = ZARVO_ZRVTOOL;

struct ChildEnd {
  bool exited = false;
  int status = -1; // exit status when exited
  int signal = 0;  // the signal that ended it otherwise
  bool timedOut = false;
  std::string out;
  std::string err;
  std::chrono::microseconds took{0};

  bool killedByUs() const { return !exited && signal == SIGKILL; }
};

struct ChildRun {
  std::vector<std::string> args; // after the program
  std::string input;
  // SIGKILL this long after the start, when it is still running then.
  std::optional<std::chrono::microseconds> killAfter;
  std::chrono::seconds limit{30};
  // Runs this program instead of zrvtool, with args after it (zrvtool's path among them).
  std::string program = kZrvtool;
  std::vector<std::string> environment; // NAME=VALUE added to the parent's
  // The largest file the child may write (ulimit -f), in bytes; nothing: no limit.
  std::optional<rlim_t> fileSizeLimit;
};

namespace detail {

inline void closeQuietly(int& fd) {
  if (fd >= 0) {
    ::close(fd);
    fd = -1;
  }
}

inline bool drain(int& fd, std::string& into) {
  char buffer[4096];
  const ssize_t n = ::read(fd, buffer, sizeof buffer);
  if (n > 0) {
    into.append(buffer, static_cast<std::size_t>(n));
    return true;
  }
  if (n < 0 && errno == EINTR) {
    return true;
  }
  closeQuietly(fd);
  return false;
}

} // namespace detail

inline ChildEnd runChild(const ChildRun& run) {
  ChildEnd end;
  int in[2];
  int out[2];
  int err[2];
  // Close-on-exec, so that a child started at the same moment by another thread does not
  // keep this child's pipes open (and its standard input from ending).
  if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) {
    end.err = "no pipe";
    return end;
  }
  // Everything the child needs is made before the fork: between fork and exec a child of a
  // process with threads may only make plain system calls.
  std::vector<std::string> argv = {run.program};
  argv.insert(argv.end(), run.args.begin(), run.args.end());
  std::vector<char*> argPointers;
  for (std::string& arg : argv) {
    argPointers.push_back(arg.data());
  }
  argPointers.push_back(nullptr);
  std::vector<std::string> environment = run.environment;
  for (char** variable = environ; *variable != nullptr; ++variable) {
    environment.emplace_back(*variable);
  }
  std::vector<char*> envPointers;
  for (std::string& variable : environment) {
    envPointers.push_back(variable.data());
  }
  envPointers.push_back(nullptr);

  const auto started = std::chrono::steady_clock::now();
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (run.fileSizeLimit) {
      const rlimit limit{*run.fileSizeLimit, *run.fileSizeLimit};
      ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ::dup2(in[0], 0);
    ::dup2(out[1], 1);
    ::dup2(err[1], 2);
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) {
      ::close(fd);
    }
    ::execve(argPointers[0], argPointers.data(), envPointers.data());
    ::_exit(127);
  }
  ::close(in[0]);
  ::close(out[1]);
  ::close(err[1]);
  // The inputs are small: they fit the pipe, so writing them all at once cannot block.
  if (!run.input.empty()) {
    const ssize_t written = ::write(in[1], run.input.data(), run.input.size());
    (void)written;
  }
  ::close(in[1]);

  int outFd = out[0];
  int errFd = err[0];
  bool killed = false;
  int wstatus = 0;
  bool reaped = false;
  const auto deadline = started + run.limit;
  while (!reaped) {
    const auto now = std::chrono::steady_clock::now();
    if (!killed && run.killAfter && now >= started + *run.killAfter) {
      ::kill(pid, SIGKILL);
      killed = true;
    }
    if (!killed && now >= deadline) {
      ::kill(pid, SIGKILL);
      killed = true;
      end.timedOut = true;
    }
    auto wake = deadline;
    if (!killed && run.killAfter) {
      wake = std::min(wake, started + *run.killAfter);
    }
    const auto waitMs = std::chrono::duration_cast<std::chrono::milliseconds>(wake - now).count();
    pollfd fds[2];
    nfds_t count = 0;
    for (int fd : {outFd, errFd}) {
      if (fd >= 0) {
        fds[count++] = pollfd{fd, POLLIN, 0};
      }
    }
    if (count > 0) {
      // A kill moment needs the finer step: poll's milliseconds would round it away.
      const int timeout = killed ? 100 : static_cast<int>(std::clamp<long long>(waitMs, 0, 100));
      if (!killed && run.killAfter && waitMs < 1) {
        ::usleep(static_cast<useconds_t>(std::max<long long>(
            0, std::chrono::duration_cast<std::chrono::microseconds>(wake - now).count())));
      } else if (::poll(fds, count, timeout) > 0) {
        for (nfds_t i = 0; i < count; ++i) {
          if (fds[i].revents != 0) {
            detail::drain(fds[i].fd == outFd ? outFd : errFd,
                          fds[i].fd == outFd ? end.out : end.err);
          }
        }
      }
    }
    if (outFd < 0 && errFd < 0) {
      if (::waitpid(pid, &wstatus, killed ? 0 : WNOHANG) == pid) {
        reaped = true;
      } else if (!killed) {
        ::usleep(200);
      }
    }
  }
  end.took = std::chrono::duration_cast<std::chrono::microseconds>(
      std::chrono::steady_clock::now() - started);
  if (WIFEXITED(wstatus)) {
    end.exited = true;
    end.status = WEXITSTATUS(wstatus);
  } else if (WIFSIGNALED(wstatus)) {
    end.signal = WTERMSIG(wstatus);
  }
  return end;
}

inline ChildEnd runZrvtool(std::vector<std::string> args, std::string input = {}) {
  ChildRun run;
  run.args = std::move(args);
  run.input = std::move(input);
  return runChild(run);
}

} // namespace zarvo
