#include "evaluation/summary.h"
#include "evaluation/summary_sort.h"
#include "evaluation/summary_threads.h"

#include "card/card_view.h"
#include "core/display_columns.h"
#include "core/error_report.h"
#include "core/format_decimals.h"
#include "core/portfolio_file.h"
#include "core/value_format.h"
#include "core/windows1252.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

namespace zarvo {
namespace {

constexpr std::size_t kSharesWidth = 6;
constexpr std::size_t kAmountWidth = 12;
constexpr std::size_t kCardNumberWidth = 6;
// A complete card's total takes the blank between price and card number into its field.
constexpr std::size_t kCompleteGap = 7;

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

// The digits of value written backwards, ending just before end; gives where they start.
char* digitsBefore(char* end, std::uint32_t value) {
  do {
    *--end = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  return end;
}

// The columns after the title for the common lines, as writeFigures' general path makes them:
// the amount's text of at most 10 bytes (so that it fits whole, in parentheses too) and a card
// number that is not negative. The fields are put together in blanks and copied in one go, the
// amount by a copy of fixed size that takes blanks along. Gives false, having written nothing,
// for any other line.
bool writeCommonFigures(SummaryLineBytes& bytes, std::int16_t sumanz, float headAmount,
                        std::int32_t cardNumber, std::string_view separatorBytes) {
  constexpr std::size_t kFiguresSize = kSummaryLineWidth - kTitleSize;
  constexpr std::size_t kAmountEnd = kSharesWidth + kAmountWidth; // just after the digits
  constexpr std::size_t kLongestAmount = kAmountWidth - 2;
  constexpr std::size_t kLead = 16; // blanks before the amount, more than it is ever away
  static_assert(kLongestAmount <= kLead && kAmountEnd >= kLead);
  if (cardNumber < 0) {
    return false;
  }
  std::array<char, kLead + kSmallDecimalsRoom> amount;
  std::memset(amount.data(), ' ', kLead);
  const char* end =
      writeSmallDecimals(amount.data() + kLead, static_cast<double>(headAmount), 2, separatorBytes);
  if (end == nullptr) {
    return false;
  }
  const auto length = static_cast<std::size_t>(end - (amount.data() + kLead));
  if (length > kLongestAmount) {
    return false;
  }
  std::array<char, kFiguresSize> figures;
  figures.fill(' ');
  // The amount's digits end in the same column on a held and on a complete card.
  std::memcpy(figures.data() + kAmountEnd - kLead, amount.data() + length, kLead);
  if (sumanz != 0) {
    const auto magnitude = static_cast<std::uint32_t>(sumanz < 0 ? -sumanz : sumanz);
    char* const start = digitsBefore(figures.data() + kSharesWidth, magnitude);
    if (sumanz < 0) {
      start[-1] = '-';
    }
  } else {
    figures[kAmountEnd - length - 1] = '(';
    figures[kAmountEnd] = ')';
  }
  // The card number after its blank; one of six digits or more keeps its first five.
  std::array<char, 10> card;
  const char* const cardStart =
      digitsBefore(card.data() + card.size(), static_cast<std::uint32_t>(cardNumber));
  const auto cardDigits = static_cast<std::size_t>(card.data() + card.size() - cardStart);
  constexpr std::size_t kCardDigitsKept = kCardNumberWidth - 1;
  const std::size_t kept = std::min(cardDigits, kCardDigitsKept);
  for (std::size_t i = 0; i < kept; ++i) {
    figures[kFiguresSize - kept + i] = cardStart[i];
  }
  std::memcpy(bytes.data() + kTitleSize, figures.data(), kFiguresSize);
  return true;
}

// The columns after the title, with the separator bytes given; the title is left as it is.
void writeFigures(SummaryLineBytes& bytes, std::int16_t sumanz, float headAmount,
                  std::int32_t cardNumber, std::string_view separatorBytes) {
  if (writeCommonFigures(bytes, sumanz, headAmount, cardNumber, separatorBytes)) {
    return;
  }
  static_assert(kTitleSize + kSharesWidth + kAmountWidth + 1 + kCardNumberWidth ==
                kSummaryLineWidth);
  static_assert(kCompleteGap == kSharesWidth + 1);
  LineColumns line(bytes, kTitleSize);
  // The amount, in parentheses for a complete card, is written into a buffer of its own; only
  // a value beyond the common ones (formatDecimals' general path) makes a string.
  std::array<char, kSmallDecimalsRoom + 2> buffer;
  char* const start = buffer.data() + 1;
  std::string general;
  std::string_view amount;
  if (const char* end =
          writeSmallDecimals(start, static_cast<double>(headAmount), 2, separatorBytes)) {
    amount = std::string_view(start, static_cast<std::size_t>(end - start));
  } else {
    general = formatDecimals(static_cast<double>(headAmount), 2, separatorBytes);
    amount = general;
  }
  if (sumanz != 0) {
    line.strForm(sumanz, kSharesWidth);
    line.right(amount, kAmountWidth);
    line.blanks(1);
  } else {
    line.blanks(kCompleteGap);
    if (general.empty()) {
      buffer[0] = '(';
      buffer[amount.size() + 1] = ')';
      line.right(std::string_view(buffer.data(), amount.size() + 2), kAmountWidth);
    } else {
      line.right("(" + general + ")", kAmountWidth);
    }
  }
  line.strForm(cardNumber, kCardNumberWidth);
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

// The shares of the build's time in a large list: reading the head records, then making the
// lines, then the sort and the list in its order.
constexpr double kProgressAfterReading = 0.5;
constexpr double kProgressAfterLines = 0.6;
// How many positions are read between two reports of progress.
constexpr std::int32_t kPositionsPerReport = 65536;

Result<Summary> buildSummaryInFileOrder(PortfolioState& state, const RegionalSettings& settings,
                                        const SummaryProgress& progress) {
  if (!state.file) {
    return noPortfolioOpen();
  }
  const Result<CountRecord> record1 = readCountRecord(*state.file);
  if (!record1.ok()) {
    return record1.error();
  }
  state.lesatz = record1.value().lesatz;

  Summary summary;
  summary.lesatz = state.lesatz;
  std::int64_t lastPosition = 0;
  if (state.lesatz > 0) {
    const Result<std::int64_t> last = lastWalkPosition(state);
    if (last.ok()) {
      lastPosition = last.value();
      const std::int64_t positions = last.value() / kRecordsPerCard;
      summary.entries.reserve(static_cast<std::size_t>(std::max<std::int64_t>(positions, 0)));
    }
  }
  std::int32_t nextReport = kPositionsPerReport * kRecordsPerCard;
  // The memory reserved for a large list's entries is made ready by a helper while the walk
  // reads.
  std::optional<SummaryMemoryAhead> ahead;
  if (summaryThreadsFor(summary.entries.capacity()) > 1) {
    // The reserved memory holds no entry yet; the helper writes only bytes the walk's entries
    // will overwrite.
    ahead.emplace(reinterpret_cast<char*>(summary.entries.data()),
                  summary.entries.capacity() * sizeof(SummaryEntry));
  }
  // The head records are read first and the lines made afterwards in one go: the line making
  // and the sort then run without a system call between every two lines, which would push
  // their data out of the processor's caches each time.
  Status walked = walkCards(state, [&](std::int32_t satz, const CardHeadRecord& head) {
    if (progress && satz >= nextReport && lastPosition > 0) {
      progress(kProgressAfterReading * static_cast<double>(satz) /
               static_cast<double>(lastPosition));
      nextReport = satz + kPositionsPerReport * kRecordsPerCard;
    }
    if (ahead) {
      if (summary.entries.size() == summary.entries.capacity()) {
        // The file has grown since the count was read: the entries are about to move, so the
        // helper ends first, never to touch the memory they leave.
        ahead.reset();
      } else {
        ahead->beforeWriting((summary.entries.size() + 1) * sizeof(SummaryEntry));
      }
    }
    SummaryEntry& entry = summary.entries.emplace_back();
    // A decoded title has all its 26 bytes: copied as one block, the rest of the line being
    // blank until its figures are written.
    if (head.title.size() == kTitleSize) {
      std::memcpy(entry.bytes.data(), head.title.data(), kTitleSize);
    } else {
      writeTitle(entry.bytes, head.title);
    }
    entry.cardNumber = cardOfHeadRecord(satz);
    entry.shares = head.sumanz;
    entry.headAmount = head.headAmount;
    return WalkStep::Continue;
  });
  ahead.reset();
  if (!walked.ok()) {
    return walked.error();
  }
  if (progress) {
    progress(kProgressAfterReading);
  }
  // Each line's figures depend on its entry alone, so a large list has them written by
  // several threads, each in a part of the list.
  // The same parts count the entries for the sort, a few at a time while they are at hand.
  const std::string separator = fixedSeparatorBytes(settings);
  std::vector<SummaryEntry>& entries = summary.entries;
  const unsigned parts = summaryThreadsFor(entries.size());
  summary.groupCounts = SummaryGroupCounts(entries.size(), parts);
  SummaryGroupCounts& counts = summary.groupCounts;
  forEachSummaryPart(
      entries.size(), parts,
      [&entries, &separator, &counts](unsigned part, std::size_t begin, std::size_t end) {
        constexpr std::size_t kCountedTogether = 256;
        for (std::size_t piece = begin; piece < end; piece += kCountedTogether) {
          const std::size_t pieceEnd = std::min(end, piece + kCountedTogether);
          for (std::size_t i = piece; i < pieceEnd; ++i) {
            SummaryEntry& entry = entries[i];
            writeFigures(entry.bytes, entry.shares, entry.headAmount, entry.cardNumber, separator);
          }
          counts.countPart(part, entries.data() + piece, entries.data() + pieceEnd);
        }
      });
  return summary;
}

Result<Summary> Sub_buildsummary(PortfolioState& state, const RegionalSettings& settings,
                                 const SummaryProgress& progress) {
  Result<Summary> built = buildSummaryInFileOrder(state, settings, progress);
  if (!built.ok()) {
    return built;
  }
  Summary summary = std::move(built.value());
  if (progress) {
    progress(kProgressAfterLines);
  }
  sortSummaryEntries(summary.entries, &summary.groupCounts);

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
    // By columns, not bytes: a Bulgarian date ends in a Cyrillic letter, an Arabic one holds
    // direction marks, and it is isolated so that a right-to-left date stays whole beside the
    // figures.
    text += fitToColumns(isolatedForLine(date.value()), kLastPurchaseFieldWidth, Alignment::Right);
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
  return isolatedForLine(formatShortDate(clock.today(), settings)) + " " + time.data();
}

} // namespace zarvo
