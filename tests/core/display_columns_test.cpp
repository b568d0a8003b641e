#include "core/display_columns.h"

#include <clocale>
#include <cwchar>
#include <string>

#include <gtest/gtest.h>

#include "core/code_points.h"

namespace zarvo {
namespace {

struct ColumnsCase {
  const char* text;
  std::size_t columns;
};

TEST(DisplayColumns, CountsWhatATerminalShows) {
  const ColumnsCase cases[] = {
      {"", 0},
      {"Zarvo-Card", 10},
      {"Müllerß.ZRV", 11},                      // two bytes each for ü and ß
      {"e\xCC\x81te\xCC\x81", 3},               // e + U+0301 combining acute, twice
      {"17\xE2\x80\x8F/1\xE2\x80\x8F/2009", 9}, // right-to-left marks U+200F
      {"\xE2\x80\x8E"
       "1\xE2\x80\x8E",
       1},                                                      // left-to-right marks U+200E
      {"\xD8\x9C-5", 2},                                        // Arabic letter mark U+061C
      {"\xE2\x81\xA6\xE2\x81\xA7\xE2\x81\xA8x\xE2\x81\xA9", 1}, // isolates U+2066..U+2069
      {"\xD8\xB1\xDB\x8C\xD8\xA7\xD9\x84", 4},                  // Rial in Arabic letters
      {"\xE6\x97\xA5\xE6\x9C\xAC.ZRV", 8},                      // two ideographs, two columns each
      {"\xEF\xBC\xA1\xEF\xBC\xA2", 4},                          // fullwidth A and B
      {"\xE5\x85\x83", 2},                                      // the yuan sign of zh_CN
      {"\xF0\xA0\x80\x80", 2},                                  // an ideograph of plane 2
      {"\xE1\x84\x80\xE1\x85\xA1", 2},                          // Hangul jamo: the vowel joins
      {"\xE2\x82\xAC 1", 3},                                    // euro sign
      {"\xFF"
       "a",
       2}, // a malformed byte shows as one
  };
  for (const ColumnsCase& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(displayColumns(c.text), c.columns);
  }
}

// Debian 12's C library counts columns by the same data; a table entry lost or shifted shows
// here as the code points it covers.
TEST(DisplayColumns, AgreesWithTheCLibraryForEveryPrintableCodePoint) {
  const std::string previous = std::setlocale(LC_CTYPE, nullptr);
  ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
  int disagreements = 0;
  for (char32_t c = 0x20; c <= 0x10FFFF; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) {
      continue;
    }
    const int expected = ::wcwidth(static_cast<wchar_t>(c));
    if (expected < 0) {
      continue; // a control character or an unassigned code point
    }
    if (codePointColumns(c) != expected && ++disagreements <= 20) {
      ADD_FAILURE() << "U+" << std::hex << static_cast<unsigned>(c) << ": " << codePointColumns(c)
                    << " columns, the C library " << expected;
    }
  }
  std::setlocale(LC_CTYPE, previous.c_str());
  EXPECT_EQ(disagreements, 0);
}

TEST(DisplayColumns, PadsToColumnsAndLeavesLongerTextWhole) {
  const std::string rtlDate = "17\xE2\x80\x8F/1\xE2\x80\x8F/2009"; // 9 columns, 13 bytes
  EXPECT_EQ(padToColumns(rtlDate, 12, Alignment::Right), "   " + rtlDate);
  EXPECT_EQ(padToColumns(rtlDate, 12, Alignment::Left), rtlDate + "   ");
  EXPECT_EQ(padToColumns("\xE6\x97\xA5", 4, Alignment::Left), "\xE6\x97\xA5  ");
  EXPECT_EQ(padToColumns("abcdef", 3, Alignment::Right), "abcdef");
}

struct CutCase {
  const char* text;
  std::size_t width;
  const char* cut;
};

TEST(DisplayColumns, CutsBetweenCharactersAndFitsExactly) {
  const CutCase cases[] = {
      {"abcdef", 3, "abc"},
      {"ab", 5, "ab"},
      {"Mu\xCC\x88ller", 2, "Mu\xCC\x88"},     // the mark stays with its letter
      {"ab\xE2\x80\x8F", 2, "ab\xE2\x80\x8F"}, // and the direction mark with its text
      {"a\xE6\x97\xA5"
       "b",
       2, "a"}, // a wide character that would not fit
      {"a\xE6\x97\xA5"
       "b",
       3, "a\xE6\x97\xA5"},
      {"\xC3\xBC\xC3\xBC\xC3\xBC", 2, "\xC3\xBC\xC3\xBC"}, // never half a character
      {"abc", 0, ""},
  };
  for (const CutCase& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " to " + std::to_string(c.width));
    EXPECT_EQ(cutToColumns(c.text, c.width), c.cut);
    const std::string fitted = fitToColumns(c.text, c.width, Alignment::Left);
    EXPECT_EQ(displayColumns(fitted), c.width);
    EXPECT_EQ(fitted.substr(0, std::string_view(c.cut).size()), c.cut);
  }
  EXPECT_EQ(fitToColumns("a\xE6\x97\xA5"
                         "b",
                         2, Alignment::Right),
            " a");
}

} // namespace
} // namespace zarvo
