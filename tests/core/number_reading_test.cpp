#include "core/number_reading.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace zarvo {
namespace {

TEST(LeadingNumber, ReadsAsTheProgramDoes) {
  struct Case {
    const char* text;
    const char* decimal;
    double expected;
  };
  const Case cases[] = {
      {"", ".", 0.0},
      {"abc", ".", 0.0},
      {"12.5", ".", 12.5},
      {"  -12.5xyz", ".", -12.5},
      {"+7", ".", 7.0},
      {"1 2\t3\n4", ".", 1234.0}, // blanks, tabs and line feeds vanish wherever they stand
      {"1\r2", ".", 1.0},         // a CR is no blank: it ends the number
      {".5", ".", 0.5},
      {"5.", ".", 5.0},
      {"1.2.3", ".", 1.2},
      {"1e3", ".", 1000.0},
      {"1E-2", ".", 0.01},
      {"2D2", ".", 200.0},
      {"1e", ".", 1.0},
      {"1e+", ".", 1.0},
      {"- 5", ".", -5.0},
      {"-", ".", 0.0},
      {"--5", ".", 0.0},
      {"1,5", ".", 1.0},       // without a comma locale the comma ends the number
      {"1,5", ",", 1.5},       // with it, it is a decimal point
      {"1.5", ",", 1.5},       // and the full stop still is
      {"1.234,5", ",", 1.234}, // the first decimal point met stands
      {"1,234.5", ",", 1.234},
      {"12,5e1", ",", 125.0},
      {"3\xC2\xB7"
       "25",
       "\xC2\xB7", 3.25}, // a separator of more than one byte
      // Digits of other scripts read as their digits; the locale's own signs as its separators.
      {"\u0661\u0662\u066B\u0665", "\u066B", 12.5},      // ar_EG "١٢٫٥"
      {"\u06F1\u06F2\u066B\u06F5", "\u066B", 12.5},      // fa_IR "۱۲٫۵"
      {"\u0661\u066C\u0662\u0663\u0664", "\u066B", 1.0}, // grouping ends it, as "," does
      {"-\u0667\u066B\u0665e\u0662", "\u066B", -750.0},  // sign and exponent too
      {"\u0967\u0966.\u0969", ".", 10.3},                // Devanagari with a full stop
      {"\uFF14\uFF12", ".", 42.0},                       // fullwidth
      {"1\u0662", ".", 12.0},                            // mixed scripts
      {"\u066B\u0665", ".", 0.0},                        // another locale's sign is text
      {"\u00BD", ".", 0.0},                              // a fraction is no digit
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << '"' << c.text << "\" with " << c.decimal);
    EXPECT_EQ(readLeadingNumber(c.text, c.decimal), c.expected);
  }
}

// Plain decimals (a sign, digits, a full stop) are read without the general conversion where
// their digits allow; the value must be the general conversion's to the last bit, for every
// count of digits on either side of the full stop, short and long.
TEST(LeadingNumber, PlainDecimalsReadAsTheGeneralConversionDoes) {
  std::uint64_t state = 7;
  const auto next = [&state](std::uint64_t below) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return (state >> 33) % below;
  };
  for (int i = 0; i < 200000; ++i) {
    std::string text = next(2) == 0 ? "-" : "";
    const auto digits = 1 + next(20);
    const auto point = next(digits + 2); // beyond the digits: no full stop
    for (std::uint64_t d = 0; d < digits; ++d) {
      if (d == point) {
        text += '.';
      }
      text += static_cast<char>('0' + next(10));
    }
    double expected = 0.0;
    std::from_chars(text.data(), text.data() + text.size(), expected);
    SCOPED_TRACE(text);
    const double read = readLeadingNumber(text, next(2) == 0 ? "." : ",");
    ASSERT_EQ(std::bit_cast<std::uint64_t>(read), std::bit_cast<std::uint64_t>(expected));
    // Without a sign and up to 15 digits, the prefix reading takes the same value and stops
    // where the text does.
    if (text[0] != '-') {
      const std::optional<PlainDecimal> prefix = readPlainDecimalPrefix(text + "\t9");
      ASSERT_EQ(prefix.has_value(), digits <= 15);
      if (prefix) {
        ASSERT_EQ(std::bit_cast<std::uint64_t>(prefix->value),
                  std::bit_cast<std::uint64_t>(expected));
        ASSERT_EQ(prefix->length, text.size());
      }
    }
  }
  EXPECT_FALSE(readPlainDecimalPrefix("."));
  EXPECT_FALSE(readPlainDecimalPrefix("-1"));
  EXPECT_EQ(readPlainDecimalPrefix("1.2.3")->length, 3u);
  EXPECT_TRUE(std::signbit(readLeadingNumber("-0")));
  EXPECT_EQ(readLeadingNumber("12.5;", ","), 12.5);
  EXPECT_EQ(readLeadingNumber("12.5,75", ","), 12.5);
}

TEST(LeadingNumber, OverflowGivesInfinityAndUnderflowZero) {
  EXPECT_EQ(readLeadingNumber("1e999"), std::numeric_limits<double>::infinity());
  EXPECT_EQ(readLeadingNumber("-1e999"), -std::numeric_limits<double>::infinity());
  EXPECT_EQ(readLeadingNumber("1e-999"), 0.0);
}

TEST(StrForm, BlankBeforeNonNegative) {
  EXPECT_EQ(strForm(0), " 0");
  EXPECT_EQ(strForm(18), " 18");
  EXPECT_EQ(strForm(-3), "-3");
}

TEST(Rounding, FloorBasedIdioms) {
  struct Case {
    double (*round)(double);
    double in;
    double out;
  };
  const Case cases[] = {
      {roundAmount, 1.2345, 1.235},      {roundAmount, -1.2345, -1.234}, // floor, also below zero
      {roundAmount, -1.2346, -1.235},    {roundPrice, 12.345, 12.35},
      {roundPrice, -12.345, -12.34},     {roundPercentage, 0.256, 25.6},
      {roundPercentage, 0.12345, 12.35},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_DOUBLE_EQ(c.round(c.in), c.out);
  }
}

TEST(ToSingle, RoundsToNearestSingle) {
  EXPECT_EQ(static_cast<double>(toSingle(1234.567)), 1234.5670166015625);
  EXPECT_EQ(toSingle(1e300), std::numeric_limits<float>::infinity());
  EXPECT_EQ(toSingle(-1e300), -std::numeric_limits<float>::infinity());
  EXPECT_EQ(toSingle(0x1.fffffefffp127), std::numeric_limits<float>::max());
  EXPECT_TRUE(std::isnan(toSingle(std::nan(""))));
}

// The walks add float amounts to float sums as floats: that must be toSingle of the double sum,
// bit for bit, at the overflow's edge, at rounding ties, for tiny, infinite and no numbers.
TEST(ToSingle, OfTwoFloatsSummedInDoubleIsTheirFloatSum) {
  const auto bits = [](float value) { return std::bit_cast<std::uint32_t>(value); };
  const auto check = [&](float a, float b) {
    SCOPED_TRACE(testing::Message() << std::hexfloat << a << " and " << b);
    EXPECT_EQ(bits(a + b), bits(toSingle(static_cast<double>(a) + static_cast<double>(b))));
    EXPECT_EQ(bits(a - b), bits(toSingle(static_cast<double>(a) - static_cast<double>(b))));
  };
  const float max = std::numeric_limits<float>::max();
  const float cases[][2] = {
      {max, 0x1p103f},        // half a step above the largest: infinity
      {max, 0x1.fffffep102f}, // just below half a step: stays the largest
      {1.0f, 0x1p-24f},       // a tie, to even
      {1.0f + 0x1p-23f, 0x1p-24f},
      {0x1p-149f, -0x1p-149f}, // the smallest numbers
      {0x1p-126f, -0x1p-149f},
      {0.0f, -0.0f},
      {-0.0f, -0.0f},
      {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()},
      {std::numeric_limits<float>::quiet_NaN(), 1.0f},
      {1e20f, -12.345f},
  };
  for (const auto& pair : cases) {
    check(pair[0], pair[1]);
    check(pair[1], pair[0]);
  }
  // And pairs of every kind of bits, exponents near each other half of the time.
  std::uint64_t state = 29;
  for (int i = 0; i < 200000; ++i) {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    const auto first = static_cast<std::uint32_t>(state >> 32);
    auto second = static_cast<std::uint32_t>(state);
    if (i % 2 == 1) {
      second = (first & 0xFF800000U) ^ (second & 0x837FFFFFU);
    }
    check(std::bit_cast<float>(first), std::bit_cast<float>(second));
  }
}

} // namespace
} // namespace zarvo
