// How the program turns card values into text and card dates into dates.
//
// All of it follows the regional settings and nothing else: MakeDate (date_maker.h) builds a
// date from a card's day, month and year through the locale's own date parser, the short
// date form writes dates in the locale's order, and the five named patterns write amounts,
// prices and percentages with the locale's decimal separator. The currency unit shown beside
// amounts is taken from the locale's currency format.
//
// The short date form always writes the year with four digits, also where the locale's own
// pattern has two: a portfolio spans decades, and a two-digit year would read back through the
// 1930 to 2029 window as another century.
//
// The number patterns round as formatDecimals does (format_decimals.h).
#pragma once

#include "core/date.h"
#include "core/date_maker.h"
#include "core/format_decimals.h"
#include "core/regional_settings.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zarvo {

// Shown (information icon, OK only) when the currency format yields no unit.
inline constexpr std::string_view kCurrencyFallbackMessage =
    "Error determining currency. '$' will be used.";
inline constexpr std::string_view kFallbackCurrencyUnit = "$";

// The date in the locale's short date form with a four-digit year; parseDate reads it back.
std::string formatShortDate(Date date, const RegionalSettings& settings);
// As above, and "?" for a date MakeDate could not build.
std::string formatShortDate(const std::optional<Date>& date, const RegionalSettings& settings);
// The widest text the short date form writes under the settings: a date whose day and month
// have two digits. Columns of dates are as wide as this.
std::string widestShortDate(const RegionalSettings& settings);
// The most columns (displayColumns) a short date takes under any locale Qt knows: "2000. 12. 28."
// in Hungarian, "28.12.2000 г." in Bulgarian. Places that show dates in a fixed width are
// measured for it.
inline constexpr std::size_t kWidestShortDateColumns = 13;

// A text that stands in a line beside texts of its own (a date beside a time, a currency unit
// before "/Share"), wrapped in the Unicode isolates FSI and PDI where it holds right-to-left
// characters or marks, so that a right-to-left line lays it out whole and in its place: an
// Arabic date and time otherwise mix into one run, the time inside the date. Other texts are
// left as they are; the isolates take no column.
std::string isolatedForLine(std::string_view text);
inline constexpr std::string_view kFirstStrongIsolate = "\u2068";
inline constexpr std::string_view kPopDirectionalIsolate = "\u2069";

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

// A number written without a pattern, as the clipboard text and the line editor's proposals
// show it: the value as stored in a 32-bit field, in the shortest text that reads back to the
// same single (1234.567, never 1234.5670166), without exponent, grouping or leading blank,
// with the locale's decimal separator and a minus only when negative.
std::string formatGeneral(double value, const RegionalSettings& settings);

// The currency unit: the locale's currency symbol where the currency format writes it beside
// the number, whole with its full stops and slashes ("ج.م.", "S/", "лв."), without blanks and
// direction marks. Otherwise the characters of 0 in the currency format that are neither
// digits (of any script), nor the locale's separators, blanks, direction marks or the
// punctuation around them ("SFr. 0.00" gives "SFr"); where none is left, the symbol, else the
// locale's currency code cleared that way.
// fellBack is set, and the unit is "$", when even they leave nothing or the format fails; the
// caller then shows kCurrencyFallbackMessage.
struct CurrencyDetection {
  std::string unit;
  bool fellBack;
};
CurrencyDetection detectCurrencyUnit(const RegionalSettings& settings);

} // namespace zarvo
