// What the card window shows for the loaded card, as texts and flags.
//
// Sub_showcard turns the card and its totals into every text the card window writes on each
// display: the head row, the five cells of the 18 line rows, the 21 cells of the TOTALS area
// (with the yield rows), and the captions and availability of the card commands, including
// the items of the "Com&bine 2 lines" submenu. The window only copies these into its labels
// and menu items, and zrvtool prints the same texts, so the two can never disagree about what
// a card looks like.
//
// It uses the totals as they stand: callers run Sub_totals first whenever lines changed.
//
// Texts are UTF-8 except the title, which stays in the stored Windows-1252 bytes; the window
// decodes it at its edge like every title. Doubling "&" in the bytes is safe because the
// ampersand is the same single byte in both encodings.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "card/card_totals.h"
#include "core/card.h"
#include "core/date_maker.h"
#include "core/portfolio_state.h"
#include "core/regional_settings.h"
#include "core/result.h"

namespace zarvo {

// core/stored_card.h, kept out of this header: its member slots is a keyword of Qt code that
// includes the card view.
struct StoredCard;
struct SlotPeriod;

inline constexpr int kTotalsCells = 21;

// The cells of one line row, named after the window's cell arrays.
struct CardRowCells {
  std::string lblVg; // "Particulars": the kind word
  std::string lblAn; // "Number": the number of shares
  std::string lblDa; // "Date": the line date in the short date form, "?" when it is no date
  std::string lblDu; // "Average": per-share amount, "0.000"
  std::string lblZG; // "Line Total": the amount, "Fixed"

  friend bool operator==(const CardRowCells&, const CardRowCells&) = default;
};

// One item of the "Com&bine 2 lines" submenu: lines first and second may be combined. The
// submenu's fixed first item (empty caption, does nothing) is the window's own and not listed.
struct CombineItem {
  int first = 0;
  int second = 0;
  std::string caption; // Str form of first, " with ", Str form of second: " 1 with  3"

  friend bool operator==(const CombineItem&, const CombineItem&) = default;
};

// Captions and availability of the card commands after a display.
struct CardCommands {
  std::string closeCaption; // "&Close Card" item
  std::string yieldCaption; // "Calculate &Yield" item
  bool yieldEnabled = false;
  bool addLineEnabled = false;
  // Items 1 to lineItemsOffered of "&Edit Line ..." and of "&Delete Line" are offered, the
  // others not.
  int lineItemsOffered = 0;
  std::vector<CombineItem> combineItems;
  bool deleteCardEnabled = false;
  bool pasteEnabled = false;
};

// Whether the clipboard holds text, which decides "&Paste to a new card".
enum class ClipboardContent { Text, NoText };

struct CardView {
  std::string lblT;  // the title with every "&" doubled, Windows-1252 bytes
  std::string lblsz; // the card number, "* " before it while the card is changed
  std::string lblpd; // CurrentFile
  std::array<CardRowCells, kMaxLines> rows{};
  std::array<std::string, kTotalsCells> totals{};
  CardCommands commands;

  // The numbering of the window: rows 1 to 18, lblS elements 1 to 21.
  const CardRowCells& row(int i) const { return rows[static_cast<std::size_t>(i - 1)]; }
  const std::string& lblS(int i) const { return totals[static_cast<std::size_t>(i - 1)]; }
};

// The card window's texts for card, with the path of the open file and the clipboard state.
CardView Sub_showcard(const Card& card, std::string_view currentFile,
                      const RegionalSettings& settings, ClipboardContent clipboard);
// The same for the loaded card of the portfolio.
CardView Sub_showcard(const PortfolioState& state, const RegionalSettings& settings,
                      ClipboardContent clipboard);

// Reads the card at state.card.satz as the card window shows it: every line, from kFirstDate to
// kLastDate, a card whose only line is the carry-over line keeping it. The totals are left as
// the read leaves them; the info panel and the last purchase need no more.
Status readCardAsShown(PortfolioState& state, const RegionalSettings& settings);
// The same, then totalled: the card as the card window, zrvtool's show, copy, yield and export
// and every card load of the summary have it. The findings carry the consistency error the
// caller reports (the window after a beep, zrvtool on standard error). A walk over every card
// passes the date maker it keeps.
Result<TotalsFindings> loadCardAsShown(PortfolioState& state, const RegionalSettings& settings);
Result<TotalsFindings> loadCardAsShown(PortfolioState& state, const DateMaker& dates);
// The same for a card whose records were read with readStoredCardBytes: decoded, loaded into
// card and totalled; card.satz is left alone. The export's helper threads load the cards its
// walk reads this way.
TotalsFindings loadCardAsShown(StoredCard& stored, const DateMaker& dates, Card& card);

// Loads the card at state.card.satz as every evaluation sees it at a date: the lines dated
// from..until, the carry-over rule as the program always kept it for evaluations (a card
// whose only line is the carry-over line loses it, CarryOverRule::AsStored), then totalled.
// The summing walk, the pie chart and zrvtool's show --until all load a card this way; the
// findings are the caller's to report, as with loadCardAsShown.
Result<TotalsFindings> loadCardAsEvaluated(PortfolioState& state, const DateMaker& dates, Date from,
                                           Date until);
Result<TotalsFindings> loadCardAsEvaluated(PortfolioState& state, const RegionalSettings& settings,
                                           Date from, Date until);
// The same for a card read once and loaded within several periods (the one-year development's
// sample dates): within is the SlotSet of the slots the period keeps (slotsWithin).
TotalsFindings loadCardAsEvaluated(const StoredCard& stored, std::uint32_t within, Card& card);
// The figures of that load without the lines: the title, the yield, the last purchase date,
// zend (the number of lines the period keeps), the four sums, cardTotal, sumanz and
// effAvgPrice, bit for bit what loadCardAsEvaluated leaves, summed straight from the slots
// kept. card.lines and card.satz are left alone, and no line's average is made. The walks over
// every card load this way: the evaluations read the totals of a card, never its lines. A walk
// whose evaluation shows only sums leaves out the figures it never shows (CardFigures).
TotalsFindings totalCardAsEvaluated(const StoredCard& stored, std::uint32_t within, Card& card,
                                    CardFigures figures = CardFigures::All);
// The same with CardFigures::SumsOnly, in one pass over the first slots of the card, of which
// only the kept ones are read; the slots from there on must be empty ones (slotsOfUsedRecords
// or the decode's busySlots give such a count). The slots need not be decoded: the walks that
// show only sums total every card this way.
TotalsFindings sumCardAsEvaluated(const StoredCard& stored, std::size_t slots, std::uint32_t within,
                                  Card& card);
// The same within a period, each slot dated as it is read, for a date maker that reads plain
// numbers: sumCardAsEvaluated(stored, slots, plainSlotsWithin(stored, slots, period), card).
TotalsFindings sumPlainCardAsEvaluated(const StoredCard& stored, std::size_t slots,
                                       const SlotPeriod& period, Card& card);

// sumPlainCardAsEvaluated within period into card and within second into secondSums, in one
// pass over the slots, each slot's date made once: the dividends chart takes a card's
// dividends within its year and its shares held from the earliest date on.
TotalsFindings sumPlainCardWithinBoth(const StoredCard& stored, std::size_t slots,
                                      const SlotPeriod& period, const SlotPeriod& second,
                                      Card& card, SumsWithin& secondSums);

// The title as a label shows it literally: every "&" doubled, so none is taken as an access
// key. The edited title is shown through this too.
std::string doubleAmpersands(std::string_view title);

// The figures of the yield rows that are computed only for showing a hypothetical sale, in
// double: the balance cardTotal + sumanz * salePrice, and the price ratio, the gain of the
// sale price over the effective average price in percent with two decimals, or 99999.99 when
// the effective average price is not a cost (0 or more).
double saleBalance(const Card& card);
double priceRatio(const Card& card);

} // namespace zarvo
