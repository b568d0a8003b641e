#include "core/read_ahead_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <thread>
#include <vector>

namespace zarvo {
namespace {

// A file in memory that logs the reads it is asked for and can be changed behind the handle's
// back, as another process changes the file on the disk. The handle reads it from two threads
// (never at once); the lock stands for the kernel's, which keeps another process's change and
// a read apart.
struct MemoryBytes {
  std::mutex lock;
  std::vector<std::uint8_t> bytes;
  struct Read {
    std::int64_t offset;
    bool onTestThread;
    bool failed;
  };
  std::vector<Read> reads;
  std::optional<std::size_t> failReadNumber; // the read with this number (from 1) fails
  std::optional<std::int64_t> badByte;       // every read that takes in this byte fails
  std::thread::id testThread = std::this_thread::get_id();

  // What another process does to the file.
  void change(const std::function<void(std::vector<std::uint8_t>&)>& what) {
    const std::lock_guard guard(lock);
    what(bytes);
  }
  std::vector<Read> readLog() {
    const std::lock_guard guard(lock);
    return reads;
  }
};

class CountingFile final : public RecordFile {
public:
  explicit CountingFile(MemoryBytes& memory) : m_memory(memory) {}

  Result<std::size_t> readAt(std::int64_t offset, std::span<std::uint8_t> bytes) override {
    const std::lock_guard guard(m_memory.lock);
    const bool failed = m_memory.failReadNumber == m_memory.reads.size() + 1 ||
                        (m_memory.badByte && offset <= *m_memory.badByte &&
                         *m_memory.badByte < offset + static_cast<std::int64_t>(bytes.size()));
    m_memory.reads.push_back({offset, std::this_thread::get_id() == m_memory.testThread, failed});
    if (failed) {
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
    const std::lock_guard guard(m_memory.lock);
    const auto end = static_cast<std::size_t>(offset) + bytes.size();
    m_memory.bytes.resize(std::max(m_memory.bytes.size(), end));
    std::copy(bytes.begin(), bytes.end(), m_memory.bytes.begin() + offset);
    return okStatus();
  }
  Result<std::int64_t> length() override {
    const std::lock_guard guard(m_memory.lock);
    return static_cast<std::int64_t>(m_memory.bytes.size());
  }
  Status truncate(std::int64_t length) override {
    const std::lock_guard guard(m_memory.lock);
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
  // The file is only ever changed on this thread, so reading it here needs no lock.
  void expectRead(std::int64_t offset, std::size_t count) {
    std::vector<std::uint8_t> got(count, 0xEE);
    Result<std::size_t> read = file->readAt(offset, got);
    ASSERT_TRUE(read.ok()) << "read of " << count << " at " << offset;
    expectBytes(offset, got, read.value());
  }
  void expectBytes(std::int64_t offset, const std::vector<std::uint8_t>& got, std::size_t count) {
    const auto size = static_cast<std::int64_t>(memory.bytes.size());
    const auto expected =
        static_cast<std::size_t>(std::clamp<std::int64_t>(size - offset, 0, std::ssize(got)));
    ASSERT_EQ(count, expected) << "read of " << got.size() << " at " << offset;
    EXPECT_TRUE(std::equal(got.begin(), got.begin() + static_cast<std::ptrdiff_t>(expected),
                           memory.bytes.begin() + offset))
        << "read of " << got.size() << " at " << offset;
  }
  // The reads a walk makes of one card: its head record, then its seven records.
  void expectCard(std::size_t card) {
    const auto offset = static_cast<std::int64_t>(240 + 280 * (card - 1));
    expectRead(offset, 40);
    expectRead(offset, 280);
  }
  // The log once the reader thread has stopped.
  std::vector<MemoryBytes::Read> settledLog() {
    EXPECT_TRUE(file->sync().ok());
    return memory.readLog();
  }

  MemoryBytes memory;
  std::unique_ptr<ReadAheadFile> file =
      std::make_unique<ReadAheadFile>(std::make_unique<CountingFile>(memory));
};

constexpr std::size_t kWindow = ReadAheadFile::kWindowSize;

std::size_t readsOnTestThread(const std::vector<MemoryBytes::Read>& log) {
  return static_cast<std::size_t>(
      std::count_if(log.begin(), log.end(), [](const auto& read) { return read.onTestThread; }));
}

TEST(ReadAheadFile, WalkReadsEachWindowOnce) {
  constexpr std::size_t kCards = 1000;
  Fixture f(240 + 280 * kCards);
  for (std::size_t card = 1; card <= kCards; ++card) {
    f.expectCard(card);
  }
  // 280,240 bytes in windows that start on a 4 KiB boundary at or before the first byte
  // wanted, a small one first: six windows instead of two thousand reads, whichever thread
  // read them (the walk reads a window itself when the reader has not started on it yet).
  const std::vector<MemoryBytes::Read> log = f.settledLog();
  EXPECT_EQ(log.size(), 6U);
  // The small window and the first two whole ones are the walk's own.
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_TRUE(log[i].onTestThread);
  }
}

TEST(ReadAheadFile, CardsLookedUpOnTheirOwnStartNoReader) {
  Fixture f(240 + 280 * 5000);
  // Cards here and there, a neighbour of the one before among them (a whole window, but
  // nothing reads on from it), and the cards a dropped window leaves on their own.
  for (const std::size_t card : {4000, 3, 4, 900, 2500, 2501}) {
    f.expectCard(card);
  }
  for (std::size_t card = 10; card <= 300; card += 10) {
    f.file->dropCachedBytes();
    f.expectCard(card);
  }
  const std::vector<MemoryBytes::Read> log = f.settledLog();
  EXPECT_EQ(readsOnTestThread(log), log.size());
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

// Reads longer than a page, each starting where the one before ended less a bit: those that
// run over a window's end start before the next window read ahead, which cannot serve them.
TEST(ReadAheadFile, WalkOfLongReads) {
  Fixture f(1'200'000);
  for (std::int64_t offset = 0; offset < 1'200'000; offset += 5000) {
    f.expectRead(offset, 6000);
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
  EXPECT_EQ(f.settledLog().size(), 2U);
}

// Walks over files of many windows (the reader goes round its ring and rests when it is full)
// that end inside a card or on a window's end, with everything else the handle does taking
// place in the middle, where windows are read ahead of the walk.
TEST(ReadAheadFile, WalkSeesTheFileAsItIsAcrossWindowsAndChanges) {
  using Step = std::function<void(Fixture&, std::int64_t ahead)>;
  const std::vector<std::uint8_t> marks(300, 0xA5);
  const struct {
    const char* name;
    Step step;
  } steps[] = {
      {"nothing", [](Fixture&, std::int64_t) {}},
      {"a write ahead of the walk",
       [&](Fixture& f, std::int64_t ahead) { ASSERT_TRUE(f.file->writeAt(ahead, marks).ok()); }},
      {"a write beyond the end",
       [&](Fixture& f, std::int64_t) {
         ASSERT_TRUE(f.file->writeAt(std::ssize(f.memory.bytes) + 1000, marks).ok());
       }},
      {"a truncation ahead of the walk",
       [](Fixture& f, std::int64_t ahead) { ASSERT_TRUE(f.file->truncate(ahead + 123).ok()); }},
      {"another program's change, then the window dropped",
       [](Fixture& f, std::int64_t ahead) {
         f.memory.change([&](std::vector<std::uint8_t>& bytes) {
           std::fill_n(bytes.begin() + ahead, 5000, std::uint8_t{0x5A});
           bytes.resize(bytes.size() - 3000);
         });
         f.file->dropCachedBytes();
       }},
      {"another program's change, then a change of our own",
       [&](Fixture& f, std::int64_t ahead) {
         f.memory.change([&](std::vector<std::uint8_t>& bytes) { bytes[ahead] ^= 0xFFU; });
         ASSERT_TRUE(f.file->beginChange().ok());
         ASSERT_TRUE(f.file->writeAt(ahead + 1, marks).ok());
         f.file->endChange();
       }},
      {"the length, a sync and a read past every window",
       [](Fixture& f, std::int64_t) {
         ASSERT_TRUE(f.file->length().ok());
         ASSERT_TRUE(f.file->sync().ok());
         std::vector<std::uint8_t> far(3 * kWindow);
         const Result<std::size_t> got = f.file->readAt(1, far);
         ASSERT_TRUE(got.ok());
         f.expectBytes(1, far, got.value());
       }},
      {"the handle closed", [](Fixture& f, std::int64_t) { f.file.reset(); }},
  };
  // Cards in the file, and the bytes of the last one it holds: 123 ends inside its head
  // record, 279 one short of its end; 4,622 cards with 276 bytes of the last end on the end of
  // a window of the walk.
  const struct {
    std::size_t cards;
    std::size_t lastCardBytes;
  } files[] = {{6000, 123}, {3000, 279}, {4622, 276}, {1172, 280}};
  for (const auto& file : files) {
    for (const std::size_t atCard : {std::size_t{500}, std::size_t{1100}}) {
      for (const auto& step : steps) {
        SCOPED_TRACE(testing::Message()
                     << step.name << ", at card " << atCard << " of " << file.cards
                     << ", the last one " << file.lastCardBytes << " bytes");
        const std::size_t size = 240 + 280 * (file.cards - 1) + file.lastCardBytes;
        Fixture f(size);
        // A place two windows ahead of the walk, or near the end of a small file.
        const auto ahead =
            static_cast<std::int64_t>(std::min(240 + 280 * atCard + 2 * kWindow, size - 6000));
        for (std::size_t card = 1; card <= file.cards + 1; ++card) {
          if (card == atCard) {
            step.step(f, ahead);
            if (!f.file) {
              break;
            }
          }
          f.expectCard(card);
          if (testing::Test::HasFailure()) {
            return;
          }
        }
      }
    }
  }
}

TEST(ReadAheadFile, FailedReadIsReportedAndNotKept) {
  Fixture f(10000);
  f.memory.failReadNumber = 1;
  std::vector<std::uint8_t> record(40);
  const Result<std::size_t> failed = f.file->readAt(280, record);
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error().number, 5);
  // The next read goes to the file again and gives its bytes.
  f.expectRead(280, 40);
  EXPECT_EQ(f.settledLog().size(), 2U);
  // A place no file has is the wrapped file's to refuse.
  EXPECT_FALSE(f.file->readAt(-40, record).ok());
}

// A walk over a file of 20 windows, each of its reads of the file failing once in turn: a read
// ahead that fails is not reported, and the walk gets every byte; a failing read of the walk's
// own is reported by the read that made it, and the same read asked again gives the bytes.
TEST(ReadAheadFile, ReadAheadThatFailsOnceIsNotReported) {
  constexpr std::size_t kCards = 4400;
  for (std::size_t failing = 1; failing <= 21; ++failing) {
    SCOPED_TRACE(testing::Message() << "read " << failing << " of the file fails");
    Fixture f(240 + 280 * kCards - 100);
    f.memory.failReadNumber = failing;
    int reported = 0;
    std::vector<std::uint8_t> got(280);
    for (std::size_t card = 1; card <= kCards; ++card) {
      const auto offset = static_cast<std::int64_t>(240 + 280 * (card - 1));
      Result<std::size_t> read = f.file->readAt(offset, got);
      if (!read.ok()) {
        ++reported;
        EXPECT_EQ(read.error().number, 5);
        read = f.file->readAt(offset, got);
        ASSERT_TRUE(read.ok());
      }
      f.expectBytes(offset, got, read.value());
    }
    const std::vector<MemoryBytes::Read> log = f.settledLog();
    ASSERT_GE(log.size(), failing);
    EXPECT_EQ(reported, log[failing - 1].onTestThread ? 1 : 0);
  }
}

// A place of the file that cannot be read: the read ahead of it fails, and the walk fails at
// the read that needs that window, as it does without reading ahead: not while it still works
// through the windows before it, which it gets whole.
TEST(ReadAheadFile, UnreadablePlaceFailsTheReadThatNeedsIt) {
  constexpr std::size_t kCards = 4400;
  for (const std::int64_t bad :
       {std::int64_t{400'000}, std::int64_t{1'000'000}, std::int64_t{1'231'000}}) {
    SCOPED_TRACE(testing::Message() << "byte " << bad << " cannot be read");
    Fixture f(240 + 280 * kCards);
    f.memory.badByte = bad;
    std::vector<std::uint8_t> got(280);
    std::optional<std::int64_t> failedAt;
    for (std::size_t card = 1; card <= kCards && !failedAt; ++card) {
      const auto offset = static_cast<std::int64_t>(240 + 280 * (card - 1));
      const Result<std::size_t> read = f.file->readAt(offset, got);
      if (read.ok()) {
        f.expectBytes(offset, got, read.value());
      } else {
        EXPECT_EQ(read.error().number, 5);
        failedAt = offset;
      }
    }
    ASSERT_TRUE(failedAt);
    EXPECT_GT(*failedAt + 280, bad - static_cast<std::int64_t>(kWindow));
    EXPECT_LE(*failedAt, bad);
  }
}

} // namespace
} // namespace zarvo
