// How the program turns card values into text and card dates into dates.
//
// All of it follows the regional settings and nothing else: MakeDate builds a date from a
// card's day, month and year through the locale's own date parser, the short date form writes
// dates in the locale's order, and the five named patterns write amounts, prices and
// percentages with the locale's decimal separator. The currency unit shown beside amounts is
// taken from the locale's currency format.
//
// MakeDate finds on every call which order the parser reads, the order in which it takes
// "30 12 2000"; nothing of the settings is kept, so a change of the settings during a run takes
// effect at the next date built. A card's numbers are reordered to that order before they are
// read, never reinterpreted: day 5, month 3 is 5 March under every setting.
//
// A walk over the whole file builds some twenty dates per card, and writing a text for each
// and parsing it cost many times the reading of the card. So the order and the reading of the
// numbers are worked out from the date pattern where its text allows (DateMaker, below), to
// the same answer as offering the probes and parsing, and loading a card and the evaluation
// walks build their dates with one DateMaker, which asks the settings once when it is made:
// once per card load, once per walk. The settings objects of the program do not change while
// they live (the Qt adapter keeps the locale it was made with), so the dates are MakeDate's.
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

// The date of a card line's day, month and year, or nothing (shown as "?") when the locale's
// parser reads none of the probe texts or does not read the three numbers as a date.
std::optional<Date> MakeDate(int day, int month, int year, const RegionalSettings& settings);

// MakeDate with the settings asked and the order probed once, when the maker is made. Where
// no text the date pattern writes around or between its fields holds a digit or a minus sign
// (the pattern of every locale), the parser reads a text of three numbers joined by blanks as
// exactly those numbers in the pattern's order: it takes the probe text written in that order
// and no other, and the card's numbers are checked as it would check them, without writing
// and reading the text. Other patterns are probed and read through the text, as MakeDate does.
class DateMaker {
public:
  explicit DateMaker(const RegionalSettings& settings);

  std::optional<Date> make(int day, int month, int year) const {
    return m_readsPlainNumbers ? plainNumbersDate(day, month, year) : throughText(day, month, year);
  }
  // The same as serial() of the date, or Date::kNoDayCount for no date (see Date::dayCountOf).
  std::int32_t dayCount(int day, int month, int year) const {
    if (m_readsPlainNumbers) {
      return plainNumbersDayCount(day, month, year);
    }
    const std::optional<Date> date = throughText(day, month, year);
    return date ? date->serial() : Date::kNoDayCount;
  }

  // The order of the probe text the parser took; None when it took none.
  enum class Order { None, DMY, MDY, YMD };

private:
  // What the parser makes of the three numbers written in the pattern's order with blanks
  // between them: a number with a minus sign separates nothing and reads as no date, a day or
  // month of more than two digits and a year of more than four are no date, and a year of one
  // or two digits goes through the window 1930 to 2029. Empty line slots (all zeros) are the
  // most common case and leave at the first test.
  static std::int32_t plainNumbersDayCount(int day, int month, int year) {
    if (day < 1 || day > 99 || month < 1 || month > 99 || year < 0 || year > 9999) {
      return Date::kNoDayCount;
    }
    if (year < 100) {
      year += year < 30 ? 2000 : 1900;
    }
    return Date::dayCountOf(year, month, day);
  }
  static std::optional<Date> plainNumbersDate(int day, int month, int year) {
    const std::int32_t count = plainNumbersDayCount(day, month, year);
    if (count == Date::kNoDayCount) {
      return std::nullopt;
    }
    return Date::fromSerial(count);
  }
  std::optional<Date> throughText(int day, int month, int year) const;

  const RegionalSettings* m_settings;
  Order m_order = Order::None;
  bool m_readsPlainNumbers = false;
};

// The date in the locale's short date form with a four-digit year; parseDate reads it back.
std::string formatShortDate(Date date, const RegionalSettings& settings);
// As above, and "?" for a date MakeDate could not build.
std::string formatShortDate(const std::optional<Date>& date, const RegionalSettings& settings);
// The widest text the short date form writes under the settings: a date whose day and month
// have two digits. Columns of dates are as wide as this.
std::string widestShortDate(const RegionalSettings& settings);
// The most columns (textColumns) a short date takes under any locale Qt knows: "2000. 12. 28."
// in Hungarian, "28.12.2000 г." in Bulgarian. Places that show dates in a fixed width are
// measured for it.
inline constexpr std::size_t kWidestShortDateColumns = 13;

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

// The currency unit: the characters of 0 in the currency format that are neither digits (of
// any script), nor the locale's separators, blanks, direction marks or the punctuation around
// them. Where none is left, the locale's currency symbol or code, cleared the same way.
// fellBack is set, and the unit is "$", when even they leave nothing or the format fails; the
// caller then shows kCurrencyFallbackMessage.
struct CurrencyDetection {
  std::string unit;
  bool fellBack;
};
CurrencyDetection detectCurrencyUnit(const RegionalSettings& settings);

} // namespace zarvo
