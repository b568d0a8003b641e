#include "core/shortest_decimal.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace zarvo {
namespace {

constexpr double kScales[] = {1.0, 10.0, 100.0, 1000.0};

// Where the exponent form is shorter for a whole number the scaled path would write:
// "1e+05" against "100000". With fewer trailing zeros the plain form is never longer.
constexpr std::uint64_t kExponentFormStart = 100000;

// Below this a float's last place is less than 1/8000 of it (2^-24 relative), and 1000 halves
// of it are less than one half: writeFewDecimalsAtOnce's bound for a float. For a double the
// same holds below 2^33 with room to spare.
constexpr double kFloatThousandths = 8192.0;

// The two digits of every number below 100.
constexpr std::array<char, 200> kDigitPairs = [] {
  std::array<char, 200> pairs{};
  for (std::size_t value = 0; value < 100; ++value) {
    pairs[2 * value] = static_cast<char>('0' + value / 10);
    pairs[2 * value + 1] = static_cast<char>('0' + value % 10);
  }
  return pairs;
}();

// The decimal digits of a whole number, two at a time from the last: the numbers written here
// are amounts of a few digits, for which counting the digits first costs as much as writing them.
char* writeWhole(char* out, std::uint64_t whole) {
  if (whole < 10) {
    *out = static_cast<char>('0' + whole);
    return out + 1;
  }
  int length = 2;
  for (std::uint64_t bound = 100; length < 20 && whole >= bound; bound *= 10) {
    ++length;
  }
  char* const end = out + length;
  char* at = end;
  while (whole >= 100) {
    at -= 2;
    std::memcpy(at, kDigitPairs.data() + 2 * (whole % 100), 2);
    whole /= 100;
  }
  if (whole >= 10) {
    at -= 2;
    std::memcpy(at, kDigitPairs.data() + 2 * whole, 2);
  } else {
    *--at = static_cast<char>('0' + whole);
  }
  return end;
}

// n / 10^decimals with a point, the fraction's leading zeros kept: 5 with 2 decimals "0.05".
// Each number of decimals divides by its own constant, which the compiler turns into a
// multiplication; a division by a power looked up at run time cost more than the digits.
char* writeScaled(char* out, std::uint64_t n, int decimals) {
  std::uint64_t whole = n;
  std::uint64_t fraction = 0;
  switch (decimals) {
  case 1:
    whole = n / 10;
    fraction = n % 10;
    break;
  case 2:
    whole = n / 100;
    fraction = n % 100;
    break;
  case 3:
    whole = n / 1000;
    fraction = n % 1000;
    break;
  default:
    return writeWhole(out, n);
  }
  out = writeWhole(out, whole);
  *out++ = '.';
  for (int i = decimals - 1; i >= 0; --i) {
    out[i] = static_cast<char>('0' + fraction % 10);
    fraction /= 10;
  }
  return out + decimals;
}

// The few decimals of a value that has them, or nullptr. Number is float or double; the
// scaled value is exact in double for a float (24 + 10 bits), and for a double a rounding of
// the product only ever makes a candidate fail its read-back, never pass wrongly.
template <class Number>
char* writeFewDecimals(char* out, Number value, double limit, bool exponentForm) {
  const double magnitude = std::fabs(static_cast<double>(value));
  if (!(magnitude < limit)) {
    return nullptr;
  }
  for (int decimals = 0; decimals <= 3; ++decimals) {
    const double scaled = std::nearbyint(magnitude * kScales[decimals]);
    // Reading the text back: the decimal n / 10^d rounded to the type. For a double the
    // division is that rounding; for a float the division's double lies on the same side of
    // every halfway point between two floats as the exact quotient (n / 10^d is never within
    // 2^-35 of one without being on it), so rounding it again gives the same float.
    if (static_cast<Number>(scaled / kScales[decimals]) != static_cast<Number>(magnitude)) {
      continue;
    }
    const auto n = static_cast<std::uint64_t>(scaled);
    if (exponentForm && decimals == 0 && n != 0 && n % kExponentFormStart == 0) {
      return nullptr;
    }
    if (std::signbit(value)) {
      *out++ = '-';
    }
    return writeScaled(out, n, decimals);
  }
  return nullptr;
}

// writeFewDecimals with one read-back instead of up to four, for a magnitude below
// kFloatThousandths for a float and below 2^33 for a double. Where d
// decimals read back as n, the value lies within half a unit of its last place of n / 10^d,
// so the value times 1000 lies within 1000 such halves of n * 10^(3 - d): below the bound
// that is less than one half, and the thousandths candidate is n * 10^(3 - d), whose quotient
// by 1000 is the same number as n / 10^d and reads back alike. So when the thousandths do not
// read back, no fewer decimals do either (an average, nearly always, goes on to the general
// conversion at once); when they do, the fewest decimals that read back are three less as many
// zeros as the thousandths end in, by the same argument the other way round. The text is the
// loop's.
template <class Number> char* writeFewDecimalsAtOnce(char* out, Number value, bool exponentForm) {
  const double magnitude = std::fabs(static_cast<double>(value));
  const double scaled = std::nearbyint(magnitude * 1000.0);
  if (static_cast<Number>(scaled / 1000.0) != static_cast<Number>(magnitude)) {
    return nullptr;
  }
  auto n = static_cast<std::uint64_t>(scaled);
  int decimals = 3;
  if (n == 0) {
    decimals = 0;
  } else {
    while (decimals > 0 && n % 10 == 0) {
      n /= 10;
      --decimals;
    }
  }
  if (exponentForm && decimals == 0 && n != 0 && n % kExponentFormStart == 0) {
    return nullptr;
  }
  if (std::signbit(value)) {
    *out++ = '-';
  }
  return writeScaled(out, n, decimals);
}

// The few decimals of a float, or nullptr: the one read-back where it suffices, else the loop.
char* writeFloatFewDecimals(char* out, float value, bool exponentForm) {
  if (std::fabs(value) < kFloatThousandths) {
    return writeFewDecimalsAtOnce(out, value, exponentForm);
  }
  // Below 2^24 every whole float is exact and no shorter whole number is the same float.
  return writeFewDecimals(out, value, 16777216.0, exponentForm);
}

} // namespace

char* writeShortest(char* out, float value) {
  if (char* end = writeFloatFewDecimals(out, value, true)) {
    return end;
  }
  return std::to_chars(out, out + kShortestDecimalRoom, value).ptr;
}

char* writeShortest(char* out, double value) {
  // Below 2^33 a double's neighbours lie far closer than a thousandth: at most one number of a
  // few decimals reads back to it, and the nearest one is it.
  if (std::fabs(value) < 8589934592.0) {
    if (char* end = writeFewDecimalsAtOnce(out, value, true)) {
      return end;
    }
  }
  return std::to_chars(out, out + kShortestDecimalRoom, value).ptr;
}

char* writeShortestFixed(char* out, float value) {
  if (char* end = writeFloatFewDecimals(out, value, false)) {
    return end;
  }
  return std::to_chars(out, out + kShortestFixedRoom, value, std::chars_format::fixed).ptr;
}

} // namespace zarvo
