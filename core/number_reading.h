// Reading numbers from text, writing whole numbers, and the rounding idioms of amounts.
//
// Every number a user types or pastes is read with the leading-number reading: blanks, tabs
// and line feeds are ignored wherever they stand; then an optional sign, digits with at most
// one decimal point and an optional exponent; reading stops at the first character that
// cannot continue the number, and a text without a number reads as 0. Besides the full stop,
// the locale's own decimal separator counts as the decimal point, because the program
// proposes numbers in the locale's form: accepting a proposal like "12,5" must not cut it to
// 12. The first decimal point met stands; a second one ends the number. A digit of any script
// counts as its digit: under an Arabic or Persian locale the keyboard types "١٢٫٥", which is
// 12.5 as the window shows it.
//
// Amounts are kept in double while they are worked on and become 32-bit floats whenever they
// are stored into a single field (the file, the card totals, the evaluation sums), rounded at
// that moment. toSingle is that store.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace zarvo {

// The leading number of text. localeDecimal is the locale's decimal separator (UTF-8); an
// empty one or "." means only the full stop. A number too large for a double reads as
// infinity with its sign; callers that store it check std::isfinite.
double readLeadingNumber(std::string_view text, std::string_view localeDecimal = ".");

// A plain decimal at the start of text, digits with at most one full stop and no sign (a price
// of a file of prices): its value and how many characters it takes, or nothing when it has no
// digit or more than 15. The value is readLeadingNumber's for a text that holds it alone.
struct PlainDecimal {
  double value = 0.0;
  std::size_t length = 0;
};
std::optional<PlainDecimal> readPlainDecimalPrefix(std::string_view text);

// A whole number in Str form: a leading blank when it is not negative, a minus sign when it
// is; no grouping. strForm(5) is " 5", strForm(-5) is "-5".
std::string strForm(std::int64_t value);

// The rounding idioms; the inner rounding is floor, also for negative values.
double roundAmount(double value);     // typed amounts: floor(1000 v + 0.5) / 1000
double roundPrice(double value);      // prices: floor(100 v + 0.5) / 100
double roundPercentage(double value); // shares as percent: floor(10000 v + 0.5) / 100

// A double stored into a 32-bit float field: rounded to the nearest single, values beyond the
// single range become infinity as the hardware conversion does. Inline: every sum of every
// card of a walk goes through it.
inline float toSingle(double value) {
  // Beyond the largest single (plus half its last step) the nearest single is infinity; the
  // explicit branch keeps the conversion defined for every double.
  constexpr double kOverflow = 0x1.ffffffp127;
  if (value >= kOverflow) {
    return std::numeric_limits<float>::infinity();
  }
  if (value <= -kOverflow) {
    return -std::numeric_limits<float>::infinity();
  }
  return static_cast<float>(value);
}

} // namespace zarvo
