#include "core/read_ahead_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace zarvo {
namespace {

// A file in memory that counts the reads it is asked for and can be changed behind the
// handle's back, as another process would change the file on the disk.
struct MemoryBytes {
  std::vector<std::uint8_t> bytes;
  int reads = 0;
  std::optional<int> failReadNumber; // the read with this number (from 1) fails
};

class CountingFile final : public RecordFile {
public:
  explicit CountingFile(MemoryBytes& memory) : m_memory(memory) {}

  Result<std::size_t> readAt(std::int64_t offset, std::span<std::uint8_t> bytes) override {
    ++m_memory.reads;
    if (m_memory.failReadNumber == m_memory.reads) {
      return Error{5, "Input/output error"};
    }
    if (offset < 0) {
      return Error{22, "Invalid argument"};
    }
    const auto size = static_cast<std::int64_t>(m_memory.bytes.size());
    const std::int64_t count =
        std::clamp<std::int64_t>(size - offset, 0, static_cast<std::int64_t>(bytes.size()));
    std::copy_n(m_memory.bytes.begin() + offset, count, bytes.begin());
    return static_cast<std::size_t>(count);
  }
  Status writeAt(std::int64_t offset, std::span<const std::uint8_t> bytes) override {
    const auto end = static_cast<std::size_t>(offset) + bytes.size();
    m_memory.bytes.resize(std::max(m_memory.bytes.size(), end));
    std::copy(bytes.begin(), bytes.end(), m_memory.bytes.begin() + offset);
    return okStatus();
  }
  Result<std::int64_t> length() override {
    return static_cast<std::int64_t>(m_memory.bytes.size());
  }
  Status truncate(std::int64_t length) override {
    m_memory.bytes.resize(static_cast<std::size_t>(length));
    return okStatus();
  }
  Status sync() override { return okStatus(); }

private:
  MemoryBytes& m_memory;
};

// Bytes that differ from their neighbours, so a read from a wrong place shows.
std::vector<std::uint8_t> numberedBytes(std::size_t count) {
  std::vector<std::uint8_t> bytes(count);
  for (std::size_t i = 0; i < count; ++i) {
    bytes[i] = static_cast<std::uint8_t>((i * 7 + i / 251) & 0xFFU);
  }
  return bytes;
}

struct Fixture {
  explicit Fixture(std::size_t size) { memory.bytes = numberedBytes(size); }

  // What the handle gives for a read of count bytes at offset, next to what the file holds.
  void expectRead(std::int64_t offset, std::size_t count) {
    SCOPED_TRACE(testing::Message() << "read of " << count << " at " << offset);
    std::vector<std::uint8_t> got(count, 0xEE);
    Result<std::size_t> read = file.readAt(offset, got);
    ASSERT_TRUE(read.ok());
    const auto size = static_cast<std::int64_t>(memory.bytes.size());
    const auto expected =
        static_cast<std::size_t>(std::clamp<std::int64_t>(size - offset, 0, std::ssize(got)));
    ASSERT_EQ(read.value(), expected);
    EXPECT_TRUE(std::equal(got.begin(), got.begin() + static_cast<std::ptrdiff_t>(expected),
                           memory.bytes.begin() + offset));
  }

  MemoryBytes memory;
  ReadAheadFile file{std::make_unique<CountingFile>(memory)};
};

constexpr std::size_t kWindow = ReadAheadFile::kWindowSize;

TEST(ReadAheadFile, WalkOverCardsReadsEachWindowOnce) {
  // The reads of a walk: every card's head record, then its seven records.
  constexpr std::size_t kCards = 1000;
  Fixture f(280 * (kCards + 1));
  for (std::size_t card = 1; card <= kCards; ++card) {
    const auto offset = static_cast<std::int64_t>(280 * card);
    f.expectRead(offset, 40);
    f.expectRead(offset, 280);
  }
  // 280,280 bytes in windows that start on a 4 KiB boundary at or before the first byte
  // wanted, a small one first: six windows instead of two thousand reads.
  EXPECT_EQ(f.memory.reads, 6);
}

TEST(ReadAheadFile, ReadsAtEdgesAndEndOfFile) {
  const std::size_t size = 3 * kWindow + 1234;
  Fixture f(size);
  const auto end = static_cast<std::int64_t>(size);
  const struct {
    std::int64_t offset;
    std::size_t count;
  } reads[] = {
      {0, 1},
      {static_cast<std::int64_t>(kWindow) - 20, 40}, // across the first window's end
      {static_cast<std::int64_t>(kWindow) - 1, 2},
      {5000, kWindow - 4096}, // the most a window started at 4096 holds
      {5000, kWindow},        // more than that: straight through
      {1, 3 * kWindow},       // larger than a window
      {end - 100, 280},       // the last bytes, short
      {end - 1, 40},          // the last byte
      {end, 40},              // at the end: nothing
      {end + 5000, 40},       // beyond it: nothing
      {end - 100, 280},       // again, now from the window at the end
      {end - 50, 0},          // nothing asked for
      {static_cast<std::int64_t>(kWindow) + 7, 280},
  };
  for (const auto& read : reads) {
    f.expectRead(read.offset, read.count);
  }
}

TEST(ReadAheadFile, ShortFileIsReadInTwo) {
  Fixture f(1000);
  f.expectRead(0, 40);
  f.expectRead(240, 40);
  f.expectRead(960, 280); // cut at the end
  f.expectRead(1000, 40);
  f.expectRead(3000, 40);
  f.expectRead(0, 1000);
  // A small first window, then, read on from it, the rest of the file in one.
  EXPECT_EQ(f.memory.reads, 2);
}

TEST(ReadAheadFile, NeverStaleAfterWriteTruncateOrDrop) {
  Fixture f(10000);
  std::vector<std::uint8_t> record(40);

  // A write through the handle is seen by the next read.
  f.expectRead(280, 40);
  const std::vector<std::uint8_t> written(40, 0xAB);
  ASSERT_TRUE(f.file.writeAt(300, written).ok());
  f.expectRead(280, 40);
  ASSERT_TRUE(f.file.readAt(300, record).ok());
  EXPECT_EQ(record, written);

  // A write that lengthens the file beyond a window that ended short.
  const std::vector<std::uint8_t> appended(280, 0xCD);
  f.expectRead(9990, 40);
  ASSERT_TRUE(f.file.writeAt(10000, appended).ok());
  f.expectRead(9990, 40);
  f.expectRead(10000, 280);

  // A truncation: what was cut reads as nothing.
  f.expectRead(5000, 280);
  ASSERT_TRUE(f.file.truncate(5100).ok());
  f.expectRead(5000, 280);
  f.expectRead(5100, 40);

  // A change by another process is seen once the window is dropped, and not before: the
  // window did save the reads.
  f.expectRead(1000, 40);
  const int reads = f.memory.reads;
  f.memory.bytes[1000] ^= 0xFFU;
  ASSERT_TRUE(f.file.readAt(1000, record).ok());
  EXPECT_NE(record[0], f.memory.bytes[1000]);
  EXPECT_EQ(f.memory.reads, reads);
  f.file.dropCachedBytes();
  f.expectRead(1000, 40);
  EXPECT_EQ(f.memory.reads, reads + 1);
}

TEST(ReadAheadFile, FailedReadIsReportedAndNotKept) {
  Fixture f(10000);
  f.memory.failReadNumber = 1;
  std::vector<std::uint8_t> record(40);
  const Result<std::size_t> failed = f.file.readAt(280, record);
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error().number, 5);
  // The next read goes to the file again and gives its bytes.
  f.expectRead(280, 40);
  EXPECT_EQ(f.memory.reads, 2);
  // A place no file has is the wrapped file's to refuse.
  EXPECT_FALSE(f.file.readAt(-40, record).ok());
}

} // namespace
} // namespace zarvo
