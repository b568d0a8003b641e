// DateMaker builds the dates of card lines without writing and reading a text for each of
// them. It must give exactly what MakeDate's own rule gives: probe the parser with
// "30 12 2000" in the three orders, then read the card's numbers joined by blanks in the order
// it took. The rule is spelled out here with parseDate, and both are run over patterns of the
// common shapes, patterns whose literal text could be read as part of a number (those must
// take the text path), and numbers a damaged file can hold.
#include "core/date_maker.h"

#include "core/date_parser.h"
#include "testing/fixed_regional_settings.h"

#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace zarvo {
namespace {

std::optional<Date> byTheRule(int day, int month, int year, const RegionalSettings& settings) {
  const auto joined = [](int a, int b, int c) {
    return std::to_string(a) + ' ' + std::to_string(b) + ' ' + std::to_string(c);
  };
  if (parseDate("30 12 2000", settings)) {
    return parseDate(joined(day, month, year), settings);
  }
  if (parseDate("12 30 2000", settings)) {
    return parseDate(joined(month, day, year), settings);
  }
  if (parseDate("2000 12 30", settings)) {
    return parseDate(joined(year, month, day), settings);
  }
  return std::nullopt;
}

constexpr const char* kPatterns[] = {
    "dd.MM.yy",
    "M/d/yy",
    "yyyy-MM-dd",
    "d/M/yyyy",
    "yyyy. MM. dd.",
    "dd.MM.yyyy",
    "d. M. yyyy",
    "y/M/d",
    "dddd, d MMMM yyyy",
    "d.M.yyyy 'г.'",
    "\u200Fd/M/yyyy",
    "MM-dd-yy",
    // Literal text with a minus sign or a digit: read through the text.
    "dd -MM -yyyy",
    "yyyy -MM -dd",
    "dd.MM.yyyy'1'",
    "'2'd.M.yy",
    // No order, or a field twice: no date at all.
    "//",
    "",
    "d.M",
    "d.d.M.yyyy",
};

constexpr int kDays[] = {-1, 0, 1, 12, 13, 29, 31, 32, 99, 100, 32767};
constexpr int kMonths[] = {-3, 0, 1, 2, 12, 13, 99, 100};
constexpr int kYears[] = {-1995, 0, 5, 29, 30, 99, 100, 999, 1995, 9999, 10000};

TEST(DateMaker, GivesMakeDatesRuleForEveryPatternAndNumber) {
  for (const char* pattern : kPatterns) {
    const FixedRegionalSettings settings(pattern, ".", {"$", "", ",", ".", 2});
    const DateMaker dates(settings);
    for (const int day : kDays) {
      for (const int month : kMonths) {
        for (const int year : kYears) {
          SCOPED_TRACE(testing::Message()
                       << day << ' ' << month << ' ' << year << " under \"" << pattern << '"');
          const std::optional<Date> expected = byTheRule(day, month, year, settings);
          ASSERT_EQ(dates.make(day, month, year), expected);
          ASSERT_EQ(MakeDate(day, month, year, settings), expected);
          ASSERT_EQ(dates.dayCount(day, month, year),
                    expected ? expected->serial() : Date::kNoDayCount);
          ASSERT_EQ(dates.key(day, month, year), expected ? expected->key() : Date::kNoKey);
        }
      }
    }
  }
}

// Every day of a leap year and of the years around the century rules, written out or read
// through the two-digit window, where a wrong month length or leap rule in a shortcut would
// show.
TEST(DateMaker, EveryDayOfTheCalendarEdgesUnderTheThreeOrders) {
  for (const char* pattern : {"dd.MM.yyyy", "M/d/yy", "yyyy-MM-dd"}) {
    const FixedRegionalSettings settings(pattern, ".", {"$", "", ",", ".", 2});
    const DateMaker dates(settings);
    for (const int year : {0, 28, 29, 30, 96, 100, 1900, 1999, 2000, 2024, 2100, 9999}) {
      for (int month = 1; month <= 12; ++month) {
        for (int day = 1; day <= 31; ++day) {
          SCOPED_TRACE(testing::Message()
                       << day << '.' << month << '.' << year << " under " << pattern);
          const std::optional<Date> expected = byTheRule(day, month, year, settings);
          ASSERT_EQ(dates.make(day, month, year), expected);
          ASSERT_EQ(dates.key(day, month, year), expected ? expected->key() : Date::kNoKey);
        }
      }
    }
  }
}

} // namespace
} // namespace zarvo
