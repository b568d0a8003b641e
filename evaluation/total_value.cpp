#include "evaluation/total_value.h"

#include <array>
#include <charconv>
#include <cmath>

#include "core/number_reading.h"
#include "core/value_format.h"
#include "core/windows1252.h"

namespace zarvo {
namespace {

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
  return std::string(kTotalValueMainCaption) + " - " + std::string(currentFile);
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
  return toSingle(std::fabs(readLeadingNumber(text, settings.decimalSeparator())));
}

std::string priceProposal(float effAvgPrice, const RegionalSettings& settings) {
  return FormatValue(std::fabs(static_cast<double>(effAvgPrice)), Pattern::Fixed, settings);
}

float stockValue(std::int16_t sumanz, float price, float rate) {
  return toSingle(static_cast<double>(sumanz) * static_cast<double>(price) *
                  static_cast<double>(rate));
}

std::string decimalForm(float value) {
  if (value == 0.0f) {
    return " 0";
  }
  std::array<char, 64> buffer{};
  const std::to_chars_result written =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed);
  std::string text(buffer.data(), written.ptr);
  return value < 0.0f ? text : " " + text;
}

TotalValueRun::TotalValueRun(PortfolioState& state, const RegionalSettings& settings,
                             TotalValueTexts texts, TotalValueStocks stocks)
    : m_state(state), m_settings(settings), m_walk(state, settings), m_texts(texts),
      m_keptStocks(stocks) {
  m_view.caption = totalValueCaption(state.CurrentFile);
  m_view.lbl14 = runningTotalCaption(evalUntilText(), state.CurrencyUnit);
}

Result<TotalValuePhase> TotalValueRun::start() {
  if (m_phase != TotalValuePhase::NotStarted) {
    return m_phase;
  }
  m_runningTotal = 0.0f;
  m_view.lbl2 = std::to_string(m_state.lesatz / 7);
  m_view.lbl3 = m_state.CurrentFile;
  if (m_state.lesatz > 0) {
    m_view.progress = Sub_progress(0.0, m_settings);
  }
  Result<TotalValuePhase> phase = walkToHeldStock();
  if (phase.ok()) {
    afterStep();
  }
  return phase;
}

TotalValuePhase TotalValueRun::afterStep() {
  switch (m_texts) {
  case TotalValueTexts::EveryStep:
    writePendingTexts();
    break;
  case TotalValueTexts::WhenLookedAt:
    break;
  }
  return m_phase;
}

Result<TotalValuePhase> TotalValueRun::answer(std::string_view text) {
  if (m_phase != TotalValuePhase::AskingPrice && m_phase != TotalValuePhase::AskingRate) {
    return m_phase;
  }
  // The cancel signal may also have come straight through satz; the window is then gone.
  if (m_state.card.satz == -1) {
    m_phase = TotalValuePhase::Cancelled;
    return m_phase;
  }
  if (text.empty()) {
    return m_phase;
  }
  if (m_phase == TotalValuePhase::AskingPrice) {
    m_price = readAnswer(text, m_settings);
    m_priceBoxPending = PriceBoxText::Price;
    m_view.txt1Enabled = false;
    askRate();
    return afterStep();
  }
  m_rate = readAnswer(text, m_settings);
  m_view.txt2Enabled = false;
  valueStock();
  Result<TotalValuePhase> phase = walkToHeldStock();
  if (phase.ok()) {
    afterStep();
  }
  return phase;
}

void TotalValueRun::cancel() {
  m_walk.cancel();
  switch (m_phase) {
  case TotalValuePhase::NotStarted:
  case TotalValuePhase::AskingPrice:
  case TotalValuePhase::AskingRate:
    m_phase = TotalValuePhase::Cancelled;
    break;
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
  m_view.progressShown = false;
  m_view.cmdAbb = kTotalValueCloseCaption;
  m_view.cmdAbbEnabled = true;
  m_phase = TotalValuePhase::Done;
}

Result<TotalValuePhase> TotalValueRun::walkToHeldStock() {
  for (;;) {
    Result<WalkOutcome> outcome = m_walk.next();
    if (!outcome.ok()) {
      return failed(outcome.error());
    }
    switch (outcome.value()) {
    case WalkOutcome::CardLoaded:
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

const TotalValueView& TotalValueRun::view() const {
  writePendingTexts();
  return m_view;
}

std::string_view TotalValueRun::proposal() const {
  switch (m_phase) {
  case TotalValuePhase::AskingPrice:
    return view().txt1;
  case TotalValuePhase::AskingRate:
    return m_view.txt2;
  case TotalValuePhase::NotStarted:
  case TotalValuePhase::Ending:
  case TotalValuePhase::Done:
  case TotalValuePhase::Cancelled:
  case TotalValuePhase::Failed:
    break;
  }
  return {};
}

void TotalValueRun::writePendingTexts() const {
  if (m_askedPending) {
    m_view.lbl7 = std::to_string(m_asked.card);
    m_view.lbl8 = windows1252ToUtf8(m_asked.title);
    m_view.lbl9 = std::to_string(m_asked.sumanz);
    m_askedPending = false;
  }
  switch (m_priceBoxPending) {
  case PriceBoxText::Written:
    break;
  case PriceBoxText::Proposal:
    m_view.txt1 = priceProposal(m_asked.effAvgPrice, m_settings);
    break;
  case PriceBoxText::Price:
    m_view.txt1 = decimalForm(m_price);
    break;
  }
  m_priceBoxPending = PriceBoxText::Written;
  if (m_valuedPending) {
    const ValuedStock& stock = m_stocks.back();
    m_view.lbl12 = stockTotalCaption(windows1252ToUtf8(stock.title), m_state.CurrencyUnit);
    m_view.lbl13 = FormatValue(static_cast<double>(stock.value), Pattern::Fixed, m_settings);
    m_valuedPending = false;
  }
  switch (m_totalCaptionPending) {
  case TotalCaption::Written:
    break;
  case TotalCaption::Running:
    m_view.lbl14 =
        runningTotalCaption(formatShortDate(m_totalCaptionDate, m_settings), m_state.CurrencyUnit);
    break;
  case TotalCaption::Grand:
    m_view.lbl14 =
        grandTotalCaption(formatShortDate(m_totalCaptionDate, m_settings), m_state.CurrencyUnit);
    break;
  }
  m_totalCaptionPending = TotalCaption::Written;
  if (m_totalPending) {
    m_view.lbl15 = FormatValue(static_cast<double>(m_shownTotal), Pattern::Fixed, m_settings);
    m_totalPending = false;
  }
  if (m_progressPending) {
    m_view.progress = Sub_progress(*m_progressPending, m_settings);
    m_progressPending.reset();
  }
}

void TotalValueRun::askPrice() {
  const Card& card = m_state.card;
  m_asked.card = card.cardNumber();
  m_asked.title = card.title;
  m_asked.sumanz = card.sumanz;
  m_asked.effAvgPrice = card.effAvgPrice;
  m_askedPending = true;
  m_view.lbl10 = kPricePrompt;
  m_priceBoxPending = PriceBoxText::Proposal;
  m_view.txt1Enabled = true;
  m_view.focus = TotalValueBox::Price;
  m_price = 0.0f;
  m_rate = 0.0f;
  m_phase = TotalValuePhase::AskingPrice;
}

void TotalValueRun::askRate() {
  m_view.lbl11 = kRatePrompt;
  m_view.txt2 = kRateProposal;
  m_view.txt2Enabled = true;
  m_view.focus = TotalValueBox::Rate;
  m_phase = TotalValuePhase::AskingRate;
}

void TotalValueRun::valueStock() {
  const Card& card = m_state.card;
  m_view.lbl10.clear();
  m_view.txt1.clear();
  m_priceBoxPending = PriceBoxText::Written;
  m_view.lbl11.clear();
  m_view.txt2.clear();
  m_view.focus = TotalValueBox::None;

  const float value = stockValue(card.sumanz, m_price, m_rate);
  m_runningTotal = toSingle(static_cast<double>(m_runningTotal) + static_cast<double>(value));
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

  m_valuedPending = true;
  m_totalCaptionPending = TotalCaption::Running;
  m_totalCaptionDate = m_state.EvalUntil;
  m_shownTotal = m_runningTotal;
  m_totalPending = true;
  // Sub_progress leaves the bar as it is for a fraction outside 0 to 1.
  if (const double fraction = m_walk.fraction(); fraction >= 0.0 && fraction <= 1.0) {
    m_progressPending = fraction;
  }
}

void TotalValueRun::runEndStep() {
  m_view.focus = TotalValueBox::None;
  m_totalCaptionPending = TotalCaption::Grand;
  m_totalCaptionDate = m_state.EvalUntil;
  m_shownTotal = m_runningTotal;
  m_totalPending = true;
  m_view.cmdAbb = kTotalValueDoneCaption;
  m_view.cmdAbbEnabled = false;
  m_phase = TotalValuePhase::Ending;
}

std::vector<std::string_view> TotalValueRun::takeConsistencyErrors() {
  std::vector<std::string_view> errors;
  errors.swap(m_consistencyErrors);
  return errors;
}

std::string TotalValueRun::evalUntilText() const {
  return formatShortDate(m_state.EvalUntil, m_settings);
}

Result<TotalValuePhase> TotalValueRun::failed(Error error) {
  m_phase = TotalValuePhase::Failed;
  return error;
}

ExplanationText Sub_valueexplain() {
  return ExplanationText{8, kValueExplanationLines};
}

} // namespace zarvo
