// Amounts, prices and percentages as decimal text with a fixed number of decimals.
//
// A value is rounded from its exact binary value to the nearest text with the wanted
// decimals, and a value exactly half-way between two such texts (0.125 at two decimals, 2.5 at
// none) goes away from zero, as on a bill. A value whose binary form lies just below a half
// (2.675 is stored as 2.67499999...) rounds down. Every named number pattern (value_format.h)
// writes through formatDecimals; the common values take a path of whole-number arithmetic.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zarvo {

// The value rounded to decimals places by the rule above: at least one digit before
// decimalSeparator, no grouping, a leading minus only when the rounded value is not zero.
// Infinity and NaN, which only a damaged file can hold, are nonFiniteText.
std::string formatDecimals(double value, int decimals, std::string_view decimalSeparator);

// formatDecimals' text for the common values (finite, below 2^53, at most three decimals, a
// separator of at most kMostSeparatorBytes) written at out, which has room for
// kSmallDecimalsRoom bytes; gives the end, or nullptr with nothing written for any other value.
inline constexpr std::size_t kMostSeparatorBytes = 8;
inline constexpr std::size_t kSmallDecimalsRoom = 24 + kMostSeparatorBytes;
char* writeSmallDecimals(char* out, double value, int decimals, std::string_view decimalSeparator);

// "inf", "-inf" or "nan" for a value that is no finite number.
std::string nonFiniteText(double value);

// Replaces the "." of a number written by the standard library with the locale's separator.
void replaceDecimalPoint(std::string& text, std::string_view decimalSeparator);

} // namespace zarvo
