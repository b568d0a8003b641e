#include "core/format_decimals.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

namespace zarvo {
namespace {

// Whether a finite, non-negative value lies exactly half-way between two texts with the given
// decimals. The value is m * 2^e with a whole m; times 10^decimals it is m * 5^decimals *
// 2^(e + decimals), and since 5^decimals is odd its fractional part is exactly one half when m
// has one trailing zero bit fewer than the power of two divides away.
bool isHalfway(double magnitude, int decimals) {
  if (magnitude == 0) {
    return false;
  }
  int exponent = 0;
  const double fraction = std::frexp(magnitude, &exponent);
  const auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
  return std::countr_zero(mantissa) + (exponent - 53) + decimals == -1;
}

std::string fixedText(double magnitude, int precision) {
  // Enough for the largest double written out in full with a few decimals.
  std::array<char, 400> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude,
                                    std::chars_format::fixed, precision);
  return std::string(buffer.data(), result.ptr);
}

// The exact text of a half-way value written with one decimal more ends in 5; dropping it and
// adding one in the last remaining place rounds away from zero, where to_chars would round to
// the even digit.
std::string roundedAwayFromZero(double magnitude, int decimals) {
  std::string text = fixedText(magnitude, decimals + 1);
  text.pop_back();
  if (text.back() == '.') {
    text.pop_back();
  }
  for (auto it = text.rbegin(); it != text.rend(); ++it) {
    if (*it == '.') {
      continue;
    }
    if (*it != '9') {
      ++*it;
      return text;
    }
    *it = '0';
  }
  return '1' + text;
}

} // namespace

// formatDecimals for the values every window and list shows: up to three decimals of a
// magnitude below 2^53. The magnitude is m * 2^e with a whole m below 2^53 and e at most 0, so
// m * 10^decimals fits 64 bits and the rounding is done on the exact value in whole numbers:
// the bits shifted out are compared with one half, and exactly one half goes away from zero.
// That is the rule the general path follows through the decimal text, for a fraction of its
// cost; a list of 100,000 cards writes an amount for every card.
char* writeSmallDecimals(char* out, double value, int decimals, std::string_view decimalSeparator) {
  constexpr std::uint64_t kPowers[] = {1, 10, 100, 1000};
  const double magnitude = std::fabs(value);
  if (decimals < 0 || decimals > 3 || !(magnitude < 0x1p53) ||
      decimalSeparator.size() > kMostSeparatorBytes) {
    return nullptr;
  }
  const auto bits = std::bit_cast<std::uint64_t>(magnitude);
  const auto biased = static_cast<int>(bits >> 52);
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  const std::uint64_t mantissa = biased == 0 ? fraction : fraction | (std::uint64_t{1} << 52);
  const int shift = biased == 0 ? 1074 : 1075 - biased; // magnitude = mantissa / 2^shift
  const std::uint64_t scaled = mantissa * kPowers[decimals];
  std::uint64_t units = 0;
  if (shift <= 0) {
    units = scaled; // shift is 0 here: the magnitude is below 2^53
  } else if (shift < 64) {
    units = scaled >> shift;
    const std::uint64_t rest = scaled & ((std::uint64_t{1} << shift) - 1);
    if (rest >= (std::uint64_t{1} << (shift - 1))) {
      ++units;
    }
  }
  // The digits of units, with at least one before the decimals.
  std::array<char, 24> digits{};
  const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), units).ptr;
  const auto written = static_cast<std::size_t>(end - digits.data());
  const auto places = static_cast<std::size_t>(decimals);
  if (value < 0 && units != 0) {
    *out++ = '-';
  }
  const auto putSeparator = [&out, decimalSeparator] {
    std::memcpy(out, decimalSeparator.data(), decimalSeparator.size());
    out += decimalSeparator.size();
  };
  if (written <= places) {
    *out++ = '0';
    if (places > 0) {
      putSeparator();
    }
    std::memset(out, '0', places - written);
    out += places - written;
    std::memcpy(out, digits.data(), written);
    return out + written;
  }
  std::memcpy(out, digits.data(), written - places);
  out += written - places;
  if (places > 0) {
    putSeparator();
    std::memcpy(out, digits.data() + written - places, places);
    out += places;
  }
  return out;
}

void replaceDecimalPoint(std::string& text, std::string_view decimalSeparator) {
  const std::size_t point = text.find('.');
  if (point != std::string::npos) {
    text.replace(point, 1, decimalSeparator);
  }
}

std::string nonFiniteText(double value) {
  if (std::isnan(value)) {
    return "nan";
  }
  return value < 0 ? "-inf" : "inf";
}

std::string formatDecimals(double value, int decimals, std::string_view decimalSeparator) {
  if (!std::isfinite(value)) {
    return nonFiniteText(value);
  }
  std::array<char, kSmallDecimalsRoom> small;
  if (const char* end = writeSmallDecimals(small.data(), value, decimals, decimalSeparator)) {
    return std::string(small.data(), static_cast<std::size_t>(end - small.data()));
  }
  const double magnitude = std::fabs(value);
  std::string text = isHalfway(magnitude, decimals) ? roundedAwayFromZero(magnitude, decimals)
                                                    : fixedText(magnitude, decimals);
  const bool roundsToZero = text.find_first_not_of("0.") == std::string::npos;
  if (value < 0 && !roundsToZero) {
    text.insert(0, 1, '-');
  }
  replaceDecimalPoint(text, decimalSeparator);
  return text;
}

} // namespace zarvo
