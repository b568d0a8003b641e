// The floor of a zrvtool command as a whole process: a program that opens the portfolio file,
// makes the positioned reads the command has to make, and exits.
//
//   zarvo_plain_reads open|summary|walk|yeardev FILE
//
// open: records 6 and 1 only; summary: the reads of `list`; walk: those of `stats`; yeardev:
// thirteen walks, those of `yeardev`. Prints the checksum of the bytes read.
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

#include "bench/plain_reads.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: zarvo_plain_reads open|summary|walk|yeardev FILE\n");
    return 2;
  }
  const char* operation = argv[1];
  std::uint64_t sum = zarvo::bench::openReads(argv[2]);
  const int fd = ::open(argv[2], O_RDWR | O_CLOEXEC);
  if (fd < 0) {
    std::perror(argv[2]);
    return 1;
  }
  const std::int32_t lesatz = zarvo::bench::readLesatz(fd);
  if (std::strcmp(operation, "summary") == 0) {
    sum += zarvo::bench::summaryReads(fd, lesatz);
  } else if (std::strcmp(operation, "walk") == 0) {
    sum += zarvo::bench::walkReads(fd, lesatz, 1);
  } else if (std::strcmp(operation, "yeardev") == 0) {
    for (int sample = 0; sample < 13; ++sample) {
      sum += zarvo::bench::walkReads(fd, lesatz, 1);
    }
  } else if (std::strcmp(operation, "open") != 0) {
    std::fprintf(stderr, "unknown operation %s\n", operation);
    return 2;
  }
  ::close(fd);
  std::printf("%llu\n", static_cast<unsigned long long>(sum));
  return 0;
}
