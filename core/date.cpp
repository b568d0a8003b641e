/*
 * Turns a Date's day count back into year, month and day, undoing daysFromCivil; each accessor
 * repeats the whole conversion, and key() packs the result through keyOf.
 */
#include "core/date.h"

namespace zarvo {
namespace {

struct Civil {
  int year;
  int month;
  int day;
};

// Years are counted from 1 March, so the leap day comes last and January and February belong to
// the year before. Serial 2 arrives as 693901: year 1899, doy 306, mp 10, hence 1 January 1900.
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

Date Date::fromSerial(std::int32_t serial) {
  return Date(serial);
}

std::int32_t Date::key() const {
  const Civil civil = civilFromDays(m_serial + date_detail::kEpochShift);
  return keyOf(civil.year, civil.month, civil.day);
}

int Date::year() const {
  return civilFromDays(m_serial + date_detail::kEpochShift).year;
}
int Date::month() const {
  return civilFromDays(m_serial + date_detail::kEpochShift).month;
}
int Date::day() const {
  return civilFromDays(m_serial + date_detail::kEpochShift).day;
}

} // namespace zarvo
