// zrvtool returns: the money-weighted rate of return of every card and of the portfolio
// (evaluation/returns.h). The held cards are valued as zrvtool value values them: by the same
// total value run, its two questions answered from PRICES, or with the window's proposals
// (the effective average price, the rate 1) for a card PRICES does not name or when no PRICES
// is given.
#include <ostream>
#include <string_view>

#include "cli/command_registry.h"
#include "cli/evaluation_options.h"
#include "cli/invocation.h"
#include "cli/json.h"
#include "cli/prices_file.h"
#include "cli/zrvtool.h"
#include "core/clock.h"
#include "core/value_format.h"
#include "core/windows1252.h"
#include "evaluation/returns.h"
#include "evaluation/total_value.h"

namespace zarvo::cli {
namespace {

constexpr const char* kSynopsis = "FILE [PRICES] [--until DATE] [--json]";

// The total value run to its end, every question answered from the prices or with the
// proposal; false after a failure, which is reported.
bool valueHeldStocks(Invocation& call, PortfolioState& state, TotalValueRun& run, Prices& prices) {
  Result<TotalValuePhase> phase = run.start();
  for (;;) {
    if (!phase.ok()) {
      reportFailure(call, phase.error());
      return false;
    }
    for (const std::string_view error : run.takeConsistencyErrors()) {
      call.err << error << "\n";
    }
    const Prices::Entry* line = prices.at(state.card.cardNumber());
    switch (phase.value()) {
    case TotalValuePhase::AskingPrice:
      phase = run.answer(line ? prices.price(*line) : run.proposal());
      continue;
    case TotalValuePhase::AskingRate:
      phase = run.answer(line && line->rateLength > 0 ? prices.rate(*line) : run.proposal());
      continue;
    case TotalValuePhase::Ending:
      run.endPause();
      return true;
    case TotalValuePhase::NotStarted:
    case TotalValuePhase::Done:
    case TotalValuePhase::Cancelled:
    case TotalValuePhase::Failed:
      return true;
    }
  }
}

void printText(std::ostream& out, const PortfolioState& state, const PortfolioReturns& returns,
               const RegionalSettings& settings) {
  out << returnsHeading(state.CurrentFile, returns, settings) << "\n" << returnsColumnHeads();
  std::string rows;
  for (const CardReturn& card : returns.cards) {
    rows += returnsCardLine(card, settings);
    if (rows.size() >= 64 * 1024) {
      out << rows;
      rows.clear();
    }
  }
  out << rows << "\n" << returnsPortfolioLine(returns, settings);
}

void writeFlows(JsonWriter& json, const std::vector<CashFlow>& flows, bool lastIsHeld,
                bool summed) {
  json.key("flows").beginArray();
  for (std::size_t k = 0; k < flows.size(); ++k) {
    json.beginObject();
    json.key("date").string(isoDate(flows[k].date));
    // Line totals as export writes them; the held value and sums of several as doubles.
    if (summed || (lastIsHeld && k + 1 == flows.size())) {
      json.key("amount").real(flows[k].amount);
    } else {
      json.key("amount").single(static_cast<float>(flows[k].amount));
    }
    json.endObject();
  }
  json.endArray();
}

void writeRate(JsonWriter& json, const std::optional<double>& rate) {
  if (rate) {
    json.key("rate").real(*rate);
  } else {
    json.key("rate").null();
  }
}

void printJson(std::ostream& out, const PortfolioReturns& returns, const std::vector<bool>& held) {
  JsonWriter json;
  json.beginObject();
  json.key("until").string(isoDate(returns.until));
  json.key("cards").beginArray();
  for (std::size_t k = 0; k < returns.cards.size(); ++k) {
    const CardReturn& card = returns.cards[k];
    json.beginObject();
    json.key("card").integer(card.card);
    json.key("title").string(windows1252ToUtf8(card.title));
    writeRate(json, card.rate);
    writeFlows(json, card.flows, held[k], false);
    json.endObject();
    if (json.text().size() >= 64 * 1024) {
      json.flushTo(out);
    }
  }
  json.endArray();
  json.key("portfolio").beginObject();
  writeRate(json, returns.rate);
  writeFlows(json, returns.flows, false, true);
  json.endObject();
  json.endObject();
  json.flushTo(out);
  out << "\n";
}

int returnsCommand(Invocation& call) {
  if (call.args.empty()) {
    return commandUsage(call, std::string("returns ") + kSynopsis);
  }
  // PRICES is the second argument unless it is an option.
  const bool pricesGiven = call.args.size() >= 2 && call.args[1].rfind("--", 0) != 0;
  const std::optional<EvaluationOptions> options =
      parseEvaluationOptions(call.args, pricesGiven ? 2 : 1);
  if (!options) {
    return commandUsage(call, std::string("returns ") + kSynopsis);
  }
  Prices prices;
  if (pricesGiven) {
    std::optional<Prices> read = readPrices(call, call.args[1]);
    if (!read) {
      return kFailure;
    }
    prices = std::move(*read);
  }
  PortfolioState state;
  state.CurrencyUnit = detectCurrencyUnit(call.settings).unit;
  if (!openPortfolio(call, state, call.args[0], Access::ReadOnly)) {
    return kFailure;
  }
  setEvaluationPeriod(state, *options, SystemClock());
  TotalValueRun run(state, call.settings, TotalValueTexts::WhenLookedAt);
  if (!valueHeldStocks(call, state, run, prices)) {
    return kFailure;
  }
  const Result<PortfolioReturns> returns = computeReturns(state, call.settings, run.stocks());
  if (!returns.ok()) {
    return reportFailure(call, returns.error());
  }
  if (options->json) {
    std::vector<bool> held;
    std::size_t nextHeld = 0;
    for (const CardReturn& card : returns.value().cards) {
      const bool valued =
          nextHeld < run.stocks().size() && run.stocks()[nextHeld].card == card.card;
      nextHeld += valued;
      held.push_back(valued && !card.flows.empty());
    }
    printJson(call.out, returns.value(), held);
  } else {
    printText(call.out, state, returns.value(), call.settings);
  }
  return kSuccess;
}

const RegisterCommand kReturns({"returns", kSynopsis,
                                "the money-weighted rate of return of every card and of the "
                                "portfolio, held cards valued as value does",
                                75, returnsCommand});

} // namespace
} // namespace zarvo::cli
