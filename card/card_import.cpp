/*
 * Reads the texts of an imported card into checked values and assembles them into a Card. Each
 * field reader returns either its value or a message saying what was expected; the kind must be
 * read first, since it decides what the number, date and amount readers accept. buildImportedCard
 * takes the finished lines, checks the title and the rules that span the whole card, then sorts
 * and totals the lines. Nothing is written to a file here, and a failure returns no half-built
 * card.
 */
#include "card/card_import.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <utility>

#include "card/card_title.h"
#include "card/card_totals.h"
#include "card/line_editing.h"
#include "core/number_reading.h"
#include "core/windows1252.h"

namespace zarvo {
namespace {

// The largest std::int16_t, so the narrowing cast in importNumber cannot overflow.
constexpr int kLargestShareCount = 32767;

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// At most nine digits, so the largest result, 999999999, stays within a 32-bit int. Signs and
// blanks fail the digit test; leading zeros pass, so "007" gives 7.
std::optional<int> readDigits(std::string_view text) {
  if (text.empty() || text.size() > 9) {
    return std::nullopt;
  }
  int value = 0;
  for (const char c : text) {
    if (!isDigit(c)) {
      return std::nullopt;
    }
    value = value * 10 + (c - '0');
  }
  return value;
}

// Amounts that are each finite can still add up to an infinite total, so the sums are tested again
// once Sub_totals has run.
bool totalsFit(const Card& card, const TotalsFindings& findings) {
  return findings.sound() && std::isfinite(card.sumCarry) && std::isfinite(card.sumPurchases) &&
         std::isfinite(card.sumSales) && std::isfinite(card.sumDividends) &&
         std::isfinite(card.cardTotal) && std::isfinite(card.effAvgPrice);
}

// The title's bytes as the file stores them. Every title the file can hold comes back, control
// characters included (a paste can store them, and export writes them as they are); what the
// window's title field refuses by the keyboard is not the import's to refuse.
Result<std::string, CardProblem> importTitle(std::string_view titleUtf8) {
  std::optional<std::string> bytes = utf8ToWindows1252(titleUtf8);
  if (!bytes) {
    return CardProblem{std::nullopt,
                       "expected a title of characters the file can store (Windows-1252)"};
  }
  // The length is counted after the conversion, where each character is one byte: "ü" takes two
  // bytes in UTF-8 but counts once here.
  if (bytes->size() > kTitleLength) {
    return CardProblem{std::nullopt, "expected a title of at most 26 characters, found " +
                                         std::to_string(bytes->size())};
  }
  if (bytes->empty()) {
    return CardProblem{std::nullopt, "expected a title, found none"};
  }
  // The mark "ÿ" is byte 255 in Windows-1252, which a signed char holds as -1; the cast gives its
  // unsigned value. front() relies on the empty title having been turned away above.
  if (static_cast<std::uint8_t>(bytes->front()) == kDeletedMark) {
    return CardProblem{std::nullopt,
                       "expected a title that does not start with \"\xC3\xBF\", the mark of a "
                       "deleted card"};
  }
  return std::move(*bytes);
}

std::string shortestNumberText(double value) {
  std::array<char, 32> text{};
  const auto written = std::to_chars(text.data(), text.data() + text.size(), value);
  return std::string(text.data(), written.ptr);
}

} // namespace

std::optional<double> readDecimal(std::string_view text) {
  // from_chars takes no plus sign and no blanks, and "inf" or "nan" only as words, which the
  // first character rules out here.
  if (text.empty() || !(isDigit(text.front()) || text.front() == '-' || text.front() == '.')) {
    return std::nullopt;
  }
  double value = 0.0;
  const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be used up: "12,5" stops at the comma after 12 and is refused. "-inf"
  // passes the first-character test and is caught by isfinite.
  if (failure != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

Result<LineKind, FieldProblem> importKind(std::string_view word) {
  const LineKind kind = kindFromWord(word);
  if (kind == LineKind::None) {
    return FieldProblem("expected \"Purchase\", \"Sale\", \"Dividend/Fee\" or \"Carry-over\"");
  }
  return kind;
}

Result<std::int16_t, FieldProblem> importNumber(std::string_view text, LineKind kind) {
  if (kind == LineKind::CarryOver) {
    if (text.empty() || text == "0") {
      return std::int16_t{0};
    }
    return FieldProblem("expected 0 or nothing as the number of a carry-over line");
  }
  const std::optional<int> number = readDigits(text);
  if (!number || *number < 1 || *number > kLargestShareCount) {
    return FieldProblem("expected a whole number of shares from 1 to 32767");
  }
  return static_cast<std::int16_t>(*number);
}

Result<std::optional<Date>, FieldProblem> importDate(std::string_view text, LineKind kind) {
  if (kind == LineKind::CarryOver) {
    if (text.empty()) {
      return std::optional<Date>();
    }
    return FieldProblem("expected no date on a carry-over line");
  }
  // The fixed length and hyphen positions make the substr calls valid and refuse short forms such
  // as "2024-1-5". Whether the date exists is left to fromYmd, and each failure ends in the same
  // message.
  if (text.size() == 10 && text[4] == '-' && text[7] == '-') {
    const std::optional<int> year = readDigits(text.substr(0, 4));
    const std::optional<int> month = readDigits(text.substr(5, 2));
    const std::optional<int> day = readDigits(text.substr(8, 2));
    if (year && month && day) {
      if (const std::optional<Date> date = Date::fromYmd(*year, *month, *day)) {
        return std::optional<Date>(*date);
      }
    }
  }
  return FieldProblem("expected a date YYYY-MM-DD from 0100-01-01 to 9999-12-31");
}

Result<double, FieldProblem> importAmount(std::string_view text, LineKind kind) {
  const std::optional<double> read = readDecimal(text);
  // A text can be a finite double and still be too large for the file: 1e39 exceeds the 32-bit
  // range.
  if (!read || !std::isfinite(toSingle(*read))) {
    return FieldProblem("expected an amount with a full stop as the decimal point, within the "
                        "range of a 32-bit float");
  }
  const double amount = static_cast<double>(toSingle(*read));
  // The kind sets the sign of purchases and sales, so "250" and "-250" both give -250 for a
  // purchase. The other kinds keep the sign they were given.
  switch (kind) {
  case LineKind::Purchase:
    return -std::fabs(amount);
  case LineKind::Sale:
    return std::fabs(amount);
  case LineKind::DividendFee:
  case LineKind::CarryOver:
  case LineKind::None:
    break;
  }
  return amount;
}

Result<float, FieldProblem> importYield(std::string_view text) {
  const std::optional<double> read = readDecimal(text);
  if (!read || !std::isfinite(toSingle(*read))) {
    return FieldProblem("expected the yield in percent, a number with a full stop as the decimal "
                        "point, within the range of a 32-bit float");
  }
  return toSingle(*read);
}

// Compares magnitudes only, since a purchase's amount is negative: 100 x 12.5 matches -1250, with
// a leeway of 0.00125. With a number of 0 the product is 0, so only an amount of 0 matches.
bool averageMatches(double average, const ImportedLine& line) {
  const double product = std::fabs(average * line.number);
  const double amount = std::fabs(line.amount);
  // Eight steps of the 32-bit amount's last digit: far below the factor of ten a misread
  // separator makes, far above what the shortest decimal texts round away.
  constexpr double kTolerance = 1e-6;
  return std::fabs(product - amount) <= kTolerance * std::max(product, amount);
}

std::string averageMismatchText(double average, const ImportedLine& line) {
  return "expected number x average = lineTotal, found " + std::to_string(line.number) + " x " +
         shortestNumberText(average) + " against " + shortestNumberText(line.amount) +
         ": a spreadsheet that read the decimal point as a thousands separator changes amounts "
         "so (open the export with the full stop as the decimal sign, or export it with "
         "--regional); if the amounts were changed on purpose, empty the average column";
}

Result<Card, CardProblem> buildImportedCard(std::string_view titleUtf8,
                                            const std::vector<ImportedLine>& lines,
                                            const RegionalSettings& settings, float yieldPa) {
  Result<std::string, CardProblem> title = importTitle(titleUtf8);
  if (!title.ok()) {
    return title.error();
  }
  if (lines.size() > static_cast<std::size_t>(kMaxLines)) {
    // Positions in a CardProblem count from 0, so kMaxLines names the first line too many.
    return CardProblem{kMaxLines, "a card holds at most 18 lines"};
  }
  Card card;
  card.title = std::move(title.value());
  bool carryOverSeen = false;
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const ImportedLine& in = lines[k];
    if (in.kind == LineKind::CarryOver) {
      if (carryOverSeen) {
        return CardProblem{k, "a card holds at most one carry-over line"};
      }
      carryOverSeen = true;
    }
    // The card's lines count from 1, the vector from 0.
    CardLine& line = card.line(static_cast<int>(k) + 1);
    line.kind = in.kind;
    line.number = in.number;
    if (in.date) {
      line.day = static_cast<std::int16_t>(in.date->day());
      line.month = static_cast<std::int16_t>(in.date->month());
      line.year = static_cast<std::int16_t>(in.date->year());
    }
    line.lineTotal = in.amount;
  }
  (void)Sub_countlines(card);
  // Sorting waits until the lines have been checked, so the positions reported above refer to the
  // order of the input.
  Sub_sortlines(card, settings);
  const TotalsFindings findings = Sub_totals(card);
  if (!totalsFit(card, findings)) {
    return CardProblem{std::nullopt, findings.sharesClamped
                                         ? "the shares held must lie within -32768 to 32767"
                                         : "the card's totals must fit the file's 32-bit floats"};
  }
  // The given yield is kept only when sumanz is 0; otherwise it is replaced by 0. This must follow
  // Sub_totals and its check.
  card.yieldPa = card.sumanz != 0 ? 0.0f : yieldPa;
  // Marks the card as unsaved, so Sub_closecard asks before letting it go.
  card.changed = 1;
  return card;
}

} // namespace zarvo
