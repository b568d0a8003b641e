// zrvtool returns: the money-weighted rate of return of every card and of the portfolio
// (evaluation/returns.h). The held cards are valued as zrvtool value values them: by the same
// total value run, its two questions answered from PRICES, or with the window's proposals
// (the effective average price, the rate 1) for a card PRICES does not name or when no PRICES
// is given.
#include <array>
#include <fstream>
#include <ostream>
#include <string_view>
#include <unordered_map>

#include "cli/command_registry.h"
#include "cli/evaluation_options.h"
#include "cli/invocation.h"
#include "cli/json.h"
#include "cli/zrvtool.h"
#include "core/clock.h"
#include "core/value_format.h"
#include "core/windows1252.h"
#include "evaluation/returns.h"
#include "evaluation/total_value.h"

namespace zarvo::cli {
namespace {

constexpr const char* kSynopsis = "FILE [PRICES] [--until DATE] [--json]";

struct PriceLine {
  std::string price;
  std::optional<std::string> rate;
};
using Prices = std::unordered_map<int, PriceLine>;

// The lines of PRICES as value reads them: CARD<TAB>PRICE[<TAB>RATE], blank lines skipped, a
// CR before the line feed dropped, an empty RATE left out.
std::optional<Prices> readPrices(Invocation& call, const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    call.err << "zrvtool: cannot read " << path << "\n";
    return std::nullopt;
  }
  Prices prices;
  std::string text;
  for (int lineNumber = 1; std::getline(file, text); ++lineNumber) {
    if (!text.empty() && text.back() == '\r') {
      text.pop_back();
    }
    if (text.find_first_not_of(" \t") == std::string::npos) {
      continue;
    }
    const auto refuse = [&](const std::string& why) {
      call.err << "zrvtool: " << path << " line " << lineNumber << ": " << why << "\n";
      return std::nullopt;
    };
    std::array<std::string_view, 4> fields;
    std::size_t count = 0;
    for (std::string_view rest = text;;) {
      const std::size_t tab = rest.find('\t');
      fields[count++] = rest.substr(0, tab);
      if (tab == std::string_view::npos || count == fields.size()) {
        break;
      }
      rest.remove_prefix(tab + 1);
    }
    if (count < 2 || count > 3) {
      return refuse("expected CARD<TAB>PRICE[<TAB>RATE]");
    }
    const std::string cardText(fields[0]);
    const std::optional<int> card = parseCardNumber(cardText);
    if (!card) {
      return refuse("'" + cardText + "' is no card number");
    }
    if (fields[1].empty()) {
      return refuse("no price");
    }
    PriceLine line{std::string(fields[1]), std::nullopt};
    if (count == 3 && !fields[2].empty()) {
      line.rate = std::string(fields[2]);
    }
    if (!prices.emplace(*card, std::move(line)).second) {
      return refuse("card " + std::to_string(*card) + " is given twice");
    }
  }
  if (file.bad()) {
    call.err << "zrvtool: cannot read " << path << "\n";
    return std::nullopt;
  }
  return prices;
}

// The total value run to its end, every question answered from the prices or with the
// proposal; false after a failure, which is reported.
bool valueHeldStocks(Invocation& call, PortfolioState& state, TotalValueRun& run,
                     const Prices& prices) {
  Result<TotalValuePhase> phase = run.start();
  for (;;) {
    if (!phase.ok()) {
      reportFailure(call, phase.error());
      return false;
    }
    for (const std::string_view error : run.takeConsistencyErrors()) {
      call.err << error << "\n";
    }
    const auto given = prices.find(state.card.cardNumber());
    const PriceLine* line = given == prices.end() ? nullptr : &given->second;
    switch (phase.value()) {
    case TotalValuePhase::AskingPrice:
      phase = run.answer(line ? std::string_view(line->price) : run.proposal());
      continue;
    case TotalValuePhase::AskingRate:
      phase = run.answer(line && line->rate ? std::string_view(*line->rate) : run.proposal());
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
