// Card dates as the regional settings read them: MakeDate and the DateMaker a walk keeps.
//
// A card keeps a line's date as three numbers; they become a Date by being read as the
// locale's own date parser reads them, in the order it reads them.
//
// MakeDate finds on every call which order the parser reads, the order in which it takes
// "30 12 2000"; nothing of the settings is kept, so a change of the settings during a run takes
// effect at the next date built. A card's numbers are reordered to that order before they are
// read, never reinterpreted: day 5, month 3 is 5 March under every setting.
//
// A walk over the whole file builds some twenty dates per card, and writing a text for each
// and parsing it cost many times the reading of the card. So the order and the reading of the
// numbers are worked out from the date pattern where its text allows (DateMaker, below), to
// the same answer as offering the probes and parsing, and loading a card and the evaluation
// walks build their dates with one DateMaker, which asks the settings once when it is made:
// once per card load, once per walk. The settings objects of the program do not change while
// they live (the Qt adapter keeps the locale it was made with), so the dates are MakeDate's.
#pragma once

#include "core/date.h"
#include "core/regional_settings.h"

#include <cstdint>
#include <optional>

namespace zarvo {

// The date of a card line's day, month and year, or nothing (shown as "?") when the locale's
// parser reads none of the probe texts or does not read the three numbers as a date.
std::optional<Date> MakeDate(int day, int month, int year, const RegionalSettings& settings);

// MakeDate with the settings asked and the order probed once, when the maker is made. Where
// no text the date pattern writes around or between its fields holds a digit or a minus sign
// (the pattern of every locale), the parser reads a text of three numbers joined by blanks as
// exactly those numbers in the pattern's order: it takes the probe text written in that order
// and no other, and the card's numbers are checked as it would check them, without writing
// and reading the text. Other patterns are probed and read through the text, as MakeDate does.
class DateMaker {
public:
  explicit DateMaker(const RegionalSettings& settings);

  std::optional<Date> make(int day, int month, int year) const {
    return m_readsPlainNumbers ? plainNumbersDate(day, month, year) : throughText(day, month, year);
  }
  // The same as serial() of the date, or Date::kNoDayCount for no date (see Date::dayCountOf).
  std::int32_t dayCount(int day, int month, int year) const {
    if (m_readsPlainNumbers) {
      return plainNumbersDayCount(day, month, year);
    }
    const std::optional<Date> date = throughText(day, month, year);
    return date ? date->serial() : Date::kNoDayCount;
  }

  // The same as key() of the date, or Date::kNoKey for no date (see Date::keyOf).
  std::int32_t key(int day, int month, int year) const {
    if (m_readsPlainNumbers) {
      return plainNumbersKey(day, month, year);
    }
    const std::optional<Date> date = throughText(day, month, year);
    return date ? date->key() : Date::kNoKey;
  }

  // Whether the date of three numbers is found from the numbers alone (see above): then a day,
  // month and year of a valid date with a year of three or four digits are that date.
  bool readsPlainNumbers() const { return m_readsPlainNumbers; }

  // The order of the probe text the parser took; None when it took none.
  enum class Order { None, DMY, MDY, YMD };

  // key() of a maker that reads plain numbers, for a walk that has asked readsPlainNumbers()
  // once and then dates every slot of the file without asking again.
  static std::int32_t plainKey(int day, int month, int year) {
    return plainNumbersKey(day, month, year);
  }

private:
  // What the parser makes of the three numbers written in the pattern's order with blanks
  // between them: a number with a minus sign separates nothing and reads as no date, a day or
  // month of more than two digits and a year of more than four are no date, and a year of one
  // or two digits goes through the window 1930 to 2029. Empty line slots (all zeros) are the
  // most common case and leave at the first test.
  // The year the parser makes of the year's number, or -1 where the three numbers are no
  // date whatever their values.
  static int plainNumbersYear(int day, int month, int year) {
    // Tested together, so that a walk over sound dates sees one test go the same way each time.
    const bool plain = (static_cast<unsigned>(day) - 1U < 99U) &
                       (static_cast<unsigned>(month) - 1U < 99U) &
                       (static_cast<unsigned>(year) <= 9999U);
    if (!plain) {
      return -1;
    }
    return year < 100 ? year + (year < 30 ? 2000 : 1900) : year;
  }
  static std::int32_t plainNumbersDayCount(int day, int month, int year) {
    const int read = plainNumbersYear(day, month, year);
    return read < 0 ? Date::kNoDayCount : Date::dayCountOf(read, month, day);
  }
  // What plainNumbersYear and Date::keyOf decide together, in fewer steps, as a walk dates
  // every slot of the file through it: a day of 1 to 31, a month of 1 to 12 and a year of 0 to
  // 9999 pass both ranges (a year read through the window lies in 1930 to 2029), and then only
  // the month's length is left, the leap year asked for 29 February alone.
  static std::int32_t plainNumbersKey(int day, int month, int year) {
    const unsigned dayIndex = static_cast<unsigned>(day) - 1U;
    const unsigned monthIndex = static_cast<unsigned>(month) - 1U;
    if (!((dayIndex < 31U) & (monthIndex < 12U) & (static_cast<unsigned>(year) <= 9999U))) {
      return Date::kNoKey;
    }
    const int read = year < 100 ? year + (year < 30 ? 2000 : 1900) : year;
    if (day > kDaysOfMonth[monthIndex] && !(month == 2 && day == 29 && isLeapYear(read))) {
      return Date::kNoKey;
    }
    return static_cast<std::int32_t>((static_cast<unsigned>(read) << 9) | (monthIndex + 1U) << 5 |
                                     (dayIndex + 1U));
  }
  static std::optional<Date> plainNumbersDate(int day, int month, int year) {
    const std::int32_t count = plainNumbersDayCount(day, month, year);
    if (count == Date::kNoDayCount) {
      return std::nullopt;
    }
    return Date::fromSerial(count);
  }
  std::optional<Date> throughText(int day, int month, int year) const;

  const RegionalSettings* m_settings;
  Order m_order = Order::None;
  bool m_readsPlainNumbers = false;
};

} // namespace zarvo
