/* Runs a command and writes the largest resident memory it had, in KiB, into a file.
 *
 *   zarvo_peak_memory OUT PROGRAM [ARG ...]
 *
 * The system keeps a process's peak across exec, and a process started from the benchmarks
 * begins as a copy of them, tens of MiB large; started from this small program instead, the
 * command's peak is its own. Exits with the command's status, 1 when it ended otherwise. */
#include <stdio.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char** argv) {
  pid_t child = 0;
  int status = 0;
  struct rusage usage;
  FILE* out = NULL;
  if (argc < 3) {
    fprintf(stderr, "usage: zarvo_peak_memory OUT PROGRAM [ARG ...]\n");
    return 2;
  }
  child = fork();
  if (child < 0) {
    perror("fork");
    return 1;
  }
  if (child == 0) {
    execv(argv[2], argv + 2);
    perror(argv[2]);
    _exit(127);
  }
  if (wait4(child, &status, 0, &usage) < 0) {
    perror("wait4");
    return 1;
  }
  out = fopen(argv[1], "w");
  if (out == NULL || fprintf(out, "%ld\n", usage.ru_maxrss) < 0 || fclose(out) != 0) {
    perror(argv[1]);
    return 1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
