// The threads of a large list. Its text is made in blocks by several threads and handed on in
// order: every block must come out once, whole and in its place, whether there are more threads
// than blocks or many more blocks than slots (each slot then taken again and again), and a last
// block of fewer places. Its memory is touched ahead of the walk by a helper that must never
// write where the walk has.
#include "evaluation/summary_threads.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string>

namespace zarvo {
namespace {

// A place's text: of a length of its own, so that blocks differ in size.
std::string placeText(std::size_t place) {
  return std::to_string(place) + std::string(place % 7, '.') + "\n";
}

TEST(SummaryTextInOrder, HandsOnEveryBlockOnceInItsOrder) {
  struct Case {
    std::size_t count;
    std::size_t perBlock;
    unsigned threads;
  };
  const Case cases[] = {
      {0, 4, 2},    {1, 4, 4},    {4, 4, 3},        {5, 4, 2},
      {1000, 1, 4}, {999, 10, 3}, {60001, 4096, 4}, {20000, 7, 1},
  };
  constexpr std::size_t kPerPlace = 16;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.count << " places, " << c.perBlock << " a block, "
                                    << c.threads << " threads");
    std::string expected;
    for (std::size_t place = 0; place < c.count; ++place) {
      expected += placeText(place);
    }
    std::string text;
    std::size_t blocks = 0;
    const bool made = makeSummaryTextInOrder(
        c.count, c.perBlock, kPerPlace, c.threads,
        [](char* at, std::size_t begin, std::size_t end) {
          for (std::size_t place = begin; place < end; ++place) {
            const std::string piece = placeText(place);
            std::memcpy(at, piece.data(), piece.size());
            at += piece.size();
          }
          return at;
        },
        [&text, &blocks](const char* bytes, std::size_t size) {
          text.append(bytes, size);
          ++blocks;
        });
    ASSERT_TRUE(made);
    EXPECT_EQ(blocks, (c.count + c.perBlock - 1) / c.perBlock);
    ASSERT_EQ(text, expected);
  }
}

// The helper that touches memory ahead of the writer must never write where the writer has:
// the writer fills the memory right behind the helper's start, in steps of its own, and every
// byte written must still be there afterwards; sizes that end inside a chunk, memory of a
// single chunk (no helper) and a writer that stops early (the helper is stopped) included.
TEST(SummaryMemoryAhead, NeverTouchesWhatTheWriterWrote) {
  struct Case {
    std::size_t size;
    std::size_t written;
    std::size_t step;
  };
  constexpr std::size_t kChunk = SummaryMemoryAhead::kChunk;
  const Case cases[] = {
      {40 * kChunk, 40 * kChunk, 64},
      {7 * kChunk + 100, 7 * kChunk + 100, 4096},
      {kChunk / 2, kChunk / 2, 64},
      {40 * kChunk, 3 * kChunk + 5, 64},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.size << " bytes, " << c.written << " written");
    const std::unique_ptr<char[]> bytes = std::make_unique_for_overwrite<char[]>(c.size);
    {
      SummaryMemoryAhead ahead(bytes.get(), c.size);
      for (std::size_t at = 0; at < c.written; at += c.step) {
        const std::size_t end = std::min(c.written, at + c.step);
        ahead.beforeWriting(end);
        std::memset(bytes.get() + at, 'x', end - at);
      }
    }
    ASSERT_EQ(std::count(bytes.get(), bytes.get() + c.written, 'x'),
              static_cast<std::ptrdiff_t>(c.written));
  }
}

} // namespace
} // namespace zarvo
