/* The floor of every zrvtool command that reads a whole portfolio: the file read once from
 * start to end with read() in 64 KiB blocks, every byte touched (summed), nothing else. Plain
 * C with no library of the project, so that nothing but the reading and the start of a
 * process counts.
 *
 *   zarvo_read_floor FILE
 *
 * Prints the sum of the bytes, so that the compiler cannot leave the touching out. */
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

enum { kBlockSize = 64 * 1024 };

int main(int argc, char** argv) {
  static unsigned char block[kBlockSize];
  unsigned long long sum = 0;
  ssize_t got = 0;
  int fd = -1;
  if (argc != 2) {
    fprintf(stderr, "usage: zarvo_read_floor FILE\n");
    return 2;
  }
  fd = open(argv[1], O_RDONLY);
  if (fd < 0) {
    perror(argv[1]);
    return 1;
  }
  while ((got = read(fd, block, sizeof block)) > 0) {
    for (ssize_t i = 0; i < got; ++i) {
      sum += block[i];
    }
  }
  if (got < 0) {
    perror(argv[1]);
    return 1;
  }
  close(fd);
  printf("%llu\n", sum);
  return 0;
}
