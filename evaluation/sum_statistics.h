// Sum statistics: the whole portfolio added up at the evaluation date.
//
// Every card is taken with its lines up to EvalUntil. A card whose shares are not all sold at
// that date (an incomplete card, also one whose share count a damaged file makes negative)
// contributes its four line sums and its shares; a card with no shares left (a complete card)
// contributes only its final total, the amount of its "SHARES TOTAL" line.
//
// Precision: the sums are the program's 32-bit fields, so each one is rounded to single
// precision after every single addition, the addition itself done in double. Adding in double
// and rounding once at the end would give other bits for a large or finely divided portfolio,
// and the figures would no longer be the ones the program has always shown; above about a
// million the rounding shows in the last digits of the "Fixed" value. The grand total of the
// incomplete cards is not a running sum but one expression over the four totals, recomputed
// after each incomplete card in double (carry-over, purchases, sales, dividend/fee, in this
// order) and rounded once when stored.
//
// The counts are 32-bit and the shares total 64-bit, wider than the program's counters once
// were: a file can hold far more than 32767 cards, and a count that overflowed would either
// stop the evaluation or show a wrong figure.
//
// The run is stepped one card at a time (see evaluation_walk.h), so that the result window can
// show the statistics growing card by card and be cancelled between two cards. The window's
// texts come from view(); the window only copies them into its labels.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/card.h"
#include "core/portfolio_state.h"
#include "core/regional_settings.h"
#include "core/result.h"
#include "evaluation/evaluation_walk.h"

namespace zarvo {

struct SumStatistics {
  std::int32_t incompleteCount = 0;
  std::int64_t sharesTotal = 0;
  float carryTotal = 0.0f;
  float purchasesTotal = 0.0f;
  float salesTotal = 0.0f;
  float dividendsTotal = 0.0f;
  float incompleteGrandTotal = 0.0f;
  std::int32_t completeCount = 0;
  float completeGrandTotal = 0.0f;

  friend bool operator==(const SumStatistics&, const SumStatistics&) = default;
};

// Adds a loaded card, with its totals as Sub_totals left them, to the sums.
void addCard(SumStatistics& sums, const Card& card);

// The main window's caption while the explanation is shown, and the result window's caption
// (also MainCaption while it is open, so the printout is headed by it).
std::string sumStatisticsCaption(std::string_view currentFile);

// The fixed captions of the result window, top to bottom.
inline constexpr std::string_view kSumReadingCaption = "Card and card-no. being read:";
inline constexpr std::string_view kSumIncompleteMark = "(I)";
inline constexpr std::string_view kSumIncompleteCaption = "Incomplete Cards:";
inline constexpr std::string_view kSumSharesCaption = "Shares total";
inline constexpr std::string_view kSumCarryCaption = "Total profit/loss from 'carry-over'-lines";
inline constexpr std::string_view kSumPurchasesCaption = "Total payments for purchases";
inline constexpr std::string_view kSumSalesCaption = "Total receipts from sales";
inline constexpr std::string_view kSumDividendsCaption = "Total from 'dividend/fee'-lines";
inline constexpr std::string_view kSumIncompleteTotalCaption =
    "-->GRAND TOTAL for incomplete cards";
inline constexpr std::string_view kSumCompleteMark = "(II)";
inline constexpr std::string_view kSumCompleteCaption = "Complete Cards:";
inline constexpr std::string_view kSumCompleteTotalCaption =
    "-->GRAND TOTAL (from 'SHARES TOTAL' lines)";
inline constexpr std::string_view kSumPrintCaption = "Print";
inline constexpr std::string_view kSumCancelCaption = "Cancel";
inline constexpr std::string_view kSumCloseCaption = "Close";

// What the result window shows after the latest step. All texts are UTF-8, the card title
// included (decoded from the stored bytes, trailing blanks kept).
struct SumStatisticsView {
  std::string caption;   // "Zarvo-Sum Statistics - " + CurrentFile
  std::string file;      // CurrentFile, top left
  std::string evalUntil; // EvalUntil in the short date form, top right

  // The caption "Card and card-no. being read:", the title and the number are shown while
  // the cards are read and hidden by the end step.
  bool readingShown = true;
  std::string cardTitle;  // the card read last; empty before the first
  std::string cardNumber; // its number, satz / 7; empty before the first

  // The figures: counts and shares as whole numbers, amounts in "Fixed". They show 0 and
  // 0.00 until a card changes them, so a file without cards ends with zeros.
  std::string incompleteCount;
  std::string sharesTotal;
  std::string carryTotal;
  std::string purchasesTotal;
  std::string salesTotal;
  std::string dividendsTotal;
  std::string incompleteGrandTotal;
  std::string completeCount;
  std::string completeGrandTotal;
  std::string unit; // CurrencyUnit, beside every amount

  // The progress bar as drawn after the latest card; nothing while none has been read (the
  // box stays blank). Hidden by the end step.
  std::optional<ProgressBar> progress;
  bool progressShown = true;

  // Running: "Cancel", "Print" disabled. Done: "Close", the default button, "Print" enabled.
  std::string cancelCaption{kSumCancelCaption};
  bool cancelIsDefault = false;
  bool printEnabled = false;
};

// One run of the sum statistics over the open file, a card per step.
class SumStatisticsRun {
public:
  // Reads state.file, lesatz, EvalFrom, EvalUntil, CurrentFile and CurrencyUnit and loads into
  // state.card; the caller has set EvalFrom to 1 January 100. Both must outlive the run.
  SumStatisticsRun(PortfolioState& state, const RegionalSettings& settings);

  // Reads the next card and adds it (CardLoaded), or runs the end step (EndReached), or
  // notices that the run was cancelled (Cancelled) and touches nothing more. After a card the
  // window copies view() and lets pending events run before the next step.
  Result<WalkOutcome> step();

  // The steps to the end at once, for a run that shows nothing on the way: onCard(findings())
  // is called after each card, and the figures and the view are those the steps would leave.
  template <class OnCard> Result<WalkOutcome> runToEnd(OnCard onCard);

  // The cancel button: satz = -1, so that the next step stops.
  void cancel() { m_walk.cancel(); }

  bool done() const { return m_done; }
  const SumStatistics& figures() const { return m_sums; }
  // What Sub_totals found wrong with the card just read.
  const TotalsFindings& findings() const { return m_walk.findings(); }

  // The window's texts, made when asked for, so that a window repainting only now and then
  // formats nothing for the cards in between.
  SumStatisticsView view() const;

private:
  PortfolioState& m_state;
  const RegionalSettings& m_settings;
  EvaluationWalk m_walk;
  SumStatistics m_sums;
  std::string m_lastTitle; // stored bytes
  // The head record of the latest card, 0 before the first: its number and the share of the
  // file walked after it are made in view().
  std::int32_t m_lastSatz = 0;
  bool m_done = false;
};

template <class OnCard> Result<WalkOutcome> SumStatisticsRun::runToEnd(OnCard onCard) {
  bool loaded = false;
  Result<WalkOutcome> outcome = m_walk.walkToEnd([&] {
    addCard(m_sums, m_state.card);
    loaded = true;
    onCard(m_walk.findings());
  });
  if (loaded) {
    // What step() keeps of the latest card.
    m_lastTitle.assign(m_state.card.title);
    m_lastSatz = static_cast<std::int32_t>(m_walk.loadedPosition());
  }
  if (outcome.ok() && outcome.value() == WalkOutcome::EndReached) {
    m_done = true;
  }
  return outcome;
}

// The whole run without a window, to the end: the figures of every card of the file.
Result<SumStatistics> Sub_sumstats(PortfolioState& state, const RegionalSettings& settings);

// The explanation shown before the run starts.
ExplanationText Sub_sumexplain();

} // namespace zarvo
