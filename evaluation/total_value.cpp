/*
 * Values the stocks a portfolio still holds at prices and exchange rates handed in from outside,
 * one question at a time. start(), and later each accepted rate, drives the card walk until a card
 * with a non-zero share count is loaded. That card stays in the shared portfolio state while its
 * price and rate come in, so the valuation can read the count from it again. The phase decides
 * which calls take effect: answers count only while a question is open, and the pause can end only
 * in the end step. The free functions build captions and turn text into 32-bit numbers and back,
 * and view() combines them with the run's stored values on demand.
 */
#include "evaluation/total_value.h"

#include <array>
#include <charconv>
#include <cmath>

#include "core/format_decimals.h"
#include "core/number_reading.h"
#include "core/value_format.h"
#include "core/window_caption.h"
#include "core/windows1252.h"

namespace zarvo {
namespace {

// The size is part of the type: an eleventh line does not compile until the 10 is raised, and
// removing one without lowering it leaves an empty line at the end.
constexpr std::array<std::string_view, 10> kValueExplanationLines = {
    "",
    "",
    "",
    "This function calculates the total value of all stocks still",
    "held in the current portfolio data file if sold at specified",
    "(e.g. today's) prices.",
    "",
    "The actual price for each stock held has to be entered as",
    "prompted, also the exchange rate for foreign currency, if",
    "the price is quoted from a foreign stock exchange.",
};

} // namespace

std::string totalValueCaption(std::string_view currentFile) {
  return windowCaption(kTotalValueWindowName, currentFile);
}

std::string stockTotalCaption(std::string_view titleUtf8, std::string_view unit) {
  return "Total for   " + std::string(titleUtf8) + "   " + std::string(unit);
}

std::string runningTotalCaption(std::string_view date, std::string_view unit) {
  return "TOTAL as of " + std::string(date) + ", so far   " + std::string(unit);
}

std::string grandTotalCaption(std::string_view date, std::string_view unit) {
  return "GRAND TOTAL as of " + std::string(date) + ":   " + std::string(unit);
}

float readAnswer(std::string_view text, const RegionalSettings& settings) {
  return readAnswer(text, settings.decimalSeparator());
}

// The sign is dropped before the rounding to 32 bits, so "-12.5" gives 12.5. The sign of a stock
// value then comes from the share count alone.
float readAnswer(std::string_view text, std::string_view decimalSeparator) {
  return toSingle(std::fabs(readLeadingNumber(text, decimalSeparator)));
}

std::string priceProposal(float effAvgPrice, const RegionalSettings& settings) {
  return FormatValue(std::fabs(static_cast<double>(effAvgPrice)), Pattern::Fixed, settings);
}

float proposedPrice(float effAvgPrice, std::string_view decimalSeparator,
                    const RegionalSettings& settings) {
  // The proposal of a common value is digits, the separator and two digits. A decimal comma
  // reads as the full stop does, so the text is read with the full stop in its place, which
  // takes the reading's short path.
  char text[kSmallDecimalsRoom];
  const double magnitude = std::fabs(static_cast<double>(effAvgPrice));
  if (decimalSeparator == "." || decimalSeparator == ",") {
    // A null end means that the buffer holds no usable text, and the full formatting below takes
    // over. Otherwise the pointer gives the text's length, so no terminator is needed.
    if (const char* end = writeSmallDecimals(text, magnitude, 2, ".")) {
      return readAnswer(std::string_view(text, static_cast<std::size_t>(end - text)), ".");
    }
  }
  return readAnswer(priceProposal(effAvgPrice, settings), decimalSeparator);
}

// Widening each factor first keeps the intermediate products within range: 10000 shares at 1e35
// with a rate of 0.001 pass through 1e39, too large for a float, although the result of 1e36 fits.
float stockValue(std::int16_t sumanz, float price, float rate) {
  return toSingle(static_cast<double>(sumanz) * static_cast<double>(price) *
                  static_cast<double>(rate));
}

std::string decimalForm(float value) {
  // Negative zero compares equal to zero as well and also becomes " 0"; further down it would come
  // out as " -0".
  if (value == 0.0f) {
    return " 0";
  }
  // Fixed notation of a float takes at most 39 digits before the point, or about 50 characters for
  // the tiniest fractions, so to_chars does not run out of room.
  std::array<char, 64> buffer{};
  const std::to_chars_result written =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed);
  std::string text(buffer.data(), written.ptr);
  return value < 0.0f ? text : " " + text;
}

// The evaluation date is copied, so the captions keep one date for the whole run, whereas
// CurrentFile, CurrencyUnit and lesatz are read from the state at each view().
TotalValueRun::TotalValueRun(PortfolioState& state, const RegionalSettings& settings,
                             TotalValueStocks stocks)
    : m_state(state), m_settings(settings), m_separator(settings.decimalSeparator()),
      m_walk(state, settings), m_keptStocks(stocks), m_until(state.EvalUntil) {}

Result<TotalValuePhase> TotalValueRun::start() {
  if (m_phase != TotalValuePhase::NotStarted) {
    return m_phase;
  }
  m_runningTotal = 0.0f;
  m_started = true;
  // Without cards the progress stays empty, and the view shows a blank box instead of a bar at 0.
  if (m_state.lesatz > 0) {
    m_progress = 0.0;
  }
  return walkToHeldStock();
}

bool TotalValueRun::takesAnswer() {
  if (m_phase != TotalValuePhase::AskingPrice && m_phase != TotalValuePhase::AskingRate) {
    return false;
  }
  // The cancel signal may also have come straight through satz; the window is then gone.
  if (m_state.card.satz == -1) {
    // Set before returning, because the answer functions hand back m_phase and so report the
    // cancellation to their caller.
    m_phase = TotalValuePhase::Cancelled;
    return false;
  }
  return true;
}

Result<TotalValuePhase> TotalValueRun::answer(std::string_view text) {
  // takesAnswer() comes first, so that even an empty text notices a cancellation made through
  // satz.
  if (!takesAnswer() || text.empty()) {
    return m_phase;
  }
  return take(readAnswer(text, m_separator));
}

// The number is stored as it comes, without the fabs of readAnswer(), so the caller must pass one
// that is already non-negative.
Result<TotalValuePhase> TotalValueRun::answerNumber(float number) {
  if (!takesAnswer()) {
    return m_phase;
  }
  return take(number);
}

// Called only after takesAnswer() has held, so a phase other than AskingPrice is AskingRate here.
Result<TotalValuePhase> TotalValueRun::take(float number) {
  if (m_phase == TotalValuePhase::AskingPrice) {
    m_price = number;
    askRate();
    return m_phase;
  }
  m_rate = number;
  // Must come before the walk goes on: the next card is loaded into the same state.card from which
  // valueStock() takes the count and title.
  valueStock();
  return walkToHeldStock();
}

void TotalValueRun::cancel() {
  m_walk.cancel();
  switch (m_phase) {
  case TotalValuePhase::NotStarted:
  case TotalValuePhase::AskingPrice:
  case TotalValuePhase::AskingRate:
    m_phase = TotalValuePhase::Cancelled;
    break;
  // A run that has already ended keeps its phase, so a late cancel does not turn a finished total
  // into a cancelled one.
  case TotalValuePhase::Ending:
  case TotalValuePhase::Done:
  case TotalValuePhase::Cancelled:
  case TotalValuePhase::Failed:
    break;
  }
}

void TotalValueRun::endPause() {
  if (m_phase != TotalValuePhase::Ending) {
    return;
  }
  m_phase = TotalValuePhase::Done;
}

// Leaves the loop only by returning. With share counts of 0, 0 and 50 on the next three cards, it
// passes over two and asks for the price of the third.
Result<TotalValuePhase> TotalValueRun::walkToHeldStock() {
  for (;;) {
    Result<WalkOutcome> outcome = m_walk.next();
    if (!outcome.ok()) {
      return failed(outcome.error());
    }
    switch (outcome.value()) {
    case WalkOutcome::CardLoaded:
      // Collected before the share count is tested, since the continue below would otherwise lose
      // the errors of complete cards.
      if (m_walk.findings().consistencyError) {
        m_consistencyErrors.push_back(*m_walk.findings().consistencyError);
      }
      if (m_state.card.sumanz == 0) {
        continue;
      }
      askPrice();
      return m_phase;
    case WalkOutcome::EndReached:
      runEndStep();
      return m_phase;
    case WalkOutcome::Cancelled:
      m_phase = TotalValuePhase::Cancelled;
      return m_phase;
    }
  }
}

TotalValueView TotalValueRun::view() const {
  TotalValueView view;
  const bool ending = m_phase == TotalValuePhase::Ending || m_phase == TotalValuePhase::Done;
  view.caption = totalValueCaption(m_state.CurrentFile);
  view.lbl1 = kTotalValueHeading;
  if (m_started) {
    view.lbl2 = std::to_string(m_state.lesatz / 7);
    view.lbl3 = m_state.CurrentFile;
  }
  view.lbl4 = kTotalValueCardHeading;
  view.lbl5 = kTotalValueStockHeading;
  view.lbl6 = kTotalValueNumberHeading;
  // These labels outlast the question: after the last stock is valued they still show it during
  // the end step.
  if (m_hasAsked) {
    view.lbl7 = std::to_string(m_asked.card);
    view.lbl8 = windows1252ToUtf8(m_asked.title);
    view.lbl9 = std::to_string(m_asked.sumanz);
  }
  switch (m_question) {
  case Question::None:
    view.focus = TotalValueBox::None;
    break;
  case Question::Price:
    view.lbl10 = kPricePrompt;
    view.txt1 = priceProposal(m_asked.effAvgPrice, m_settings);
    view.txt1Enabled = true;
    view.focus = TotalValueBox::Price;
    break;
  case Question::Rate:
    view.lbl10 = kPricePrompt;
    view.txt1 = decimalForm(m_price);
    view.lbl11 = kRatePrompt;
    view.txt2 = kRateProposal;
    view.txt2Enabled = true;
    view.focus = TotalValueBox::Rate;
    break;
  }
  // back() serves both ways of keeping stocks, as the list holds a single element with LastOnly.
  if (!m_stocks.empty()) {
    const ValuedStock& stock = m_stocks.back();
    view.lbl12 = stockTotalCaption(windows1252ToUtf8(stock.title), m_state.CurrencyUnit);
    view.lbl13 = FormatValue(static_cast<double>(stock.value), Pattern::Fixed, m_settings);
  }
  const std::string until = formatShortDate(m_until, m_settings);
  view.lbl14 = ending ? grandTotalCaption(until, m_state.CurrencyUnit)
                      : runningTotalCaption(until, m_state.CurrencyUnit);
  // The sum stays blank until a first stock is valued, but the end step shows it regardless, so a
  // portfolio with nothing held ends with a total of zero.
  if (!m_stocks.empty() || ending) {
    view.lbl15 = FormatValue(static_cast<double>(m_runningTotal), Pattern::Fixed, m_settings);
  }
  if (m_progress) {
    view.progress = Sub_progress(*m_progress, m_settings);
  }
  view.progressShown = m_phase != TotalValuePhase::Done;
  switch (m_phase) {
  case TotalValuePhase::Ending:
    view.cmdAbb = kTotalValueDoneCaption;
    view.cmdAbbEnabled = false;
    break;
  // cmdAbbEnabled keeps its default of true here, which makes the button usable again after
  // Ending.
  case TotalValuePhase::Done:
    view.cmdAbb = kTotalValueCloseCaption;
    break;
  case TotalValuePhase::NotStarted:
  case TotalValuePhase::AskingPrice:
  case TotalValuePhase::AskingRate:
  case TotalValuePhase::Cancelled:
  case TotalValuePhase::Failed:
    view.cmdAbb = kTotalValueCancelCaption;
    break;
  }
  return view;
}

std::string TotalValueRun::proposal() const {
  switch (m_phase) {
  case TotalValuePhase::AskingPrice:
    return priceProposal(m_asked.effAvgPrice, m_settings);
  case TotalValuePhase::AskingRate:
    return std::string(kRateProposal);
  case TotalValuePhase::NotStarted:
  case TotalValuePhase::Ending:
  case TotalValuePhase::Done:
  case TotalValuePhase::Cancelled:
  case TotalValuePhase::Failed:
    break;
  }
  return {};
}

float TotalValueRun::proposalNumber() const {
  switch (m_phase) {
  case TotalValuePhase::AskingPrice:
    return proposedPrice(m_asked.effAvgPrice, m_separator, m_settings);
  case TotalValuePhase::AskingRate:
    return readAnswer(kRateProposal, m_separator);
  case TotalValuePhase::NotStarted:
  case TotalValuePhase::Ending:
  case TotalValuePhase::Done:
  case TotalValuePhase::Cancelled:
  case TotalValuePhase::Failed:
    break;
  }
  // An average price of 0 gives the same number, so a caller tells the two cases apart by phase().
  return 0.0f;
}

// Copies what the labels and the proposal need, because the next load replaces state.card while
// view() may still show this stock.
void TotalValueRun::askPrice() {
  const Card& card = m_state.card;
  m_hasAsked = true;
  m_asked.card = card.cardNumber();
  m_asked.title = card.title;
  m_asked.sumanz = card.sumanz;
  m_asked.effAvgPrice = card.effAvgPrice;
  m_question = Question::Price;
  // Cleared so that no answer for the previous stock carries over to this one.
  m_price = 0.0f;
  m_rate = 0.0f;
  m_phase = TotalValuePhase::AskingPrice;
}

void TotalValueRun::askRate() {
  m_question = Question::Rate;
  m_phase = TotalValuePhase::AskingRate;
}

void TotalValueRun::valueStock() {
  const Card& card = m_state.card;
  m_question = Question::None;
  const float value = stockValue(card.sumanz, m_price, m_rate);
  // Rounding at each step means that small values can vanish in a large total: 16777216 plus 1
  // stays 16777216 in 32 bits.
  m_runningTotal = toSingle(static_cast<double>(m_runningTotal) + static_cast<double>(value));
  // The first stock always takes the other branch, which creates the one element that later stocks
  // overwrite.
  if (m_keptStocks == TotalValueStocks::LastOnly && !m_stocks.empty()) {
    // Assigned in place, so that the title's buffer is used again.
    ValuedStock& stock = m_stocks.front();
    stock.card = card.cardNumber();
    stock.title = card.title;
    stock.sumanz = card.sumanz;
    stock.price = m_price;
    stock.rate = m_rate;
    stock.value = value;
  } else {
    m_stocks.push_back(
        ValuedStock{card.cardNumber(), card.title, card.sumanz, m_price, m_rate, value});
  }
  // Sub_progress leaves the bar as it is for a fraction outside 0 to 1.
  if (const double fraction = m_walk.fraction(); fraction >= 0.0 && fraction <= 1.0) {
    // A NaN fraction fails both comparisons too, and the bar then keeps its last valid share.
    m_progress = fraction;
  }
}

void TotalValueRun::runEndStep() {
  m_question = Question::None;
  m_phase = TotalValuePhase::Ending;
}

std::vector<std::string_view> TotalValueRun::takeConsistencyErrors() {
  std::vector<std::string_view> errors;
  // The swap empties the member, so each error is handed out once.
  errors.swap(m_consistencyErrors);
  return errors;
}

// The error is not stored: later calls to start() or the answer functions return Failed as an
// ordinary phase, without the error.
Result<TotalValuePhase> TotalValueRun::failed(Error error) {
  m_phase = TotalValuePhase::Failed;
  return error;
}

ExplanationText Sub_valueexplain() {
  return ExplanationText{8, kValueExplanationLines};
}

} // namespace zarvo
