/*
 * Starts programs with posix_spawn and waits for them, with one helper behind both public
 * functions. For the memory figure the command is put behind the measuring program and a temporary
 * file's name, and the number is read back from that file.
 */
#include "bench/child_process.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace zarvo::bench {

namespace {

// Starts command and waits for it; false when it did not start or not exit with status 0.
bool spawnAndWait(const std::vector<std::string>& command) {
  // The pointers lead into the strings of command, which must outlive the spawn call.
  std::vector<char*> argv;
  for (const std::string& word : command) {
    argv.push_back(const_cast<char*>(word.c_str()));
  }
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t child = 0;
  // There is no search through PATH, so the first word must be a path. The error comes as the
  // return value.
  const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    return false;
  }
  int status = 0;
  // A signal can interrupt the wait, which then starts again.
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) {
      return false;
    }
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

bool runToExit(const std::vector<std::string>& command) {
  return spawnAndWait(command);
}

std::optional<long> runToExitForPeakMemory(const std::string& peakMemory,
                                           const std::vector<std::string>& command) {
  char path[] = "/tmp/zarvo-peak-XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) {
    return std::nullopt;
  }
  // Just the name is needed from here on, since the measuring program opens the file itself.
  close(fd);
  std::vector<std::string> measured{peakMemory, path};
  measured.insert(measured.end(), command.begin(), command.end());
  std::optional<long> peak;
  if (spawnAndWait(measured)) {
    std::ifstream in(path);
    long kib = 0;
    if (in >> kib) {
      peak = kib;
    }
  }
  unlink(path);
  return peak;
}

} // namespace zarvo::bench
