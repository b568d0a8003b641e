// Calendar dates as the program compares and counts them.
//
// Cards keep a line's date as three separate integers (day, month, year); those become a Date
// only through MakeDate, which follows the regional settings' date order. A Date is a day
// count, so comparing two dates and counting days between them is plain integer arithmetic.
// The range is 1 January 100 to 31 December 9999, the range the date parser accepts; nothing
// outside it can be built.
#pragma once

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
  static std::optional<Date> fromYmd(int year, int month, int day);
  // The date a day count of serial() gave; the count must come from a valid date.
  static Date fromSerial(std::int32_t serial);

  int year() const;
  int month() const;
  int day() const;
  // Days since 30 December 1899 (negative before it), so 1 January 1900 is 2.
  std::int32_t serial() const { return m_serial; }

  friend auto operator<=>(const Date&, const Date&) = default;

private:
  explicit Date(std::int32_t serial) : m_serial(serial) {}
  std::int32_t m_serial;
};

bool isLeapYear(int year);
int daysInMonth(int year, int month);

} // namespace zarvo
