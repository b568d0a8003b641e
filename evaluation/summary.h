// The portfolio summary: one line per card of the open file, in alphabetical order.
//
// The list is the way into the cards, so it must come up at once also for a file of
// thousands of cards. It is therefore built from the head records alone: a card's title, its
// stored share count and its stored headAmount (the effective average price while shares are
// held, the final total once none are) are all a line needs, and no card's lines are read.
// The lines are collected in file order and sorted once at the end; sorting while inserting
// would make a large file quadratic.
//
// A line has fixed-width columns, because the list is shown in a fixed-pitch font: the title
// in columns 1 to 26, the share count ending in column 32, the price (or the total in
// parentheses) with its digits ending in column 44, and the card number in columns 46 to 51.
// The line is kept as Windows-1252 bytes, like the title it starts with, one byte per
// column; the copy and the printout turn it into UTF-8 text.
//
// The order of the lines is summary_sort.h's; the printout is summary_print.h's.
//
// Only the info panel, the copy and the printout load single cards, to find dates; each of
// them leaves the last card it loaded in memory, as every reader of cards does.
#pragma once

#include "card/card_totals.h"
#include "core/clock.h"
#include "core/drawing.h"
#include "core/file_format.h"
#include "core/portfolio_state.h"
#include "core/printing_surface.h"
#include "core/regional_settings.h"
#include "core/result.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zarvo {

inline constexpr std::size_t kSummaryLineWidth = 51;
// What the copy and the printout take of a line: title, shares and price, not the card number.
// Column 45 holds a complete card's closing parenthesis and is blank on a held card's line; it
// is taken on every line, so that lines of one width centre alike on paper and the columns
// line up.
inline constexpr std::size_t kSummaryCopyWidth = 45;
// The last-purchase field the copy and the printout add while the info panel is shown.
inline constexpr std::size_t kLastPurchaseFieldWidth = 14;
// Column (counted from 1) that holds the last digit of the share count; blank for a card
// whose shares are all sold.
inline constexpr std::size_t kSharesLastColumn = 32;

// The window is 8295 twips wide; the printout centres a band of that width on the page.
inline constexpr double kSummaryWindowWidth = 8295;
inline constexpr double kSummaryCaptionBandHeight = 325;

inline constexpr std::string_view kSummaryPrintFamily = "Courier New";
// The families that set the list exactly as wide as Courier New does; the first one the printer
// has is taken, without a notice.
inline constexpr std::array<std::string_view, 3> kSummaryPrintFamilies = {
    kSummaryPrintFamily, "Liberation Mono", "Cousine"};
inline constexpr std::string_view kSummaryFontMissingNotice =
    "Printer font 'Courier New' not found. Using system font.";

// The error reports of the summary window. Only the printout has one in the program's
// tradition; building the list, the info panel, opening a card and the copy read the file and
// get one of their own, because a read that fails must never go unseen.
inline constexpr std::string_view kSummaryPrintPrefix = "Sub_frmAUe!cmdDr:  Error";
inline constexpr std::string_view kSummaryCopyPrefix = "Sub_frmAUe!cmdClc:  Error";
inline constexpr std::string_view kSummaryOpenCardPrefix = "Sub_frmAUe!lstA:  Error";
inline constexpr std::string_view kBuildsummaryPrefix = "Sub_buildsummary:  Error";
inline constexpr std::string_view kCardinfoPrefix = "Sub_cardinfo:  Error";

using SummaryLineBytes = std::array<char, kSummaryLineWidth>;

// One entry of the list. The line is held in the entry itself, and the title is its first 26
// columns: a list of 100,000 cards with a string or two per entry would ask the allocator for
// as many blocks and give them all back, which costs more than making the lines.
struct SummaryEntry {
  SummaryEntry() { bytes.fill(' '); }
  // A line longer than the list's width is cut, a shorter one filled up with blanks.
  SummaryEntry(std::string_view line, std::int32_t card, std::int16_t storedShares,
               float storedHeadAmount);

  SummaryLineBytes bytes;      // the line, Windows-1252
  std::int32_t cardNumber = 0; // satz / 7 of the card
  // The stored figures the line was made of, for whoever shows them in another form.
  std::int16_t shares = 0;
  float headAmount = 0.0f;

  std::string_view line() const { return {bytes.data(), bytes.size()}; }
  // The 26 stored bytes of the title, trailing blanks included.
  std::string_view title() const { return line().substr(0, kTitleSize); }
  // Whether column 32 is not blank: the card still holds shares.
  bool holdsShares() const;

  friend bool operator==(const SummaryEntry&, const SummaryEntry&) = default;
};

// The list line of a card from its head record and card number. Each field text is cut to
// its width, keeping its leftmost characters.
std::string summaryLine(const CardHeadRecord& head, std::int32_t cardNumber,
                        const RegionalSettings& settings);

// The entries of a list counted by the first byte of their run in the list's order (see
// summary_sort.h), for each part of the list as forEachSummaryPart cuts it, and whether a title
// holds a zero byte. The sort needs both before it can place any entry; the build writes every
// entry's figures in those parts anyway and counts them on the way, so that the sort need not
// read the whole list once more for them. They hold only for the entries they were made of.
class SummaryGroupCounts {
public:
  SummaryGroupCounts() = default;
  SummaryGroupCounts(std::size_t count, unsigned parts);

  // Counts the entries from begin to end as belonging to part; each part is counted by one
  // thread at most, in pieces.
  void countPart(unsigned part, const SummaryEntry* begin, const SummaryEntry* end);

  // Whether these are the counts of count entries cut into parts parts.
  bool cover(std::size_t count, unsigned parts) const {
    return m_count == count && m_parts.size() == parts;
  }
  bool anyTitleWithZeroByte() const;
  const std::array<std::size_t, 256>& sizesOf(unsigned part) const { return m_parts[part].sizes; }

private:
  // A part of its own cache lines, since the parts are counted on threads of their own.
  struct alignas(64) Part {
    std::array<std::size_t, 256> sizes{};
    bool titleWithZeroByte = false;
  };
  std::size_t m_count = 0;
  std::vector<Part> m_parts;
};

struct Summary {
  std::vector<SummaryEntry> entries; // in list order
  // Made by buildSummaryInFileOrder for the entries in file order.
  SummaryGroupCounts groupCounts;
  std::int32_t lesatz = 0; // as read from record 1 for this build
  // The entry to select: summaryPos clamped to the list, or nothing for an empty list.
  std::optional<std::size_t> selected;

  // "Total no. of cards:" and "Highest card-no.:".
  std::size_t totalCards() const { return entries.size(); }
  std::int32_t highestCardNumber() const { return lesatz / kRecordsPerCard; }
};

// Builds the list: reads lesatz afresh from record 1 into state.lesatz, makes a line from
// every head record up to it (skipping deleted cards and head records the file does not
// wholly hold), sorts them, and moves state.summaryPos onto the last entry when the list has
// become shorter than it. The count of "Highest card-no.:" is the one just read, so that it
// never disagrees with the list beneath it. Reads nothing but head records.
// progress, where given, hears how far the build has come (0 to 1) a few times on the way: a
// list of a million cards takes a while.
using SummaryProgress = std::function<void(double)>;
Result<Summary> Sub_buildsummary(PortfolioState& state, const RegionalSettings& settings,
                                 const SummaryProgress& progress = {});
// The same list with its entries in file order and nothing selected, for a reader that goes
// through it once in the list's order (summaryOrder, summary_sort.h) and need not have it
// copied into that order; summaryPos is left as it is.
Result<Summary> buildSummaryInFileOrder(PortfolioState& state, const RegionalSettings& settings,
                                        const SummaryProgress& progress = {});

// What the info panel shows about the selected card.
struct CardInfo {
  std::int32_t presentCard = 0;
  std::string lastPurchaseDate; // UTF-8; empty for a complete card or one without a purchase
  std::string lastModified;     // UTF-8; empty without lines or when the last is a carry-over
  // The count found a kind word beyond line 18 (a damaged card); shown after a beep.
  std::optional<std::string_view> consistencyError;
};

// Loads the entry's card with every line and counts them, and leaves it loaded as the
// current card; the panel's dates come from it.
Result<CardInfo> Sub_cardinfo(PortfolioState& state, const RegionalSettings& settings,
                              const SummaryEntry& entry);

// Opening a card from the list: loads the entry's card with every line as the card window
// shows it (a card holding only its carry-over line keeps it), marks it unchanged and
// computes its totals. The caller sets summaryPos and shows the card.
Result<TotalsFindings> loadSummaryCard(PortfolioState& state, const RegionalSettings& settings,
                                       const SummaryEntry& entry);

// The date of the card's last purchase line in the short date form, loading the card, for a
// card that still holds shares; the empty text for a complete card (which is not loaded) and
// for a card without a purchase line.
Result<std::string> lastPurchaseText(PortfolioState& state, const RegionalSettings& settings,
                                     const SummaryEntry& entry);

// The text of one entry in the copy and the printout, in UTF-8: its first 45 columns and, while
// state.infoPanelShown, lastPurchaseText right-aligned in 14 columns.
Result<std::string> summaryCopyLine(PortfolioState& state, const RegionalSettings& settings,
                                    const SummaryEntry& entry);

// The clipboard text, UTF-8 with CR LF line ends: the timestamp without surrounding blanks,
// CurrentFile followed by two empty lines, then summaryCopyLine of every entry in list order.
Result<std::string> summaryClipboardText(PortfolioState& state, const RegionalSettings& settings,
                                         const std::vector<SummaryEntry>& entries,
                                         std::string_view timestamp);

// The current date and time as the summary shows them: the short date form, a blank and the
// time of day as hh:mm:ss on the 24-hour clock.
std::string summaryTimestamp(const Clock& clock, const RegionalSettings& settings);

} // namespace zarvo
