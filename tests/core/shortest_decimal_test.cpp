/*
 * Holds writeShortest and writeShortestFixed to the exact text std::to_chars gives for the same
 * value. Two small wrappers turn each writer's buffer and end pointer into a string, so whole
 * texts are compared. Hand-picked floats and doubles come first, then the form without an
 * exponent, then 200,000 rounds of random bit patterns and amounts.
 */
#include "core/shortest_decimal.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace zarvo {
namespace {

// The string runs from the buffer's start to the end writeShortest returns, so no terminating zero
// is needed.
template <class Number> std::string shortest(Number value) {
  char text[kShortestDecimalRoom];
  return std::string(text, writeShortest(text, value));
}

// Without a format, to_chars takes the shorter of the plain and the exponent form, and the plain
// one on a tie.
template <class Number> std::string general(Number value) {
  char text[kShortestDecimalRoom];
  return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

TEST(ShortestDecimal, WritesWhatToCharsWritesAtTheEdgesOfTheFewDecimals) {
  // Several values sit where the form changes: 1100000 and 1.1e+06 both take 7 characters, so the
  // plain form stays, while 12000000 takes 8 against 7 for 1.2e+07. In the same way 0.001 stays
  // plain and 0.0005 becomes 5e-04.
  const float floats[] = {0.0f,
                          -0.0f,
                          1.0f,
                          -1.0f,
                          0.5f,
                          0.1f,
                          -0.05f,
                          0.001f,
                          0.0005f,
                          0.00049f,
                          12.5f,
                          97.55f,
                          -1234.56f,
                          99999.0f,
                          100000.0f,
                          -100000.0f,
                          120000.0f,
                          1100000.0f,
                          12000000.0f,
                          1e7f,
                          8192.001f,
                          16777215.0f,
                          16777216.0f,
                          16777218.0f,
                          123456792.0f,
                          1e-3f,
                          3e-4f,
                          1.0f / 3,
                          std::numeric_limits<float>::max(),
                          std::numeric_limits<float>::denorm_min(),
                          std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity(),
                          std::numeric_limits<float>::quiet_NaN()};
  for (const float value : floats) {
    SCOPED_TRACE(general(value));
    // Comparing texts instead of numbers tells -0 from 0 and lets a NaN, which equals no number,
    // match.
    EXPECT_EQ(shortest(value), general(value));
  }
  // The widened -1234.56f needs more digits than the float does: as a double it is
  // -1234.56005859375.
  const double doubles[] = {
      0.0, -0.0, 0.1, -100.0, -123.45 / 3, 100000, 1e15, 8589934591.999, 8589934592.0, 0.001, 1e-4,
      -41.15, static_cast<double>(-1234.56f),
      // The general path: averages, the plain and the exponent form at
      // their turning points, powers of two, subnormals, the edge of 2^53.
      -68.46400096318493, 1.0 / 3, 2.0 / 3e-7, 1e-5, 1.5e-5, 0.000123456789, 1e21, 1.25e20,
      123456789012345.67, std::ldexp(1.0, -1022), std::ldexp(1.0, -30), std::ldexp(1.0, 52) + 1,
      std::ldexp(1.0, 53) - 1, std::ldexp(1.0, 53), std::ldexp(1.0, 60),
      std::numeric_limits<double>::denorm_min(), 3 * std::numeric_limits<double>::denorm_min(),
      std::numeric_limits<double>::min(), std::numeric_limits<double>::max(),
      std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()};
  for (const double value : doubles) {
    SCOPED_TRACE(general(value));
    EXPECT_EQ(shortest(value), general(value));
  }
}

TEST(ShortestDecimal, PlainFormWritesWhatToCharsFixedWrites) {
  // 16777217 has no float of its own and is 16777216 before either writer sees it. 3e-4f must come
  // out as 0.0003 here, where the general form is 3e-04.
  const float floats[] = {0.0f,
                          -0.0f,
                          0.25f,
                          17.25f,
                          100000.0f,
                          1e7f,
                          12000000.0f,
                          16777217.0f,
                          123456792.0f,
                          3e-4f,
                          1.0f / 3,
                          std::numeric_limits<float>::max(),
                          std::numeric_limits<float>::denorm_min()};
  for (const float value : floats) {
    char general[kShortestFixedRoom];
    const std::string expected(
        general,
        std::to_chars(general, general + sizeof general, value, std::chars_format::fixed).ptr);
    char fast[kShortestFixedRoom];
    EXPECT_EQ(std::string(fast, writeShortestFixed(fast, value)), expected);
  }
}

// The whole range is held to to_chars by the tool zarvo_shortest_check; here a sample of
// amounts, the values the fast path is for, and of random bit patterns.
TEST(ShortestDecimal, WritesWhatToCharsWritesForAmountsAndRandomValues) {
  // The fixed seed gives the same values on every run, so a failure can be repeated.
  std::mt19937 random(29);
  for (int i = 0; i < 200000; ++i) {
    const std::uint32_t bits = random();
    float pattern;
    std::memcpy(&pattern, &bits, sizeof pattern);
    // Whole numbers from -100,000,000 to 99,999,999 become amounts with two decimals on even
    // rounds and three on odd ones: 12,345,678 gives 123456.78 or 12345.678.
    const float amount =
        static_cast<float>(static_cast<std::int32_t>(bits % 200000000) - 100000000) /
        static_cast<float>(i % 2 == 0 ? 100 : 1000);
    ASSERT_EQ(shortest(pattern), general(pattern)) << bits;
    const std::uint64_t wideBits = (std::uint64_t{random()} << 32) | bits;
    double widePattern;
    std::memcpy(&widePattern, &wideBits, sizeof widePattern);
    ASSERT_EQ(shortest(widePattern), general(widePattern)) << wideBits;
    ASSERT_EQ(shortest(amount), general(amount)) << bits;
    // The divisor runs from 1 to 97, so it is never zero.
    ASSERT_EQ(shortest(static_cast<double>(amount) / (1 + bits % 97)),
              general(static_cast<double>(amount) / (1 + bits % 97)))
        << bits;
  }
}

} // namespace
} // namespace zarvo
