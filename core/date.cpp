#include "core/date.h"

namespace zarvo {
namespace {

// Days from 1 March of year 0 based civil counting (H. Hinnant's algorithm), shifted so that
// 30 December 1899 is day 0.
constexpr std::int64_t kEpochShift = 693899; // daysFromCivil(1899, 12, 30) in the raw count

std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  y -= m <= 2 ? 1 : 0;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3u : 9u)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe);
}

struct Civil {
  int year;
  int month;
  int day;
};

Civil civilFromDays(std::int64_t z) {
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const auto doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  return {static_cast<int>(y + (m <= 2 ? 1 : 0)), static_cast<int>(m), static_cast<int>(d)};
}

} // namespace

bool isLeapYear(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month == 2 && isLeapYear(year)) {
    return 29;
  }
  return kDays[month - 1];
}

std::optional<Date> Date::fromYmd(int year, int month, int day) {
  if (year < kMinYear || year > kMaxYear || month < 1 || month > 12 || day < 1 ||
      day > daysInMonth(year, month)) {
    return std::nullopt;
  }
  const std::int64_t raw =
      daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
  return Date(static_cast<std::int32_t>(raw - kEpochShift));
}

Date Date::fromSerial(std::int32_t serial) {
  return Date(serial);
}

int Date::year() const {
  return civilFromDays(m_serial + kEpochShift).year;
}
int Date::month() const {
  return civilFromDays(m_serial + kEpochShift).month;
}
int Date::day() const {
  return civilFromDays(m_serial + kEpochShift).day;
}

} // namespace zarvo
