/*
 * Makes positioned reads on a portfolio file and folds read counts and a few bytes into a sum for
 * the caller to use. Records are 40 bytes long and each card has seven, so the heads are records
 * 7, 14, 21 and on, up to the number readLesatz decodes. openReads and openCalls open and close
 * the file themselves; the others use a descriptor the caller keeps open.
 */
#include "bench/plain_reads.h"

#include <array>
#include <cstddef>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zarvo::bench {
namespace {

constexpr std::size_t kRecord = 40;
constexpr std::int32_t kRecordsPerCard = 7;

off_t offsetOf(std::int32_t record) {
  // Records count from 1: record 1 starts at byte 0, record 7 at byte 240.
  return static_cast<off_t>(kRecord) * (record - 1);
}

std::uint64_t checksum(const std::uint8_t* bytes, std::size_t count) {
  std::uint64_t sum = 0;
  // Every eighth byte is enough, 35 of a card's 280, which keeps the sum cheap beside the read.
  for (std::size_t i = 0; i < count; i += 8) {
    sum += bytes[i];
  }
  return sum;
}

} // namespace

std::uint64_t openReads(const char* path) {
  const int fd = ::open(path, O_RDWR | O_CLOEXEC);
  if (fd < 0) {
    return 0;
  }
  std::array<std::uint8_t, kRecord> record6{};
  std::array<std::uint8_t, kRecord> record1{};
  const ssize_t got6 = ::pread(fd, record6.data(), kRecord, offsetOf(6));
  const ssize_t got1 = ::pread(fd, record1.data(), kRecord, offsetOf(1));
  ::close(fd);
  return static_cast<std::uint64_t>(got6 + got1) + record6[0] + record1[0];
}

std::uint64_t openCalls(const char* path) {
  const int fd = ::open(path, O_RDWR | O_CLOEXEC);
  if (fd < 0) {
    return 0;
  }
  // The zeroed start and length cover the whole file, as a length of 0 reaches to its end.
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  // F_SETLK does not wait: a conflicting lock gives -1 at once, which just goes into the sum.
  const int locked = ::fcntl(fd, F_SETLK, &lock);
  struct stat again {};
  struct stat opened {};
  const bool same =
      ::stat(path, &again) == 0 && ::fstat(fd, &opened) == 0 && again.st_ino == opened.st_ino;
  std::array<std::uint8_t, kRecord> record6{};
  std::array<std::uint8_t, kRecord> record1{};
  const ssize_t got6 = ::pread(fd, record6.data(), kRecord, offsetOf(6));
  const ssize_t got1 = ::pread(fd, record1.data(), kRecord, offsetOf(1));
  ::close(fd);
  return static_cast<std::uint64_t>(got6 + got1 + locked) + (same ? 1u : 0u) + record6[0] +
         record1[0];
}

std::int32_t readLesatz(int fd) {
  std::array<std::uint8_t, kRecord> record{};
  if (::pread(fd, record.data(), kRecord, offsetOf(1)) != static_cast<ssize_t>(kRecord)) {
    // With 0 the loops over the heads read no card.
    return 0;
  }
  std::uint32_t value = 0;
  // The lowest byte is stored first, so the loop starts at the highest: 58 1B 00 00 in hex gives
  // 0x1B58, or 7000.
  for (int i = 3; i >= 0; --i) {
    value = (value << 8) | record[static_cast<std::size_t>(i)];
  }
  std::int32_t lesatz = 0;
  std::memcpy(&lesatz, &value, sizeof lesatz);
  return lesatz;
}

std::uint64_t summaryReads(int fd, std::int32_t lesatz) {
  std::uint64_t sum = static_cast<std::uint64_t>(readLesatz(fd));
  std::array<std::uint8_t, kRecord> head{};
  for (std::int32_t satz = kRecordsPerCard; satz <= lesatz; satz += kRecordsPerCard) {
    if (::pread(fd, head.data(), kRecord, offsetOf(satz)) == static_cast<ssize_t>(kRecord)) {
      sum += head[0];
    }
  }
  return sum;
}

std::uint64_t cardReads(int fd, std::int32_t satz) {
  std::array<std::uint8_t, kRecord * kRecordsPerCard> card{};
  // A card's records follow its head: satz 7 reads records 7 to 13, bytes 240 to 519.
  const ssize_t got = ::pread(fd, card.data(), card.size(), offsetOf(satz));
  return static_cast<std::uint64_t>(got) + checksum(card.data(), card.size());
}

std::uint64_t walkReads(int fd, std::int32_t lesatz, int loadsPerCard) {
  std::uint64_t sum = 0;
  std::array<std::uint8_t, kRecord> head{};
  std::array<std::uint8_t, kRecord * kRecordsPerCard> card{};
  for (std::int32_t satz = kRecordsPerCard; satz <= lesatz; satz += kRecordsPerCard) {
    if (::pread(fd, head.data(), kRecord, offsetOf(satz)) != static_cast<ssize_t>(kRecord)) {
      continue;
    }
    if (head[0] == 0xFF) {
      continue;
    }
    for (int load = 0; load < loadsPerCard; ++load) {
      const ssize_t got = ::pread(fd, card.data(), card.size(), offsetOf(satz));
      sum += static_cast<std::uint64_t>(got) + card[kRecord + 1];
    }
  }
  return sum;
}

std::uint64_t sequentialRead(int fd) {
  std::vector<std::uint8_t> piece(std::size_t{1} << 20);
  std::uint64_t sum = 0;
  off_t offset = 0;
  for (;;) {
    const ssize_t got = ::pread(fd, piece.data(), piece.size(), offset);
    // Zero is the end of the file and a negative count an error; both end the pass.
    if (got <= 0) {
      break;
    }
    sum += piece[0];
    // Advancing by the count received means a short read skips nothing.
    offset += got;
  }
  return sum;
}

} // namespace zarvo::bench
