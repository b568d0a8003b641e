// Today's date and the time of day, from a clock the caller passes in.
//
// The program starts its evaluation period at today, proposes today for new lines and times
// short pauses; tests pin all of these with a fixed clock.
#pragma once

#include "core/date.h"

namespace zarvo {

class Clock {
public:
  virtual ~Clock() = default;
  virtual Date today() const = 0;
  // Seconds since local midnight, with fractions.
  virtual double secondsOfDay() const = 0;
};

// The machine's local date and time.
class SystemClock final : public Clock {
public:
  Date today() const override;
  double secondsOfDay() const override;
};

// A clock standing still at the given day and time, for tests.
class FixedClock final : public Clock {
public:
  explicit FixedClock(Date today, double secondsOfDay = 12 * 3600.0)
      : m_today(today), m_seconds(secondsOfDay) {}
  Date today() const override { return m_today; }
  double secondsOfDay() const override { return m_seconds; }

private:
  Date m_today;
  double m_seconds;
};

} // namespace zarvo
