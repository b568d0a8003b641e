#include "evaluation/summary.h"

#include "card/card_view.h"
#include "core/error_report.h"
#include "core/portfolio_file.h"
#include "core/value_format.h"
#include "core/windows1252.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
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

std::string rightInField(std::string_view text, std::size_t width) {
  if (text.size() >= width) {
    return std::string(text.substr(0, width));
  }
  return std::string(width - text.size(), ' ') + std::string(text);
}

// A list line is written field by field into its columns, in place: building the list makes
// a line for every card of the file, and a string per field would cost more than reading the
// card. Each text is cut to its width, keeping its leftmost characters.
class LineColumns {
public:
  LineColumns(SummaryLineBytes& bytes, std::size_t at) : m_bytes(bytes), m_at(at) {
    std::fill(m_bytes.begin() + static_cast<std::ptrdiff_t>(at), m_bytes.end(), ' ');
  }

  void left(std::string_view text, std::size_t width) {
    const std::string_view kept = text.substr(0, width);
    std::copy(kept.begin(), kept.end(), m_bytes.begin() + static_cast<std::ptrdiff_t>(m_at));
    m_at += width;
  }
  void right(std::string_view text, std::size_t width) {
    const std::string_view kept = text.substr(0, width);
    std::copy(kept.begin(), kept.end(),
              m_bytes.begin() + static_cast<std::ptrdiff_t>(m_at + width - kept.size()));
    m_at += width;
  }
  // A whole number with a leading blank when it is not negative, as right() puts it.
  void strForm(std::int64_t value, std::size_t width) {
    std::array<char, 24> digits{};
    std::size_t length = 0;
    if (value >= 0) {
      digits[length++] = ' ';
    }
    const auto written =
        std::to_chars(digits.data() + length, digits.data() + digits.size(), value).ptr;
    right(std::string_view(digits.data(), static_cast<std::size_t>(written - digits.data())),
          width);
  }
  void blanks(std::size_t width) { m_at += width; }

private:
  SummaryLineBytes& m_bytes;
  std::size_t m_at = 0;
};

// The decimal separator of the "Fixed" pattern as line bytes, asked once per list. The
// pattern's text is UTF-8 and the separator is its only character beyond ASCII; a separator
// that Windows-1252 cannot hold would break the columns, so each of its characters becomes a
// full stop. Writing the amounts with these bytes gives the bytes of the pattern's text.
std::string fixedSeparatorBytes(const RegionalSettings& settings) {
  const std::string separator = settings.decimalSeparator();
  if (std::optional<std::string> bytes = utf8ToWindows1252(separator)) {
    return *bytes;
  }
  std::string ascii;
  for (const char c : separator) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      ascii += c;
    } else if ((byte & 0xC0u) == 0xC0u) {
      ascii += '.';
    }
  }
  return ascii;
}

// The title's columns of a line.
void writeTitle(SummaryLineBytes& bytes, std::string_view title) {
  LineColumns(bytes, 0).left(title, kTitleSize);
}

// The columns after the title, with the separator bytes given; the title is left as it is.
void writeFigures(SummaryLineBytes& bytes, std::int16_t sumanz, float headAmount,
                  std::int32_t cardNumber, std::string_view separatorBytes) {
  static_assert(kTitleSize + kSharesWidth + kAmountWidth + 1 + kCardNumberWidth ==
                kSummaryLineWidth);
  static_assert(kCompleteGap == kSharesWidth + 1);
  LineColumns line(bytes, kTitleSize);
  const std::string amount = formatDecimals(static_cast<double>(headAmount), 2, separatorBytes);
  if (sumanz != 0) {
    line.strForm(sumanz, kSharesWidth);
    line.right(amount, kAmountWidth);
    line.blanks(1);
  } else {
    line.blanks(kCompleteGap);
    std::string total; // short enough to stay inside the string for every usual amount
    total.reserve(amount.size() + 2);
    total += '(';
    total += amount;
    total += ')';
    line.right(total, kAmountWidth);
  }
  line.strForm(cardNumber, kCardNumberWidth);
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

// What each byte of a title folds to: its lower-case base letter or letters, or itself.
struct Folding {
  std::array<char, 2> bytes;
  std::uint8_t count;
};

std::array<Folding, 256> makeFoldingTable() {
  std::array<Folding, 256> table{};
  for (unsigned value = 0; value < 256; ++value) {
    const auto byte = static_cast<unsigned char>(value);
    Folding& folding = table[value];
    if (byte >= 'A' && byte <= 'Z') {
      folding = {{static_cast<char>(byte - 'A' + 'a'), '\0'}, 1};
    } else if (const char* base = baseLetters(byte)) {
      const std::string_view letters(base);
      folding = {{letters[0], letters.size() > 1 ? letters[1] : '\0'},
                 static_cast<std::uint8_t>(letters.size())};
    } else {
      folding = {{static_cast<char>(byte), '\0'}, 1};
    }
  }
  return table;
}

// The title of a line as the order's first comparison sees it: letters folded to their base
// letter in lower case, trailing blanks dropped, so that a title equal but for case and
// accents compares equal. Each folded byte goes to put.
template <class Put> void foldTitle(std::string_view line, Put&& put) {
  static const std::array<Folding, 256> kFolding = makeFoldingTable();
  std::string_view title = line.substr(0, std::min(line.size(), kTitleSize));
  while (!title.empty() && title.back() == ' ') {
    title.remove_suffix(1);
  }
  for (const char c : title) {
    const Folding& folding = kFolding[static_cast<unsigned char>(c)];
    put(folding.bytes[0]);
    if (folding.count > 1) {
      put(folding.bytes[1]);
    }
  }
}

std::string foldedTitle(std::string_view line) {
  std::string folded;
  folded.reserve(kTitleSize);
  foldTitle(line, [&folded](char c) { folded += c; });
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

// The order of lines of the list's width as one run of bytes per line, compared with memcmp,
// so that sorting a file of 100,000 cards costs a fraction of reading its head records: the
// folded title, a zero byte and the columns after the title, zero bytes after that. Comparing
// two runs gives keyBefore's first two answers as long as no title holds a zero byte (only a
// damaged file has one; such a list is sorted by keyBefore itself): where one folded title is
// the start of the other, its zero byte comes before any byte of the longer one, and where the
// titles are equal, the columns after them stand at the same place in both runs. Runs that
// are equal (only lines of one card number can be) go by their lines, then by their places.
constexpr std::size_t kFoldedTitleRoom = 2 * kTitleSize; // every byte folds to at most two
constexpr std::size_t kRestSize = kSummaryLineWidth - kTitleSize;
constexpr std::size_t kSortKeySize = kFoldedTitleRoom + 1 + kRestSize;
using SortKey = std::array<std::uint8_t, kSortKeySize>;

// foldTitle written for a line of the list's width and without a branch per byte: each byte
// writes both bytes of its folding and moves on by as many as it has, so the next byte (or the
// zero after the title) overwrites a second byte that is not one.
void makeSortKey(SortKey& key, std::string_view line) {
  static const std::array<Folding, 256> kFolding = makeFoldingTable();
  std::size_t length = kTitleSize;
  while (length > 0 && line[length - 1] == ' ') {
    --length;
  }
  std::size_t at = 0;
  for (std::size_t i = 0; i < length; ++i) {
    const Folding& folding = kFolding[static_cast<unsigned char>(line[i])];
    key[at] = static_cast<std::uint8_t>(folding.bytes[0]);
    key[at + 1] = static_cast<std::uint8_t>(folding.bytes[1]);
    at += folding.count;
  }
  key[at++] = 0;
  std::memcpy(key.data() + at, line.data() + kTitleSize, kRestSize);
  at += kRestSize;
  std::fill(key.begin() + static_cast<std::ptrdiff_t>(at), key.end(), std::uint8_t{0});
}

bool titleHoldsZeroByte(const SummaryEntry& entry) {
  return entry.title().find('\0') != std::string_view::npos;
}

// What the sort moves about: the first 32 bytes of the run as numbers that order as the bytes
// do, and the entry's place. The lead decides nearly every comparison (in a generated list of
// 100,000 cards, 3,000 of 1.9 million); the rest of the run is made again from the two lines
// when it does not, which costs less than keeping the rest of every run in memory of its own.
struct SortItem {
  std::array<std::uint64_t, 4> lead;
  std::uint32_t index;
};
constexpr std::size_t kSortLeadSize = sizeof(SortItem::lead);

// Eight bytes of the run as a number that orders as they do: the first byte the highest.
std::uint64_t bigEndianWord(const std::uint8_t* bytes) {
  std::uint64_t word = 0;
  std::memcpy(&word, bytes, sizeof word);
  if constexpr (std::endian::native == std::endian::little) {
    // The shifts of a byte swap, which the compiler makes one instruction.
    word = ((word & 0x00FF00FF00FF00FFull) << 8) | ((word >> 8) & 0x00FF00FF00FF00FFull);
    word = ((word & 0x0000FFFF0000FFFFull) << 16) | ((word >> 16) & 0x0000FFFF0000FFFFull);
    word = (word << 32) | (word >> 32);
  }
  return word;
}

// Filled in place: a SortItem built apart and copied in goes through memory in pieces that
// the processor cannot pass on quickly, at a cost that shows in a list of 100,000 lines.
void fillSortItem(SortItem& item, const SortKey& key, std::uint32_t index) {
  for (std::size_t word = 0; word < item.lead.size(); ++word) {
    item.lead[word] = bigEndianWord(key.data() + word * 8);
  }
  item.index = index;
}

// The order of two lines whose runs begin alike: the rest of the runs, then the lines.
bool tiedLeadBefore(std::string_view a, std::string_view b) {
  SortKey keyA;
  SortKey keyB;
  makeSortKey(keyA, a);
  makeSortKey(keyB, b);
  if (const int byRun = std::memcmp(keyA.data() + kSortLeadSize, keyB.data() + kSortLeadSize,
                                    kSortKeySize - kSortLeadSize);
      byRun != 0) {
    return byRun < 0;
  }
  return a < b;
}

void sortListLines(std::vector<SummaryEntry>& entries) {
  // Written in full before it is read, so it is not cleared first: the lists of a large file
  // are megabytes, and each one is fresh memory the system must supply.
  const std::size_t count = entries.size();
  const std::unique_ptr<SortItem[]> items = std::make_unique_for_overwrite<SortItem[]>(count);
  SortKey key;
  for (std::size_t i = 0; i < count; ++i) {
    makeSortKey(key, entries[i].line());
    fillSortItem(items[i], key, static_cast<std::uint32_t>(i));
  }
  std::sort(items.get(), items.get() + count, [&entries](const SortItem& a, const SortItem& b) {
    for (std::size_t word = 0; word < a.lead.size(); ++word) {
      if (a.lead[word] != b.lead[word]) {
        return a.lead[word] < b.lead[word];
      }
    }
    const std::string_view lineA = entries[a.index].line();
    const std::string_view lineB = entries[b.index].line();
    if (lineA == lineB) {
      return a.index < b.index;
    }
    return tiedLeadBefore(lineA, lineB);
  });
  // The entries go to their places along the cycles of the order, without a second list of
  // them: place p takes the entry items[p] names. A second list of 100,000 entries would be
  // megabytes more of fresh memory, which costs more than the waits of following the cycles.
  for (std::size_t start = 0; start < count; ++start) {
    if (items[start].index == start) {
      continue;
    }
    const SummaryEntry moving = entries[start];
    std::size_t place = start;
    for (;;) {
      const std::size_t from = items[place].index;
      items[place].index = static_cast<std::uint32_t>(place);
      if (from == start) {
        entries[place] = moving;
        break;
      }
      entries[place] = entries[from];
      place = from;
    }
  }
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
  return readCardAsShown(state, settings);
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

  // The heading line, with the font it is printed in: every continuation page starts with it
  // again, below its page number, so that a page taken on its own still says what its columns
  // are.
  void printHeading(std::string heading) {
    m_heading = heading;
    m_headingFont = m_font;
    printCentred(std::move(heading));
  }

private:
  // A line that would reach into the bottom margin starts the next page, at the top margin.
  void breakPageBefore(double height) {
    if (m_y > 0.0 && m_top + m_y + height > m_bottom) {
      m_drawing.push_back(PageBreak{});
      m_y = 0.0;
      ++m_page;
      startContinuationPage();
    }
  }

  void startContinuationPage() {
    const Font body = m_font;
    m_font.bold = false;
    m_font.underline = false;
    std::string number = "- " + std::to_string(m_page) + " -";
    const Extent size = m_surface.measureText(number, m_font);
    printAt((kSummaryWindowWidth - size.width) / 2.0, m_y, std::move(number));
    printEmptyLine();
    if (!m_heading.empty()) {
      m_font = m_headingFont;
      const Extent heading = m_surface.measureText(m_heading, m_font);
      printAt((kSummaryWindowWidth - heading.width) / 2.0, m_y, m_heading);
      printEmptyLine();
    }
    m_font = body;
  }

  Drawing& m_drawing;
  const PrintingSurface& m_surface;
  Font m_font;
  double m_left = 0.0;
  double m_top = 0.0;
  double m_bottom = 0.0;
  double m_y = 0.0;
  int m_page = 1;
  std::string m_heading;
  Font m_headingFont;
};

} // namespace

SummaryEntry::SummaryEntry(std::string_view line, std::int32_t card, std::int16_t storedShares,
                           float storedHeadAmount)
    : cardNumber(card), shares(storedShares), headAmount(storedHeadAmount) {
  bytes.fill(' ');
  const std::string_view kept = line.substr(0, bytes.size());
  std::copy(kept.begin(), kept.end(), bytes.begin());
}

bool SummaryEntry::holdsShares() const {
  return bytes[kSharesLastColumn - 1] != ' ';
}

std::string summaryLine(const CardHeadRecord& head, std::int32_t cardNumber,
                        const RegionalSettings& settings) {
  SummaryLineBytes bytes;
  writeTitle(bytes, head.title);
  writeFigures(bytes, head.sumanz, head.headAmount, cardNumber, fixedSeparatorBytes(settings));
  return std::string(bytes.data(), bytes.size());
}

bool summaryLineBefore(std::string_view a, std::string_view b) {
  return keyBefore(orderKey(a), orderKey(b));
}

void sortSummaryEntries(std::vector<SummaryEntry>& entries) {
  if (std::none_of(entries.begin(), entries.end(), titleHoldsZeroByte)) {
    sortListLines(entries);
    return;
  }
  // Each key is made once, not once per comparison.
  std::vector<OrderKey> keys;
  keys.reserve(entries.size());
  for (const SummaryEntry& entry : entries) {
    keys.push_back(orderKey(entry.line()));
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
  if (state.lesatz > 0) {
    Result<std::int64_t> length = state.file->length();
    if (length.ok()) {
      const std::int64_t positions = std::min<std::int64_t>(
          state.lesatz / kRecordsPerCard,
          length.value() / static_cast<std::int64_t>(kRecordSize * kRecordsPerCard));
      summary.entries.reserve(static_cast<std::size_t>(std::max<std::int64_t>(positions, 0)));
    }
  }
  // The head records are read first and the lines made afterwards in one go: the line making
  // and the sort then run without a system call between every two lines, which would push
  // their data out of the processor's caches each time.
  Status walked = walkCards(state, [&summary](std::int32_t satz, const CardHeadRecord& head) {
    SummaryEntry& entry = summary.entries.emplace_back();
    writeTitle(entry.bytes, head.title);
    entry.cardNumber = cardOfHeadRecord(satz);
    entry.shares = head.sumanz;
    entry.headAmount = head.headAmount;
    return WalkStep::Continue;
  });
  if (!walked.ok()) {
    return walked.error();
  }
  const std::string separator = fixedSeparatorBytes(settings);
  for (SummaryEntry& entry : summary.entries) {
    writeFigures(entry.bytes, entry.shares, entry.headAmount, entry.cardNumber, separator);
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
  state.card.satz = headRecordOfCard(entry.cardNumber);
  return loadCardAsShown(state, settings);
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
  std::string text = windows1252ToUtf8(entry.line().substr(0, kSummaryCopyWidth));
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
  for (std::string_view wanted : kSummaryPrintFamilies) {
    if (std::find(families.begin(), families.end(), wanted) != families.end()) {
      return std::string(wanted);
    }
  }
  return std::string();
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
  cursor.printHeading(std::move(heading));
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
  std::string family = summaryPrintFamily(surface.fontFamilies());
  if (family.empty()) {
    if (fontMissing) {
      fontMissing();
    }
    // The list's columns line up only in a fixed-pitch font: the system's stands in for the
    // missing one, where the printer's proportional default would leave them ragged.
    family = surface.fixedPitchFamily();
  }
  Status begun = surface.begin();
  if (!begun.ok()) {
    (void)surface.end();
    return begun;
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
