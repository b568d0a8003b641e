// Cards brought in from an export, and the one write that saves them all.
//
// An export lists every card with its title and lines; bringing it back in must give the same
// cards, made by the same rules as a card saved from the card window: a title the file can
// store, at most 18 lines with the carry-over line first and the others in date order, shares
// within the 16-bit count, amounts as the file's 32-bit floats. Where the window would ask
// again, the import refuses: a field that does not read is named with what was expected, so
// the user can mend the text, and nothing is written. Unlike the title field, which cuts what
// is typed to 26 characters, a longer title is refused, because a silent cut would lose what
// the export or the user's spreadsheet holds.
//
// The amounts read are rounded to 32 bits at once, not kept as doubles until the save as typed
// amounts are: the export wrote them as the stored floats, and the totals made now must be the
// totals the card has when it is loaded back, bit for bit.
//
// The cards built here are put into the file together, as one change (appended_cards.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/card.h"
#include "core/file_system.h"
#include "core/portfolio_file.h"
#include "core/portfolio_state.h"
#include "core/regional_settings.h"
#include "core/result.h"

namespace zarvo {

// A field that does not read: what was expected, as one line for the user.
using FieldProblem = std::string;

// The fields of a line, each from its text. The kind word is the program's own ("Purchase",
// "Sale", "Dividend/Fee", "Carry-over"). The number is a whole number of shares, 1 to 32767,
// or 0 or nothing on the carry-over line. The date is ISO 8601 (YYYY-MM-DD), nothing on the
// carry-over line. The amount is a decimal number with a full stop that the file's 32-bit
// float holds; its sign follows the kind as in the line editor (purchases negative, sales
// positive).
Result<LineKind, FieldProblem> importKind(std::string_view word);
Result<std::int16_t, FieldProblem> importNumber(std::string_view text, LineKind kind);
Result<std::optional<Date>, FieldProblem> importDate(std::string_view text, LineKind kind);
Result<double, FieldProblem> importAmount(std::string_view text, LineKind kind);

// The stored yield per annum of a card, in percent, as a 32-bit float.
Result<float, FieldProblem> importYield(std::string_view text);

// A strict decimal number: an optional minus, digits with an optional full stop and fraction,
// an optional exponent, and nothing else (no blanks, no grouping, no infinity).
std::optional<double> readDecimal(std::string_view text);

// A line as read, with its fields checked one by one.
struct ImportedLine {
  LineKind kind = LineKind::None;
  std::int16_t number = 0;
  std::optional<Date> date;
  double amount = 0.0;
};

// Whether an average read beside the line still is its amount over its number of shares,
// within what the 32-bit amount and the decimal texts can round away. A spreadsheet that took
// the decimal point for a thousands separator multiplies both amounts by a power of ten, so
// the ratio is off by it; on a line of one share both are alike, and such a line passes.
bool averageMatches(double average, const ImportedLine& line);
// The problem of an average that does not match, with what a spreadsheet likely did.
std::string averageMismatchText(double average, const ImportedLine& line);

// What is wrong with a card as a whole. line: the index (0-based) of the line the problem
// shows at, nothing when it is the title's or the card's.
struct CardProblem {
  std::optional<std::size_t> line;
  std::string text;
};

// The new card (satz 0, changed) for a title as UTF-8 text and lines in any order: counted,
// sorted and totalled as a saved card is, or the first problem found.
// yieldPa is the card's stored yield; a card with shares still held keeps none, as the save
// of the card window has it.
Result<Card, CardProblem> buildImportedCard(std::string_view titleUtf8,
                                            const std::vector<ImportedLine>& lines,
                                            const RegionalSettings& settings, float yieldPa = 0.0f);

} // namespace zarvo
