/*
 * Reads the machine's clock once per call and breaks it into local calendar fields; the date is
 * built from those alone, the time of day also from the fraction of a second.
 */
#include "core/clock.h"

#include <chrono>
#include <ctime>

namespace zarvo {
namespace {

std::tm localNow(double* fraction) {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  if (fraction != nullptr) {
    const auto sinceEpoch = now.time_since_epoch();
    const auto whole = std::chrono::duration_cast<std::chrono::seconds>(sinceEpoch);
    *fraction = std::chrono::duration<double>(sinceEpoch - whole).count();
  }
  std::tm local{};
  // Fills the caller's own struct, so calls on different threads share no buffer.
  localtime_r(&seconds, &local);
  return local;
}

} // namespace

Date SystemClock::today() const {
  const std::tm local = localNow(nullptr);
  // The machine's calendar is within the date range for any clock that is set at all.
  return Date::fromYmd(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday)
      .value_or(*Date::fromYmd(2000, 1, 1));
}

double SystemClock::secondsOfDay() const {
  double fraction = 0.0;
  const std::tm local = localNow(&fraction);
  // 13:30:15.25 gives 46800 + 1800 + 15 + 0.25 = 48615.25.
  return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + fraction;
}

} // namespace zarvo
