// Sorting the list compares packed byte runs instead of calling summaryLineBefore, so that a
// file of 100,000 cards sorts quickly. The two must agree on every list: here the packed sort
// is checked against a stable sort by summaryLineBefore on lists built to hit the places where
// a packed comparison can go wrong: titles that fold to more bytes than they have (ß, æ, œ,
// þ), titles that are the start of others, titles equal but for case or accents or trailing
// blanks, many equal lines (whose file order must stay), and lines that only a damaged file
// or a caller holds (a zero byte in the title, a line of another width).
#include "evaluation/summary_sort.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testing/fixed_regional_settings.h"

namespace zarvo {
namespace {

// Title pieces that combine into titles with shared starts, folding letters and case changes.
const std::vector<std::string> kPieces = {
    "A",  "a",    "\xC4", "ss",   "\xDF", "ae", "\xE6", "\xC6", "oe",   "\x9C",
    "th", "\xFE", " ",    "Bank", "BANK", "b",  "3",    "&",    "-",    "\xE9t",
    "Et", "z",    "\x9E", "\xFF", "\x8A", "s",  "Z",    "y",    "\xDD",
};

std::vector<SummaryEntry> makeEntries(std::uint64_t seed, int count) {
  const auto us = FixedRegionalSettings::usStyle();
  std::uint64_t state = seed;
  const auto next = [&state](std::uint64_t below) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return (state >> 33) % below;
  };
  std::vector<SummaryEntry> entries;
  for (int i = 0; i < count; ++i) {
    std::string title;
    const auto pieces = 1 + next(6);
    for (std::uint64_t p = 0; p < pieces; ++p) {
      title += kPieces[next(kPieces.size())];
    }
    title.resize(std::min<std::size_t>(title.size(), kTitleSize));
    title.resize(kTitleSize, ' ');
    CardHeadRecord head;
    head.title = title;
    head.sumanz = static_cast<std::int16_t>(next(4)); // 0 makes a complete card's line
    head.headAmount = static_cast<float>(next(5)) * 0.5f;
    // Few card numbers, so that whole lines repeat and their file order has to stay.
    const auto card = static_cast<std::int32_t>(1 + next(3));
    entries.push_back(
        SummaryEntry{summaryLine(head, card, us), card, head.sumanz, head.headAmount});
  }
  return entries;
}

// The reference: a stable sort by the published comparison. cardNumber is overwritten with
// the file position, so that the order of equal lines can be seen.
void expectSameOrderAsTheComparison(std::vector<SummaryEntry> entries) {
  for (std::size_t i = 0; i < entries.size(); ++i) {
    entries[i].cardNumber = static_cast<std::int32_t>(i);
  }
  std::vector<SummaryEntry> expected = entries;
  std::stable_sort(expected.begin(), expected.end(),
                   [](const SummaryEntry& a, const SummaryEntry& b) {
                     return summaryLineBefore(a.line(), b.line());
                   });
  sortSummaryEntries(entries);
  ASSERT_EQ(entries.size(), expected.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "place " << i << ": " << expected[i].line());
    ASSERT_EQ(entries[i].line(), expected[i].line());
    ASSERT_EQ(entries[i].cardNumber, expected[i].cardNumber);
  }
}

TEST(SummarySort, AgreesWithTheLineComparisonOnListsOfEveryKind) {
  struct Case {
    const char* name;
    std::uint64_t seed;
    int count;
  };
  const Case cases[] = {
      {"empty list", 1, 0},
      {"one line", 2, 1},
      {"a few lines", 3, 7},
      {"a hundred lines", 4, 100},
      {"many repeated lines", 5, 3000},
      {"a list long enough to be sorted by several threads", 8, 60000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    expectSameOrderAsTheComparison(makeEntries(c.seed, c.count));
  }
}

TEST(SummarySort, ZeroBytesInTitlesAreSortedAlike) {
  std::vector<SummaryEntry> entries = makeEntries(6, 200);
  // A title with a zero byte: its folded title is the start of the same title without it.
  std::string zeroed(entries[10].line());
  zeroed[3] = '\0';
  entries.push_back(SummaryEntry{zeroed, 1, 1, 0.0f});
  std::string withoutZero = zeroed;
  withoutZero[3] = ' ';
  entries.push_back(SummaryEntry{withoutZero, 1, 1, 0.0f});
  expectSameOrderAsTheComparison(entries);
}

} // namespace
} // namespace zarvo
