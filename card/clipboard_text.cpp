#include "card/clipboard_text.h"

#include <cmath>
#include <cstdint>
#include <optional>
#include <utility>

#include "card/line_editing.h"
#include "core/date_parser.h"
#include "core/error_report.h"
#include "core/number_reading.h"
#include "core/value_format.h"
#include "core/windows1252.h"

namespace zarvo {
namespace {

constexpr char kTab = '\t';
constexpr char kCr = '\r';
constexpr char kLf = '\n';
constexpr std::string_view kLineEnd = "\r\n";

constexpr int kLargestShareCount = 32767;

void appendLine(std::string& text, const CardLine& line, const RegionalSettings& settings) {
  text += kindWord(line.kind);
  if (line.kind == LineKind::CarryOver) {
    text += "\t\t\t\t";
  } else {
    text += kTab;
    text += formatGeneral(line.number, settings);
    text += kTab;
    text += formatShortDate(MakeDate(line.day, line.month, line.year, settings), settings);
    text += kTab;
    text += FormatValue(line.average, Pattern::Thousandths, settings);
    text += kTab;
  }
  text += formatGeneral(line.lineTotal, settings);
  text += kLineEnd;
}

// The length of the UTF-8 sequence starting at pos, or 1 where no well-formed sequence
// starts, so that a stray byte counts as one character of its own.
std::size_t sequenceLength(std::string_view text, std::size_t pos) {
  const auto lead = static_cast<unsigned char>(text[pos]);
  std::size_t length = 1;
  if ((lead & 0xE0) == 0xC0) {
    length = 2;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
  }
  if (pos + length > text.size()) {
    return 1;
  }
  for (std::size_t k = 1; k < length; ++k) {
    if ((static_cast<unsigned char>(text[pos + k]) & 0xC0) != 0x80) {
      return 1;
    }
  }
  return length;
}

// The first kTitleLength characters of UTF-8 text as Windows-1252 bytes, "?" for each
// character (or malformed byte) that has no byte there.
std::string titleBytes(std::string_view text) {
  std::string title;
  std::size_t pos = 0;
  while (pos < text.size() && title.size() < kTitleLength) {
    const std::size_t length = sequenceLength(text, pos);
    const std::optional<std::string> byte = utf8ToWindows1252(text.substr(pos, length));
    title += byte && byte->size() == 1 ? *byte : std::string("?");
    pos += length;
  }
  // Cut to its width, a title row of several cells can end inside the TABs between them,
  // which are no more part of the title than the empty cells at its end.
  while (!title.empty() && title.back() == kTab) {
    title.pop_back();
  }
  return title;
}

// A title row as spreadsheets write it carries the empty cells of the other columns.
std::string_view withoutTrailingTabs(std::string_view text) {
  while (!text.empty() && text.back() == kTab) {
    text.remove_suffix(1);
  }
  return text;
}

std::string_view withoutClosingCr(std::string_view text) {
  if (!text.empty() && text.back() == kCr) {
    text.remove_suffix(1);
  }
  return text;
}

// Rounded to the nearest whole number, a half to the even neighbour, as a conversion to a
// whole number does.
double roundHalfToEven(double value) {
  const double below = std::floor(value);
  const double fraction = value - below;
  if (fraction > 0.5) {
    return below + 1.0;
  }
  if (fraction < 0.5) {
    return below;
  }
  return std::fmod(below, 2.0) == 0.0 ? below : below + 1.0;
}

Error overflow() {
  return Error{kErrorOverflow, std::string(kOverflowText)};
}

bool fitsSingle(double value) {
  return std::isfinite(toSingle(value));
}

// The text being read, and the position of the next field.
class FieldReader {
public:
  explicit FieldReader(std::string_view text) : m_text(text) {}

  // The characters up to the next separator, the position moved past it; nothing when the
  // text ends before one.
  std::optional<std::string_view> field(char separator) {
    const std::size_t end = m_text.find(separator, m_pos);
    if (end == std::string_view::npos) {
      return std::nullopt;
    }
    const std::string_view content = m_text.substr(m_pos, end - m_pos);
    m_pos = end + 1;
    return content;
  }
  bool atEnd() const { return m_pos >= m_text.size(); }

private:
  std::string_view m_text;
  std::size_t m_pos = 0;
};

// How reading one line ended.
enum class LineRead {
  Taken,        // the line is on the card
  EndOfData,    // an empty kind field: the text holds no more lines
  Incompatible, // the line does not fit the format
  Failed,       // a figure the card cannot hold
};

struct LineResult {
  LineRead read = LineRead::Taken;
  Error failure; // Failed only
};

LineResult incompatible() {
  return {LineRead::Incompatible, {}};
}
LineResult failed(Error error) {
  return {LineRead::Failed, std::move(error)};
}

LineResult readLine(FieldReader& reader, int i, CardLine& line, const RegionalSettings& settings) {
  const std::string decimal = settings.decimalSeparator();

  const std::optional<std::string_view> kindField = reader.field(kTab);
  if (!kindField) {
    return incompatible();
  }
  if (kindField->empty() || *kindField == " ") {
    return {LineRead::EndOfData, {}};
  }
  const LineKind kind = kindFromWord(*kindField);
  if (kind == LineKind::None || (kind == LineKind::CarryOver && i != 1)) {
    return incompatible();
  }
  line.kind = kind;

  const std::optional<std::string_view> numberField = reader.field(kTab);
  if (!numberField) {
    return incompatible();
  }
  const double number = roundHalfToEven(std::fabs(readLeadingNumber(*numberField, decimal)));
  if (!(number <= kLargestShareCount)) {
    return failed(overflow());
  }
  line.number = static_cast<std::int16_t>(number);
  if (kind == LineKind::CarryOver) {
    line.number = 0;
  } else if (line.number == 0) {
    return incompatible();
  }

  const std::optional<std::string_view> dateField = reader.field(kTab);
  if (!dateField) {
    return incompatible();
  }
  if (kind != LineKind::CarryOver) {
    const std::optional<Date> date = parseDate(*dateField, settings);
    if (!date) {
      return incompatible();
    }
    line.day = static_cast<std::int16_t>(date->day());
    line.month = static_cast<std::int16_t>(date->month());
    line.year = static_cast<std::int16_t>(date->year());
  }

  if (!reader.field(kTab)) { // the average: written for information, never read
    return incompatible();
  }

  const std::optional<std::string_view> amountField = reader.field(kLf);
  if (!amountField) {
    return incompatible();
  }
  const double amount = readLeadingNumber(withoutClosingCr(*amountField), decimal);
  if (!fitsSingle(amount)) {
    return failed(overflow());
  }
  switch (kind) {
  case LineKind::Purchase:
    line.lineTotal = -std::fabs(amount);
    break;
  case LineKind::Sale:
    line.lineTotal = std::fabs(amount);
    break;
  case LineKind::DividendFee:
  case LineKind::CarryOver:
  case LineKind::None:
    line.lineTotal = amount;
    break;
  }
  return {LineRead::Taken, {}};
}

// Whether every figure the totals stored fits its field: the share count its 16 bits, the
// sums their 32-bit floats.
bool totalsFit(const Card& card, const TotalsFindings& findings) {
  return !findings.sharesClamped && std::isfinite(card.sumCarry) &&
         std::isfinite(card.sumPurchases) && std::isfinite(card.sumSales) &&
         std::isfinite(card.sumDividends) && std::isfinite(card.cardTotal) &&
         std::isfinite(card.effAvgPrice);
}

PasteOutcome failedPaste(Card& card, Error error) {
  Sub_clearcard(card);
  PasteOutcome outcome;
  outcome.end = PasteEnd::Failed;
  outcome.notices.push_back(
      {PasteNoticeKind::ErrorReport, errorReportText(kClipbpastePrefix, error)});
  outcome.failure = std::move(error);
  return outcome;
}

} // namespace

std::string Sub_clipbcopy(const Card& card, const RegionalSettings& settings) {
  std::string text = windows1252ToUtf8(card.title);
  text += kLineEnd;
  for (int i = 1; i <= card.zend; ++i) {
    appendLine(text, card.line(i), settings);
  }
  return text;
}

std::string Sub_clipbcopy(const PortfolioState& state, const RegionalSettings& settings) {
  return Sub_clipbcopy(state.card, settings);
}

void Sub_clearcard(Card& card) {
  card = Card{};
  (void)Sub_totals(card);
}

std::string incompatibilityMessage(int line) {
  return "Not all clipboard data is pasted, due to an incompatibility with the Zarvo-format in "
         "line" +
         strForm(line) + ".";
}

PasteOutcome Sub_clipbpaste(Card& card, std::string_view text, const RegionalSettings& settings) {
  Sub_clearcard(card);
  PasteOutcome outcome;
  const auto markIncompatible = [&](int line) {
    outcome.end = PasteEnd::PartlyPasted;
    outcome.incompatibleLine = line;
    outcome.notices.push_back({PasteNoticeKind::Refusal, incompatibilityMessage(line)});
  };

  FieldReader reader(text);
  if (const std::optional<std::string_view> titleLine = reader.field(kLf)) {
    card.title = titleBytes(withoutTrailingTabs(withoutClosingCr(*titleLine)));
    for (int i = 1; i <= kMaxLines && !reader.atEnd(); ++i) {
      CardLine& line = card.line(i);
      const LineResult result = readLine(reader, i, line, settings);
      switch (result.read) {
      case LineRead::Taken:
        continue;
      case LineRead::EndOfData:
        break;
      case LineRead::Incompatible:
        line = CardLine{};
        markIncompatible(i);
        break;
      case LineRead::Failed:
        return failedPaste(card, result.failure);
      }
      break;
    }
  } else {
    card.title = titleBytes(withoutTrailingTabs(text));
    markIncompatible(0);
  }

  (void)Sub_countlines(card);
  Sub_sortlines(card, settings);
  const TotalsFindings findings = Sub_totals(card);
  if (!totalsFit(card, findings)) {
    return failedPaste(card, overflow());
  }
  card.changed = 1;
  return outcome;
}

PasteOutcome Sub_clipbpaste(PortfolioState& state, std::string_view text,
                            const RegionalSettings& settings) {
  return Sub_clipbpaste(state.card, text, settings);
}

} // namespace zarvo
