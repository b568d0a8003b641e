// formatDecimals writes the common values (up to three decimals, below 2^53) from whole-number
// arithmetic on the exact binary value instead of a decimal text. The reference here is the
// exact decimal expansion of the double, rounded by hand: to the nearest text, exactly one
// half away from zero. Values are drawn from every binade the whole-number path covers, and
// the half-way values and their neighbours one step either side are added on purpose, since
// that is where a wrong shift or comparison would show first.
#include "core/format_decimals.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace zarvo {
namespace {

// The value rounded to decimals places from its full decimal expansion.
std::string exactlyRounded(double value, int decimals) {
  static std::array<char, 1600> buffer;
  const double magnitude = std::fabs(value);
  const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude,
                                 std::chars_format::fixed, 1100)
                       .ptr;
  std::string digits(buffer.data(), end);
  const std::size_t point = digits.find('.');
  std::string whole = digits.substr(0, point);
  std::string fraction = digits.substr(point + 1);
  const bool up = fraction[static_cast<std::size_t>(decimals)] >= '5';
  std::string kept = whole + fraction.substr(0, static_cast<std::size_t>(decimals));
  if (up) {
    std::size_t i = kept.size();
    while (i > 0 && kept[i - 1] == '9') {
      kept[--i] = '0';
    }
    if (i == 0) {
      kept.insert(0, 1, '1');
    } else {
      ++kept[i - 1];
    }
  }
  const std::size_t wholeDigits = kept.size() - static_cast<std::size_t>(decimals);
  std::string text = kept.substr(0, wholeDigits);
  if (decimals > 0) {
    text += ',';
    text += kept.substr(wholeDigits);
  }
  if (value < 0 && kept.find_first_not_of('0') != std::string::npos) {
    text.insert(0, 1, '-');
  }
  return text;
}

// A fixed sequence of bit patterns spread over the exponents, so the test is the same on
// every run and every machine.
std::vector<double> sampleValues() {
  std::vector<double> values = {0.0,   -0.0,   0.005,    0.015,   0.125,      -0.125,     2.5,
                                -2.5,  0.0005, 1.0625,   999.995, 1234.5,     -0.004,     0.1,
                                2.675, 1e-300, 4.9e-324, 0x1p52,  0x1p53 - 1, -0x1p53 + 1};
  std::uint64_t state = 0x2545F4914F6CDD1Dull;
  for (int i = 0; i < 20000; ++i) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    const int exponent = static_cast<int>(state % 80) - 40; // magnitudes 2^-40 to 2^40
    const double mantissa = 1.0 + static_cast<double>(state >> 12) / 0x1p52;
    const double value = std::ldexp(mantissa, exponent) * ((state & 1) ? -1.0 : 1.0);
    values.push_back(value);
    values.push_back(static_cast<double>(static_cast<float>(value)));
  }
  // Values exactly half-way at each number of decimals (odd multiples of 2^-(d+1), such as
  // 0.125 at two), and the doubles just beside them.
  for (int decimals = 0; decimals <= 3; ++decimals) {
    for (int k = 0; k < 2000; ++k) {
      const double value = std::ldexp(static_cast<double>(2 * k + 1), -(decimals + 1));
      values.push_back(value);
      values.push_back(std::nextafter(value, 0.0));
      values.push_back(std::nextafter(value, 1e300));
      values.push_back(-value);
    }
  }
  return values;
}

TEST(FormatDecimals, MatchesTheExactExpansionRoundedHalfAwayFromZero) {
  const std::vector<double> values = sampleValues();
  for (int decimals = 0; decimals <= 3; ++decimals) {
    for (const double value : values) {
      SCOPED_TRACE(testing::Message() << std::hexfloat << value << " at " << decimals);
      ASSERT_EQ(formatDecimals(value, decimals, ","), exactlyRounded(value, decimals));
    }
  }
}

TEST(FormatDecimals, SeparatorOfSeveralBytesAndValuesBeyondTheShortPath) {
  struct Case {
    double value;
    int decimals;
    const char* text;
  };
  const Case cases[] = {
      {1234.5, 2, "1234\u066B50"},
      {-0.004, 2, "0\u066B00"},
      {0.5, 0, "1"},
      {0x1p53, 2, "9007199254740992\u066B00"},
      {1e20, 1, "100000000000000000000\u066B0"},
      {0.125, 4, "0\u066B1250"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.value << " at " << c.decimals);
    EXPECT_EQ(formatDecimals(c.value, c.decimals, "\u066B"), c.text);
  }
}

} // namespace
} // namespace zarvo
