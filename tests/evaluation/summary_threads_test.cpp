// A large list's text is made in blocks by several threads and handed on in order: every
// block must come out once, whole and in its place, whether there are more threads than blocks
// or many more blocks than slots (each slot then taken again and again), and a last block of
// fewer places.
#include "evaluation/summary_threads.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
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

} // namespace
} // namespace zarvo
