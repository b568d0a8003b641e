#include "evaluation/summary.h"

#include "core/error_report.h"
#include "core/portfolio_file.h"
#include "core/value_format.h"
#include "core/windows1252.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <span>
#include <utility>

namespace zarvo {
namespace {

constexpr std::size_t kSharesWidth = 6;
constexpr std::size_t kAmountWidth = 12;
constexpr std::size_t kCardNumberWidth = 6;
// A complete card's total takes the blank between price and card number into its field.
constexpr std::size_t kCompleteGap = 7;

constexpr double kCaptionPointSize = 8.25;
constexpr double kListPointSize = 13;

std::string leftInField(std::string_view text, std::size_t width) {
  std::string field(text.substr(0, width));
  field.resize(width, ' ');
  return field;
}

std::string rightInField(std::string_view text, std::size_t width) {
  if (text.size() >= width) {
    return std::string(text.substr(0, width));
  }
  return std::string(width - text.size(), ' ') + std::string(text);
}

// A whole number with a leading blank when it is not negative.
std::string strForm(std::int64_t value) {
  return value < 0 ? std::to_string(value) : " " + std::to_string(value);
}

// A number in the "Fixed" pattern as line bytes. The pattern's text is UTF-8; a decimal
// separator that Windows-1252 cannot hold would break the columns, so it becomes a full stop.
std::string fixedBytes(float amount, const RegionalSettings& settings) {
  const std::string text = FormatValue(static_cast<double>(amount), Pattern::Fixed, settings);
  if (std::optional<std::string> bytes = utf8ToWindows1252(text)) {
    return *bytes;
  }
  std::string ascii;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      ascii += c;
    } else if ((byte & 0xC0u) == 0xC0u) {
      ascii += '.';
    }
  }
  return ascii;
}

// The base letters of the Windows-1252 letters above 0x7F, for the order's first comparison;
// nullptr for a byte that is no letter and keeps its place by its code.
const char* baseLetters(unsigned char byte) {
  switch (byte) {
  case 0x8A: // Š
  case 0x9A: // š
    return "s";
  case 0x8C: // Œ
  case 0x9C: // œ
    return "oe";
  case 0x8E: // Ž
  case 0x9E: // ž
    return "z";
  case 0x9F: // Ÿ
  case 0xDD: // Ý
  case 0xFD: // ý
  case 0xFF: // ÿ
    return "y";
  case 0xC6: // Æ
  case 0xE6: // æ
    return "ae";
  case 0xC7: // Ç
  case 0xE7: // ç
    return "c";
  case 0xD0: // Ð
  case 0xF0: // ð
    return "d";
  case 0xD1: // Ñ
  case 0xF1: // ñ
    return "n";
  case 0xD8: // Ø
  case 0xF8: // ø
    return "o";
  case 0xDE: // Þ
  case 0xFE: // þ
    return "th";
  case 0xDF: // ß
    return "ss";
  default:
    break;
  }
  // The runs of accented vowels, upper case from 0xC0 and lower case from 0xE0.
  if (byte >= 0xC0 && byte != 0xD7 && byte != 0xF7) {
    const unsigned offset = (byte & 0x1Fu);
    if (offset <= 0x05) {
      return "a";
    }
    if (offset <= 0x0B) {
      return "e";
    }
    if (offset <= 0x0F) {
      return "i";
    }
    if (offset >= 0x12 && offset <= 0x16) {
      return "o";
    }
    if (offset >= 0x19 && offset <= 0x1C) {
      return "u";
    }
  }
  return nullptr;
}

// The title of a line as the order's first comparison sees it: letters folded to their base
// letter in lower case, trailing blanks dropped, so that a title equal but for case and
// accents compares equal.
std::string foldedTitle(std::string_view line) {
  std::string_view title = line.substr(0, std::min(line.size(), kTitleSize));
  while (!title.empty() && title.back() == ' ') {
    title.remove_suffix(1);
  }
  std::string folded;
  folded.reserve(title.size());
  for (const char c : title) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 'A' && byte <= 'Z') {
      folded += static_cast<char>(byte - 'A' + 'a');
    } else if (const char* base = baseLetters(byte)) {
      folded += base;
    } else {
      folded += c;
    }
  }
  return folded;
}

struct OrderKey {
  std::string title;     // foldedTitle
  std::string_view rest; // the columns after the title
  std::string_view line; // the whole line, for the last tie
};

OrderKey orderKey(std::string_view line) {
  return {foldedTitle(line), line.substr(std::min(line.size(), kTitleSize)), line};
}

// std::string compares its characters as unsigned bytes, so accented and other high bytes
// come after the plain ones.
bool keyBefore(const OrderKey& a, const OrderKey& b) {
  if (const int byTitle = a.title.compare(b.title); byTitle != 0) {
    return byTitle < 0;
  }
  if (const int byRest = a.rest.compare(b.rest); byRest != 0) {
    return byRest < 0;
  }
  return a.line < b.line;
}

Result<std::int32_t> readLesatz(RecordFile& file) {
  Record record{};
  Result<std::size_t> got = file.readAt(recordOffset(1), record);
  if (!got.ok()) {
    return got.error();
  }
  if (got.value() < kRecordSize) {
    return Error{kErrorDamagedFile, "the portfolio file is damaged: record 1 is missing"};
  }
  return decodeCountRecord(record).lesatz;
}

Status loadWithEveryLine(PortfolioState& state, const RegionalSettings& settings,
                         const SummaryEntry& entry) {
  state.card.satz = headRecordOfCard(entry.cardNumber);
  return Sub_readcard(state, settings, *Date::fromYmd(Date::kMinYear, 1, 1),
                      *Date::fromYmd(Date::kMaxYear, 12, 31), CarryOverRule::KeepSoleCarryOver);
}

std::string_view trimmedBlanks(std::string_view text) {
  while (!text.empty() && text.front() == ' ') {
    text.remove_prefix(1);
  }
  while (!text.empty() && text.back() == ' ') {
    text.remove_suffix(1);
  }
  return text;
}

// The first count characters of UTF-8 text, blank-padded to count characters.
std::string leftInFieldUtf8(std::string_view text, std::size_t count) {
  std::size_t end = 0;
  std::size_t characters = 0;
  while (end < text.size() && characters < count) {
    ++end;
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0u) == 0x80u) {
      ++end;
    }
    ++characters;
  }
  std::string field(text.substr(0, end));
  field.append(count - characters, ' ');
  return field;
}

// Where the next printed line goes, as the printer's current position moves: each line moves
// it down by the line's height, and the left edge is the band's.
class PrintCursor {
public:
  PrintCursor(Drawing& drawing, const PrintingSurface& surface, Font font)
      : m_drawing(drawing), m_surface(surface), m_font(std::move(font)) {
    const Extent page = surface.pageSize();
    m_left = (page.width - kSummaryWindowWidth) / 2.0;
    m_top = page.height / 20.0;
    m_bottom = page.height - m_top;
  }

  Font& font() { return m_font; }
  double left() const { return m_left; }
  double top() const { return m_top; }

  // Prints text with its top left at x in the band and y below the band's top.
  void printAt(double x, double y, std::string text) {
    const Extent size = m_surface.measureText(text, m_font);
    m_drawing.push_back(Text{{m_left + x, m_top + y}, std::move(text), m_font});
    m_y = y + size.height;
  }
  void printLeft(std::string text) { printAt(0.0, m_y, std::move(text)); }
  void printCentred(std::string text) {
    const Extent size = m_surface.measureText(text, m_font);
    breakPageBefore(size.height);
    printAt((kSummaryWindowWidth - size.width) / 2.0, m_y, std::move(text));
  }
  void printEmptyLine() { m_y += m_surface.measureText("", m_font).height; }

private:
  // A line that would reach into the bottom margin starts the next page, at the top margin.
  void breakPageBefore(double height) {
    if (m_y > 0.0 && m_top + m_y + height > m_bottom) {
      m_drawing.push_back(PageBreak{});
      m_y = 0.0;
    }
  }

  Drawing& m_drawing;
  const PrintingSurface& m_surface;
  Font m_font;
  double m_left = 0.0;
  double m_top = 0.0;
  double m_bottom = 0.0;
  double m_y = 0.0;
};

} // namespace

bool SummaryEntry::holdsShares() const {
  return line.size() >= kSharesLastColumn && line[kSharesLastColumn - 1] != ' ';
}

std::string summaryLine(const CardHeadRecord& head, std::int32_t cardNumber,
                        const RegionalSettings& settings) {
  std::string line = leftInField(head.title, kTitleSize);
  const std::string amount = fixedBytes(head.headAmount, settings);
  if (head.sumanz != 0) {
    line += rightInField(strForm(head.sumanz), kSharesWidth);
    line += rightInField(amount, kAmountWidth);
    line += ' ';
  } else {
    line.append(kCompleteGap, ' ');
    line += rightInField("(" + amount + ")", kAmountWidth);
  }
  line += rightInField(strForm(cardNumber), kCardNumberWidth);
  return line;
}

bool summaryLineBefore(std::string_view a, std::string_view b) {
  return keyBefore(orderKey(a), orderKey(b));
}

void sortSummaryEntries(std::vector<SummaryEntry>& entries) {
  // Each key is made once, not once per comparison.
  std::vector<OrderKey> keys;
  keys.reserve(entries.size());
  for (const SummaryEntry& entry : entries) {
    keys.push_back(orderKey(entry.line));
  }
  std::vector<std::size_t> order(entries.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&keys](std::size_t a, std::size_t b) { return keyBefore(keys[a], keys[b]); });
  std::vector<SummaryEntry> sorted;
  sorted.reserve(entries.size());
  for (const std::size_t index : order) {
    sorted.push_back(std::move(entries[index]));
  }
  entries = std::move(sorted);
}

Result<Summary> Sub_buildsummary(PortfolioState& state, const RegionalSettings& settings) {
  if (!state.file) {
    return Error{kErrorNoPortfolioOpen, "no portfolio file is open"};
  }
  Result<std::int32_t> lesatz = readLesatz(*state.file);
  if (!lesatz.ok()) {
    return lesatz.error();
  }
  state.lesatz = lesatz.value();

  Summary summary;
  summary.lesatz = state.lesatz;
  Status walked =
      walkCards(state, [&summary, &settings](std::int32_t satz, const CardHeadRecord& head) {
        const std::int32_t card = cardOfHeadRecord(satz);
        summary.entries.push_back(SummaryEntry{summaryLine(head, card, settings), card, head.title,
                                               head.sumanz, head.headAmount});
        return WalkStep::Continue;
      });
  if (!walked.ok()) {
    return walked.error();
  }
  sortSummaryEntries(summary.entries);

  const auto count = static_cast<int>(summary.entries.size());
  if (state.summaryPos >= count) {
    state.summaryPos = count - 1;
  }
  if (count > 0) {
    // A position before the first entry (only a damaged state has one) selects the first.
    summary.selected = static_cast<std::size_t>(std::max(state.summaryPos, 0));
  }
  return summary;
}

Result<CardInfo> Sub_cardinfo(PortfolioState& state, const RegionalSettings& settings,
                              const SummaryEntry& entry) {
  CardInfo info;
  info.presentCard = entry.cardNumber;
  Status loaded = loadWithEveryLine(state, settings, entry);
  if (!loaded.ok()) {
    return loaded.error();
  }
  Card& card = state.card;
  info.consistencyError = Sub_countlines(card);
  if (entry.holdsShares() && card.lastPurchaseDate) {
    info.lastPurchaseDate = formatShortDate(*card.lastPurchaseDate, settings);
  }
  if (card.zend >= 1) {
    const CardLine& last = card.line(card.zend);
    if (last.kind != LineKind::CarryOver) {
      info.lastModified =
          formatShortDate(MakeDate(last.day, last.month, last.year, settings), settings);
    }
  }
  return info;
}

Result<TotalsFindings> loadSummaryCard(PortfolioState& state, const RegionalSettings& settings,
                                       const SummaryEntry& entry) {
  Status loaded = loadWithEveryLine(state, settings, entry);
  if (!loaded.ok()) {
    return loaded.error();
  }
  state.card.changed = 0;
  return Sub_totals(state.card);
}

Result<std::string> lastPurchaseText(PortfolioState& state, const RegionalSettings& settings,
                                     const SummaryEntry& entry) {
  if (!entry.holdsShares()) {
    return std::string();
  }
  Status loaded = loadWithEveryLine(state, settings, entry);
  if (!loaded.ok()) {
    return loaded.error();
  }
  if (!state.card.lastPurchaseDate) {
    return std::string();
  }
  return formatShortDate(*state.card.lastPurchaseDate, settings);
}

Result<std::string> summaryCopyLine(PortfolioState& state, const RegionalSettings& settings,
                                    const SummaryEntry& entry) {
  // Cutting at 44 columns drops the card number; a complete card's total "(250.00)" ends in
  // column 45 and would lose its closing parenthesis with it.
  const std::string_view line(entry.line);
  const std::size_t width = line.size() > kSummaryCopyWidth && line[kSummaryCopyWidth] == ')'
                                ? kSummaryCopyWidth + 1
                                : kSummaryCopyWidth;
  std::string text = windows1252ToUtf8(line.substr(0, width));
  if (state.infoPanelShown) {
    Result<std::string> date = lastPurchaseText(state, settings, entry);
    if (!date.ok()) {
      return date.error();
    }
    // Dates are written in ASCII digits and separators, so bytes count as columns here.
    text += rightInField(date.value(), kLastPurchaseFieldWidth);
  }
  return text;
}

Result<std::string> summaryClipboardText(PortfolioState& state, const RegionalSettings& settings,
                                         const std::vector<SummaryEntry>& entries,
                                         std::string_view timestamp) {
  constexpr std::string_view kLineEnd = "\r\n";
  std::string text(trimmedBlanks(timestamp));
  text += kLineEnd;
  text += state.CurrentFile;
  for (int i = 0; i < 3; ++i) {
    text += kLineEnd;
  }
  for (const SummaryEntry& entry : entries) {
    Result<std::string> line = summaryCopyLine(state, settings, entry);
    if (!line.ok()) {
      return line.error();
    }
    text += line.value();
    text += kLineEnd;
  }
  return text;
}

std::string summaryTimestamp(const Clock& clock, const RegionalSettings& settings) {
  const double seconds = std::clamp(std::floor(clock.secondsOfDay()), 0.0, 86399.0);
  const int whole = static_cast<int>(seconds);
  std::array<char, 16> time{};
  std::snprintf(time.data(), time.size(), "%02d:%02d:%02d", whole / 3600, whole / 60 % 60,
                whole % 60);
  return formatShortDate(clock.today(), settings) + " " + time.data();
}

std::string summaryPrintFamily(const std::vector<std::string>& families) {
  const bool found =
      std::find(families.begin(), families.end(), kSummaryPrintFamily) != families.end();
  return found ? std::string(kSummaryPrintFamily) : std::string();
}

Result<Drawing> composeSummaryPrintout(PortfolioState& state, const RegionalSettings& settings,
                                       const std::vector<SummaryEntry>& entries,
                                       const PrintingSurface& surface, std::string_view fontFamily,
                                       std::string_view timestamp) {
  Drawing drawing;
  Font font;
  font.family = std::string(fontFamily);
  font.pointSize = kCaptionPointSize;
  PrintCursor cursor(drawing, surface, font);

  drawing.push_back(
      Rectangle{{cursor.left(), cursor.top()},
                {cursor.left() + kSummaryWindowWidth, cursor.top() + kSummaryCaptionBandHeight},
                Pen{kBlack, 2.0}});
  const Extent caption = surface.measureText(state.MainCaption, cursor.font());
  cursor.printAt((kSummaryWindowWidth - caption.width) / 2.0,
                 (kSummaryCaptionBandHeight - caption.height) / 2.0, state.MainCaption);
  cursor.printEmptyLine();

  cursor.font().pointSize = kListPointSize;
  cursor.printLeft(std::string(timestamp));
  cursor.printEmptyLine();

  cursor.font().bold = true;
  cursor.font().underline = true;
  std::string heading =
      leftInFieldUtf8(state.CurrentFile, kTitleSize) + " Shares  " + state.CurrencyUnit + "/Share ";
  if (state.infoPanelShown) {
    heading += " Last purchase";
  }
  cursor.printCentred(std::move(heading));
  cursor.printEmptyLine();
  cursor.font().underline = false;

  for (const SummaryEntry& entry : entries) {
    Result<std::string> line = summaryCopyLine(state, settings, entry);
    if (!line.ok()) {
      return line.error();
    }
    cursor.printCentred(std::move(line.value()));
  }
  return drawing;
}

Status printSummary(PortfolioState& state, const RegionalSettings& settings,
                    const std::vector<SummaryEntry>& entries, PrintingSurface& surface,
                    std::string_view timestamp, const std::function<void()>& fontMissing) {
  Status begun = surface.begin();
  if (!begun.ok()) {
    (void)surface.end();
    return begun;
  }
  std::string family = summaryPrintFamily(surface.fontFamilies());
  if (family.empty()) {
    if (fontMissing) {
      fontMissing();
    }
    // The list's columns line up only in a fixed-pitch font: the system's stands in for the
    // missing one, where the printer's proportional default would leave them ragged.
    family = surface.fixedPitchFamily();
  }
  Result<Drawing> drawing =
      composeSummaryPrintout(state, settings, entries, surface, family, timestamp);
  if (!drawing.ok()) {
    (void)surface.end();
    return drawing.error();
  }
  Status drawn = surface.draw(drawing.value());
  Status ended = surface.end();
  if (!drawn.ok()) {
    return drawn;
  }
  return ended;
}

} // namespace zarvo
