/*
 * Runs the date parser over tables of typed texts, each under a pattern that fixed regional
 * settings supply. The pattern decides the field order, and the text must then follow that order
 * or be refused. The tests go from order detection through parsing in each of the three orders to
 * the locale's own separators, and end with the pattern splitter. Results are compared as text, so
 * a failure shows the wrong date or order itself.
 */
#include "core/date_parser.h"

#include "testing/fixed_regional_settings.h"

#include <cstdio>
#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace zarvo {
namespace {

// Only the date pattern varies between the tests; the separator and currency arguments stay fixed,
// so a differing result comes from the pattern.
FixedRegionalSettings withPattern(const char* pattern) {
  return FixedRegionalSettings(pattern, ".", {"$", "", ",", ".", 2});
}

// "1995-03-05" or "none", so that a failing case shows which date came out.
std::string ymd(const std::optional<Date>& date) {
  if (!date) {
    return "none";
  }
  // Ten characters and the closing zero fit for a four-digit year, and snprintf would cut anything
  // longer instead of overrunning the array.
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", date->year(), date->month(), date->day());
  return text;
}

const char* orderName(const std::optional<DateOrder>& order) {
  if (!order) {
    return "none";
  }
  switch (*order) {
  case DateOrder::DMY:
    return "DMY";
  case DateOrder::MDY:
    return "MDY";
  case DateOrder::YMD:
    return "YMD";
  }
  // Reached only if the value is none of the three enumerators; the text matches no table entry,
  // so such a case fails.
  return "?";
}

TEST(DateOrder, ComesFromTheOrderOfTheFieldLetters) {
  struct Case {
    const char* pattern;
    const char* order;
  };
  // Each field has to occur exactly once and in one of the three known orders. A missing year
  // ("d/M"), a second day ("d/M/yy/d") or year-day-month therefore gives no order. Letters inside
  // quotes do not count, which leaves "'d'/M/yy" without a day.
  const Case cases[] = {
      {"M/d/yy", "MDY"},
      {"dd.MM.yy", "DMY"},
      {"dd/MM/yyyy", "DMY"},
      {"yyyy-MM-dd", "YMD"},
      {"d MMM yyyy", "DMY"},
      {"yy. M. d.", "YMD"},
      {"d.MM.yy 'г'.", "DMY"},
      {"dddd, M/d/yyyy", "MDY"}, // a weekday name is no day field
      {"'y' d/M/yy", "DMY"},     // quoted letters are text
      {"", "none"},
      {"//", "none"},
      {"d/M", "none"},
      {"d/M/yy/d", "none"},
      {"y/d/M", "none"}, // no order a locale writes
      {"'d'/M/yy", "none"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    // Both sides are C strings, so they need the comparison by content; EXPECT_EQ would compare
    // addresses.
    EXPECT_STREQ(orderName(dateOrderOf(withPattern(c.pattern))), c.order);
  }
}

struct TextCase {
  const char* text;
  const char* date; // "none" when refused
};

// Takes a half-open range so that tables of different lengths can share it. One settings object
// serves the whole table, and the trace names text and pattern because the failing line is the
// same for every case.
void expectParses(const char* pattern, const TextCase* begin, const TextCase* end) {
  const FixedRegionalSettings settings = withPattern(pattern);
  for (const TextCase* c = begin; c != end; ++c) {
    SCOPED_TRACE(testing::Message() << '"' << c->text << "\" under " << pattern);
    EXPECT_EQ(ymd(parseDate(c->text, settings)), c->date);
  }
}

TEST(ParseDate, DayMonthYear) {
  // One or two year digits go through the window 1930 to 2029, so 30 gives 1930 and 29 gives 2029.
  // Three or four digits are taken as written, and 099 is refused as year 99. A minus is a
  // separator in "5-3-1995" and "5 - 3 - 1995", but after a blank and directly before a digit, as
  // in "5 -3 1995", the text is refused. The no-break space literal is split in two because a hex
  // escape would otherwise swallow the digits 95.
  const TextCase cases[] = {
      {"5.3.1995", "1995-03-05"},
      {"05.03.1995", "1995-03-05"},
      {"5/3/1995", "1995-03-05"},
      {"5-3-1995", "1995-03-05"},
      {"5 3 1995", "1995-03-05"},
      {"5 . 3 . 1995", "1995-03-05"},
      {"   5.3.1995  ", "1995-03-05"},
      {"30 12 2000", "2000-12-30"},
      {"29.2.2000", "2000-02-29"},
      {"31.12.9999", "9999-12-31"},
      {"1.1.100", "0100-01-01"},  // three digits: as written
      {"1.1.0100", "0100-01-01"}, // four digits: as written
      {"1.1.95", "1995-01-01"},
      {"1.1.30", "1930-01-01"}, // the window's first year
      {"1.1.29", "2029-01-01"}, // and its last
      {"1.1.00", "2000-01-01"},
      {"1.1.5", "2005-01-01"},
      {"", "none"},
      {"   ", "none"},
      {"5.3", "none"},
      {"5.3.", "none"},
      {"5.3.1995.", "none"}, // the pattern ends in no full stop
      {".5.3.1995", "none"},
      {"5.3.1995.1", "none"},
      {"5..3.1995", "none"},
      {"5/ /3/1995", "none"},
      {"5,3,1995", "none"},
      {"12 30 2000", "none"}, // never swapped to fit
      {"5.13.1995", "none"},
      {"0.3.1995", "none"},
      {"5.0.1995", "none"},
      {"31.4.1995", "none"},
      {"29.2.1900", "none"},
      {"005.3.1995", "none"},
      {"5.003.1995", "none"},
      {"5.3.099", "none"}, // year 99 as written is out of range
      {"1.1.0001", "none"},
      {"1.1.10000", "none"},
      {"-5.3.1995", "none"},
      {"+5.3.1995", "none"},
      {"5.-3.1995", "none"},
      {"5 -3 1995", "none"},
      {"5 - 3 - 1995", "1995-03-05"},
      {"5.3.1995x", "none"},
      {"5 Mar 1995", "none"},
      {"5.3.19\xC2\xA0"
       "95",
       "none"},
  };
  expectParses("dd.MM.yy", std::begin(cases), std::end(cases));
}

TEST(ParseDate, MonthDayYear) {
  // The same texts as under day-month-year change their meaning here: "12 30 2000" is now read and
  // "30 12 2000" refused, since the parser does not try another order when a month comes out as
  // 30.
  const TextCase cases[] = {
      {"3/5/1995", "1995-03-05"},   {"03/05/95", "1995-03-05"},  {"3.5.1995", "1995-03-05"},
      {"12 30 2000", "2000-12-30"}, {"2/29/2000", "2000-02-29"}, {"30 12 2000", "none"},
      {"13/5/1995", "none"},        {"2/30/2000", "none"},       {"3/5", "none"},
      {"1995/3/5", "none"},
  };
  expectParses("M/d/yy", std::begin(cases), std::end(cases));
}

TEST(ParseDate, YearMonthDay) {
  // A short year is allowed in first place as well: 95 goes through the window to 1995, while 100
  // stays year 100. Five digits are refused.
  const TextCase cases[] = {
      {"1995-03-05", "1995-03-05"}, {"1995-3-5", "1995-03-05"}, {"2000 12 30", "2000-12-30"},
      {"95-3-5", "1995-03-05"},     {"100-1-1", "0100-01-01"},  {"1995/3/5", "1995-03-05"},
      {"30 12 2000", "none"},       {"12 30 2000", "none"},     {"5-3-1995", "none"},
      {"1995-13-01", "none"},       {"1995-02-29", "none"},     {"1995-03", "none"},
      {"19950-3-5", "none"},        {"1995 -3 -5", "none"},     {"1995 - 3 - 5", "1995-03-05"},
  };
  expectParses("yyyy-MM-dd", std::begin(cases), std::end(cases));
}

TEST(ParseDate, TakesTheLocalesOwnSeparatorsAndEnds) {
  struct Case {
    const char* pattern;
    const char* text;
    const char* date;
  };
  // Separators found in the pattern are accepted in addition to the usual ones, so "|" works only
  // under the pattern that holds it. The pattern's ending may be typed or left out, but not
  // altered or doubled: "1995.3.5" and "1995. 03. 05." both pass, "1995.3.5.." does not.
  const Case cases[] = {
      {"d|M|yyyy", "5|3|1995", "1995-03-05"},
      {"dd.MM.yy", "5|3|1995", "none"},
      {"yyyy. MM. dd.", "1995. 03. 05.", "1995-03-05"},
      {"yyyy. MM. dd.", "1995.3.5", "1995-03-05"},
      {"yyyy. MM. dd.", "1995.3.5..", "none"},
      {"yy. M. d.", "2000 12 30", "2000-12-30"},
      {"d.MM.yy 'г'.", "5.03.1995 г.", "1995-03-05"},
      {"d.MM.yy 'г'.", "5.03.1995", "1995-03-05"},
      {"d.MM.yy 'г'.", "5.03.1995 x.", "none"},
      {"d.MM.yy 'г'.", "5г3г1995", "none"}, // a letter of the pattern is no separator
      // Right-to-left marks around the slash, as Arabic patterns hold them.
      {"d\u200F/M\u200F/yyyy", "5\u200F/3\u200F/1995", "1995-03-05"},
      {"d\u200F/M\u200F/yyyy", "30 12 2000", "2000-12-30"},
      {"yyyy\u5E74M\u6708d\u65E5", "1995\u5E743\u67085\u65E5", "1995-03-05"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << '"' << c.text << "\" under " << c.pattern);
    EXPECT_EQ(ymd(parseDate(c.text, withPattern(c.pattern))), c.date);
  }
}

TEST(ParseDate, PatternWithoutFieldsReadsNothing) {
  for (const char* pattern : {"", "//", "--.."}) {
    SCOPED_TRACE(pattern);
    const FixedRegionalSettings settings = withPattern(pattern);
    // The first three texts are one date in each of the three orders, so a parser that fell back
    // to some default order would accept at least one of them.
    for (const char* text : {"30 12 2000", "12 30 2000", "2000 12 30", "5.3.1995"}) {
      EXPECT_FALSE(parseDate(text, settings).has_value()) << text;
    }
  }
}

TEST(DatePattern, SplitsFieldsQuotesAndLiterals) {
  using Kind = DatePatternPiece::Kind;
  // Inside quotes a doubled quote stands for one quote character, and outside them an empty pair
  // does the same. Quoted and unquoted text that touch are merged, so everything after the year
  // becomes the single literal " o'clock x'".
  const auto pieces = splitDatePattern("dddd, d.MM.yy 'o''clock' x''");
  struct Expected {
    Kind kind;
    int width;
    const char* text;
  };
  const Expected expected[] = {
      {Kind::Weekday, 4, ""}, {Kind::Literal, 0, ", "},
      {Kind::Day, 1, ""},     {Kind::Literal, 0, "."},
      {Kind::Month, 2, ""},   {Kind::Literal, 0, "."},
      {Kind::Year, 2, ""},    {Kind::Literal, 0, " o'clock x'"},
  };
  // The loop indexes the expected table by the number of pieces, so a wrong count has to stop the
  // test here.
  ASSERT_EQ(pieces.size(), std::size(expected));
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(pieces[i].kind, expected[i].kind);
    EXPECT_EQ(pieces[i].width, expected[i].width);
    EXPECT_EQ(pieces[i].text, expected[i].text);
  }
  // An unclosed quote runs to the end rather than losing the text.
  const auto unclosed = splitDatePattern("d/M/y 'ab");
  // Calling back() on an empty vector is undefined, hence the fatal check first.
  ASSERT_FALSE(unclosed.empty());
  EXPECT_EQ(unclosed.back().text, " ab");
}

} // namespace
} // namespace zarvo
