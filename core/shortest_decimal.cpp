#include "core/shortest_decimal.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace zarvo {
namespace {

constexpr double kScales[] = {1.0, 10.0, 100.0, 1000.0};
constexpr std::uint64_t kWholeScales[] = {1, 10, 100, 1000};

// Where the exponent form is shorter for a whole number the scaled path would write:
// "1e+05" against "100000". With fewer trailing zeros the plain form is never longer.
constexpr std::uint64_t kExponentFormStart = 100000;

char* writeWhole(char* out, std::uint64_t whole) {
  return std::to_chars(out, out + 20, whole).ptr;
}

// n / 10^decimals with a point, the fraction's leading zeros kept: 5 with 2 decimals "0.05".
char* writeScaled(char* out, std::uint64_t n, int decimals) {
  const std::uint64_t scale = kWholeScales[decimals];
  out = writeWhole(out, n / scale);
  if (decimals == 0) {
    return out;
  }
  *out++ = '.';
  std::uint64_t fraction = n % scale;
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

} // namespace

char* writeShortest(char* out, float value) {
  // Below 2^24 every whole float is exact and no shorter whole number is the same float.
  if (char* end = writeFewDecimals(out, value, 16777216.0, true)) {
    return end;
  }
  return std::to_chars(out, out + kShortestDecimalRoom, value).ptr;
}

char* writeShortest(char* out, double value) {
  // Below 2^33 a double's neighbours lie far closer than a thousandth: at most one number of a
  // few decimals reads back to it, and the nearest one is it.
  if (char* end = writeFewDecimals(out, value, 8589934592.0, true)) {
    return end;
  }
  return std::to_chars(out, out + kShortestDecimalRoom, value).ptr;
}

char* writeShortestFixed(char* out, float value) {
  if (char* end = writeFewDecimals(out, value, 16777216.0, false)) {
    return end;
  }
  return std::to_chars(out, out + kShortestFixedRoom, value, std::chars_format::fixed).ptr;
}

} // namespace zarvo
