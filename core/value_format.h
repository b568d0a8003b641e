// How the program turns card values into text and card dates into dates.
//
// All of it follows the regional settings and nothing else: MakeDate builds a date from a
// card's day, month and year through the locale's own date parser, the short date form writes
// dates in the locale's order, and the five named patterns write amounts, prices and
// percentages with the locale's decimal separator. The currency unit shown beside amounts is
// taken from the locale's currency format.
//
// MakeDate asks the parser which order it reads on every call, by offering "30 12 2000" in the
// three orders; nothing is cached, so a change of the settings during a run takes effect at
// the next date built. A card's numbers are reordered to that order before they are read,
// never reinterpreted: day 5, month 3 is 5 March under every setting.
//
// The short date form always writes the year with four digits, also where the locale's own
// pattern has two: a portfolio spans decades, and a two-digit year would read back through the
// 1930 to 2029 window as another century.
//
// Rounding in the number patterns: a value is rounded from its exact binary value to the
// nearest text with the pattern's decimals, and a value exactly half-way between two such
// texts (0.125 at two decimals, 2.5 at none) goes away from zero, as on a bill. A value whose
// binary form lies just below a half (2.675 is stored as 2.67499999...) rounds down.
#pragma once

#include "core/date.h"
#include "core/regional_settings.h"

#include <optional>
#include <string>
#include <string_view>

namespace zarvo {

// Shown (information icon, OK only) when the currency format yields no unit.
inline constexpr std::string_view kCurrencyFallbackMessage =
    "Error determining currency. '$' will be used.";
inline constexpr std::string_view kFallbackCurrencyUnit = "$";

// The date of a card line's day, month and year, or nothing (shown as "?") when the locale's
// parser reads none of the probe texts or does not read the three numbers as a date.
std::optional<Date> MakeDate(int day, int month, int year, const RegionalSettings& settings);

// The date in the locale's short date form with a four-digit year; parseDate reads it back.
std::string formatShortDate(Date date, const RegionalSettings& settings);
// As above, and "?" for a date MakeDate could not build.
std::string formatShortDate(const std::optional<Date>& date, const RegionalSettings& settings);

// The five named number patterns.
enum class Pattern {
  Fixed,        // "Fixed": two decimals, no grouping
  Thousandths,  // "0.000": three decimals
  Currency,     // "Currency": the locale's currency format
  Percent,      // "Percent": times 100, two decimals, "%"
  WholePercent, // "###%": times 100, whole, no leading zero, "%"
};

// The pattern of a name exactly as the program spells it ("Fixed", "0.000", "Currency",
// "Percent", "###%"), or nothing for any other text.
std::optional<Pattern> patternFromName(std::string_view name);
std::string_view patternName(Pattern pattern);

// The value in the pattern. A value that rounds to zero shows without a minus sign. Infinity
// and NaN, which only a damaged file can hold, show as "inf", "-inf" and "nan".
std::string FormatValue(double value, Pattern pattern, const RegionalSettings& settings);

// The value rounded to decimals places by the rule above: at least one digit before
// decimalSeparator, no grouping, a leading minus only when the rounded value is not zero.
std::string formatDecimals(double value, int decimals, std::string_view decimalSeparator);

// A number written without a pattern, as the clipboard text and the line editor's proposals
// show it: the value as stored in a 32-bit field, in the shortest text that reads back to the
// same single (1234.567, never 1234.5670166), without exponent, grouping or leading blank,
// with the locale's decimal separator and a minus only when negative.
std::string formatGeneral(double value, const RegionalSettings& settings);

// The currency unit: the characters of 0 in the currency format that are neither digits nor
// the punctuation around them. fellBack is set, and the unit is "$", when none is left or the
// format gives no text; the caller then shows kCurrencyFallbackMessage.
struct CurrencyDetection {
  std::string unit;
  bool fellBack;
};
CurrencyDetection detectCurrencyUnit(const RegionalSettings& settings);

} // namespace zarvo
