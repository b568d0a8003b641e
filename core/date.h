// Calendar dates as the program compares and counts them.
//
// Cards keep a line's date as three separate integers (day, month, year); those become a Date
// only through MakeDate, which follows the regional settings' date order. A Date is a day
// count, so comparing two dates and counting days between them is plain integer arithmetic.
// The range is 1 January 100 to 31 December 9999, the range the date parser accepts; nothing
// outside it can be built.
#pragma once

#include <climits>
#include <compare>
#include <cstdint>
#include <optional>

namespace zarvo {

class Date {
public:
  static constexpr int kMinYear = 100;
  static constexpr int kMaxYear = 9999;

  // The date of the given day, month and year, or nothing when the three do not form a date
  // of the proleptic Gregorian calendar within the range above.
  static constexpr std::optional<Date> fromYmd(int year, int month, int day);
  // The same as a day count, serial() of that date, or kNoDayCount for no date. Loading a card
  // builds a date for each of its eighteen places and a walk loads every card of the file:
  // comparing plain counts spares an optional per place, which the compiler copies through
  // memory. Both are inline for the same reason.
  static constexpr std::int32_t kNoDayCount = INT32_MIN;
  static constexpr std::int32_t dayCountOf(int year, int month, int day);
  // Whether the three form a date within the range: the test of fromYmd and dayCountOf.
  static constexpr bool isValidYmd(int year, int month, int day);
  // A date as one number that orders as the dates do, (year << 9) | (month << 5) | day, or
  // kNoKey (below every date's key) for no date. A walk compares every line's date with its
  // period: comparing keys spares counting the days of every date, and only the dates that
  // are shown become Dates (fromKey).
  static constexpr std::int32_t kNoKey = INT32_MIN;
  static constexpr std::int32_t keyOf(int year, int month, int day);
  // The date of a key keyOf gave for a date (not kNoKey).
  static constexpr Date fromKey(std::int32_t key);
  std::int32_t key() const;
  // The date a day count of serial() gave; the count must come from a valid date.
  static Date fromSerial(std::int32_t serial);

  int year() const;
  int month() const;
  int day() const;
  // Days since 30 December 1899 (negative before it), so 1 January 1900 is 2.
  std::int32_t serial() const { return m_serial; }

  friend auto operator<=>(const Date&, const Date&) = default;

private:
  constexpr explicit Date(std::int32_t serial) : m_serial(serial) {}
  std::int32_t m_serial;
};

constexpr bool isLeapYear(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// At namespace scope, so that a date built in a loop does not build the table on the stack.
inline constexpr int kDaysOfMonth[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

constexpr int daysInMonth(int year, int month) {
  if (month == 2 && isLeapYear(year)) {
    return 29;
  }
  return kDaysOfMonth[month - 1];
}

namespace date_detail {

// Days from 1 March of year 0 based civil counting (H. Hinnant's algorithm), shifted so that
// 30 December 1899 is day 0.
inline constexpr std::int64_t kEpochShift = 693899; // daysFromCivil(1899, 12, 30) in the raw count

constexpr std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  y -= m <= 2 ? 1 : 0;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3u : 9u)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe);
}

} // namespace date_detail

constexpr bool Date::isValidYmd(int year, int month, int day) {
  // The ranges are tested together, and the leap year is asked only for 29 February: every
  // other date passes or fails on the month's common length. A walk over the dates of a sound
  // file then sees each test go the same way every time.
  const unsigned monthIndex = static_cast<unsigned>(month) - 1U;
  if (!((year >= kMinYear) & (year <= kMaxYear) & (monthIndex < 12U) & (day >= 1))) {
    return false;
  }
  return day <= kDaysOfMonth[monthIndex] || (month == 2 && day == 29 && isLeapYear(year));
}

constexpr std::int32_t Date::dayCountOf(int year, int month, int day) {
  if (!isValidYmd(year, month, day)) {
    return kNoDayCount;
  }
  const std::int64_t raw =
      date_detail::daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
  return static_cast<std::int32_t>(raw - date_detail::kEpochShift);
}

constexpr std::int32_t Date::keyOf(int year, int month, int day) {
  if (!isValidYmd(year, month, day)) {
    return kNoKey;
  }
  return static_cast<std::int32_t>((static_cast<unsigned>(year) << 9) |
                                   (static_cast<unsigned>(month) << 5) |
                                   static_cast<unsigned>(day));
}

constexpr Date Date::fromKey(std::int32_t key) {
  // A key is made of a valid date only: its days are counted without testing it again.
  const std::int64_t raw = date_detail::daysFromCivil(
      key >> 9, static_cast<unsigned>(key >> 5) & 0xFU, static_cast<unsigned>(key) & 0x1FU);
  return Date(static_cast<std::int32_t>(raw - date_detail::kEpochShift));
}

constexpr std::optional<Date> Date::fromYmd(int year, int month, int day) {
  const std::int32_t count = dayCountOf(year, month, day);
  if (count == kNoDayCount) {
    return std::nullopt;
  }
  return Date(count);
}

// The first and the last date the program knows. An evaluation period starts at kFirstDate
// unless the user gives a start (only the current-year dividends have one), and a card loaded
// to be shown or edited is read from kFirstDate to kLastDate, so that every line is in it.
inline constexpr Date kFirstDate = *Date::fromYmd(Date::kMinYear, 1, 1);
inline constexpr Date kLastDate = *Date::fromYmd(Date::kMaxYear, 12, 31);

} // namespace zarvo
