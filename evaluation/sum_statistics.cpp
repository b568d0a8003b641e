/*
 * Adds up a portfolio's cards and turns the sums into window texts. A SumStatisticsRun moves its
 * walk one card at a time; each card loaded into the shared state goes through addCard into the
 * run's sums. The view is formatted from those sums, the state and the remembered title and
 * position of the latest card, so it can be asked for between any two steps. Sub_sumstats takes
 * the same sums in one go, without a view.
 */
#include "evaluation/sum_statistics.h"

#include <array>

#include "core/file_format.h"
#include "core/number_reading.h"
#include "core/value_format.h"
#include "core/window_caption.h"
#include "core/windows1252.h"

namespace zarvo {
namespace {

// One addition to a 32-bit sum: added in double, rounded when stored, which for two floats is
// their float sum, bit for bit (a double holds more than twice a float's digits, and an
// overflow becomes an infinity either way).
void addToSum(float& sum, float amount) {
  sum += amount;
}

// The size must follow the text: a larger number would pad the array with empty lines, a smaller
// one would not compile.
constexpr std::array<std::string_view, 15> kSumExplanationLines = {
    "",
    "This function calculates the following pieces of information",
    "for the current portfolio data file:",
    "",
    "(I)  Incomplete Cards:",
    "     ----------------------------",
    "          - Total profit/loss from 'carry-over' lines",
    "          - Total payments for purchases",
    "          - Total receipts from sales",
    "          - Total from the 'dividend/fee' lines",
    "          - GRAND TOTAL for incomplete cards",
    "",
    "(II) Complete cards:",
    "     --------------------------",
    "          - GRAND TOTAL from the final 'SHARES TOTAL' lines",
};

} // namespace

// Expects the card's totals to be in place already. A card goes into one group only, so the two
// counts together give the number of cards added.
void addCard(SumStatistics& sums, const Card& card) {
  if (card.sumanz == 0) {
    addToSum(sums.completeGrandTotal, card.cardTotal);
    ++sums.completeCount;
    return;
  }
  addToSum(sums.carryTotal, card.sumCarry);
  addToSum(sums.purchasesTotal, card.sumPurchases);
  addToSum(sums.salesTotal, card.sumSales);
  addToSum(sums.dividendsTotal, card.sumDividends);
  sums.sharesTotal += card.sumanz;
  // With totals of 16777216, 1, 1 and 0 the sum in double gives 16777218; adding them float by
  // float would stay at 16777216.
  sums.incompleteGrandTotal =
      toSingle(static_cast<double>(sums.carryTotal) + static_cast<double>(sums.purchasesTotal) +
               static_cast<double>(sums.salesTotal) + static_cast<double>(sums.dividendsTotal));
  ++sums.incompleteCount;
}

std::string sumStatisticsCaption(std::string_view currentFile) {
  return windowCaption(kSumStatisticsWindowName, currentFile);
}

SumStatisticsRun::SumStatisticsRun(PortfolioState& state, const RegionalSettings& settings)
    : m_state(state), m_settings(settings), m_walk(state, settings, CardFigures::SumsOnly) {}

Result<WalkOutcome> SumStatisticsRun::step() {
  Result<WalkOutcome> outcome = m_walk.next();
  if (!outcome.ok()) {
    // A failed step leaves the sums, the latest title and the done mark as they were.
    return outcome;
  }
  switch (outcome.value()) {
  case WalkOutcome::CardLoaded:
    addCard(m_sums, m_state.card);
    // A title of the stored length is copied into the same buffer; the card number and the
    // bar's fraction are made from the position when the window asks (view()).
    m_lastTitle.assign(m_state.card.title);
    // Set together with the title, since a nonzero value tells view() that both are there.
    m_lastSatz = m_state.card.satz;
    break;
  case WalkOutcome::EndReached:
    m_done = true;
    break;
  // The done mark stays false, so view() keeps the captions and buttons of a running evaluation.
  case WalkOutcome::Cancelled:
    break;
  }
  return outcome;
}

SumStatisticsView SumStatisticsRun::view() const {
  const auto fixed = [this](float value) {
    return FormatValue(static_cast<double>(value), Pattern::Fixed, m_settings);
  };
  SumStatisticsView view;
  view.caption = sumStatisticsCaption(m_state.CurrentFile);
  view.file = m_state.CurrentFile;
  view.evalUntil = formatShortDate(m_state.EvalUntil, m_settings);
  if (m_lastSatz != 0) {
    view.cardTitle = windows1252ToUtf8(m_lastTitle);
    // Head record 21 with 7 records a card gives card number 3.
    view.cardNumber = std::to_string(m_lastSatz / kRecordsPerCard);
  }
  view.incompleteCount = std::to_string(m_sums.incompleteCount);
  view.sharesTotal = std::to_string(m_sums.sharesTotal);
  view.carryTotal = fixed(m_sums.carryTotal);
  view.purchasesTotal = fixed(m_sums.purchasesTotal);
  view.salesTotal = fixed(m_sums.salesTotal);
  view.dividendsTotal = fixed(m_sums.dividendsTotal);
  view.incompleteGrandTotal = fixed(m_sums.incompleteGrandTotal);
  view.completeCount = std::to_string(m_sums.completeCount);
  view.completeGrandTotal = fixed(m_sums.completeGrandTotal);
  view.unit = m_state.CurrencyUnit;
  // The casts keep the division from being done in integers: position 21 of 84 gives 0.25, not 0.
  // A record count of 0 or less gives 0 instead of a division by zero.
  if (m_lastSatz != 0) {
    // The walk's fraction after that card (EvaluationWalk::fraction).
    const double fraction =
        m_state.lesatz <= 0 ? 0.0
                            : static_cast<double>(m_lastSatz) / static_cast<double>(m_state.lesatz);
    view.progress = Sub_progress(fraction, m_settings);
  }
  // The view's defaults describe a running evaluation, so only the finished state needs setting
  // here.
  if (m_done) {
    view.readingShown = false;
    view.progressShown = false;
    view.cancelCaption = kSumCloseCaption;
    view.cancelIsDefault = true;
    view.printEnabled = true;
  }
  return view;
}

Result<SumStatistics> Sub_sumstats(PortfolioState& state, const RegionalSettings& settings) {
  SumStatisticsRun run(state, settings);
  // The empty callback drops each card's findings; a caller that wants them has to use runToEnd
  // itself.
  const Result<WalkOutcome> outcome = run.runToEnd([](const TotalsFindings&) {});
  if (!outcome.ok()) {
    return outcome.error();
  }
  return run.figures();
}

ExplanationText Sub_sumexplain() {
  return ExplanationText{4, kSumExplanationLines};
}

} // namespace zarvo
