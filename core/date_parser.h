// Reading a typed date the way the regional settings order it.
//
// The program accepts a date only if the locale's date order reads it: day-month-year,
// month-day-year or year-month-day, taken from the order of the d, M and y letters in the
// short date pattern. The parser is strict on purpose. MakeDate finds the date order by
// offering "30 12 2000" in the three orders and seeing which one is taken, so a parser that
// swapped day and month to make a text fit would make that probe, and every date built from a
// card, ambiguous. For the same reason it never guesses at letters, signs or missing parts.
//
// A date is three numbers with separators between them: "/", ".", "-", blanks and the
// characters the pattern itself puts between its fields ("‏/" in Arabic, ". " in Hungarian).
// The pattern's own text before the first and after the last field ("." in "yyyy. MM. dd.")
// may stand at the ends or be left out. Day and month have one or two digits; a year of three
// or four digits is taken as written, one of one or two digits is read in the window 1930 to
// 2029. The short date form of value_format.h writes what this parser reads back.
#pragma once

#include "core/date.h"
#include "core/regional_settings.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zarvo {

enum class DateOrder { DMY, MDY, YMD };

// One piece of a short date pattern: a run of one field letter (its width is the number of
// letters), or literal text with the quotes of the pattern removed. A run of "d" longer than
// two is a weekday name, which the program neither reads nor writes; any other letter is kept
// as literal text.
struct DatePatternPiece {
  enum class Kind { Literal, Day, Month, Year, Weekday };
  Kind kind;
  int width;        // letters in the run; 0 for literal text
  std::string text; // the literal text; empty for a field
};

// The pieces of a pattern in the letters Qt and CLDR use. Quoted text ('de', with '' for a
// quote) is literal; adjacent literal text is merged into one piece.
std::vector<DatePatternPiece> splitDatePattern(std::string_view pattern);

// The order of day, month and year in the locale's short date pattern, or nothing when the
// pattern does not hold the three once each in one of those orders; the parser then reads no
// date at all.
std::optional<DateOrder> dateOrderOf(const RegionalSettings& settings);

// The date text stands for, or nothing when the locale's date order does not read it as a
// date from 1 January 100 to 31 December 9999.
std::optional<Date> parseDate(std::string_view text, const RegionalSettings& settings);

} // namespace zarvo
