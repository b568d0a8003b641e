// zrvtool value: the total value at specified prices. The prices come from a file instead of
// the window's two boxes, and are handed to the same run as the window's answers: a held card
// without a line gets the window's proposals, as if Enter had been pressed twice.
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
#include "core/visible_text.h"
#include "core/windows1252.h"
#include "evaluation/total_value.h"

namespace zarvo::cli {
namespace {

constexpr const char* kValueSynopsis = "value FILE PRICES [--until DATE] [--json]";

// The answers for one card, as typed into the boxes.
struct PriceLine {
  std::string price;
  std::optional<std::string> rate; // nothing: the proposal 1
};

// The line's fields between its TABs, at most four: a fourth means the line has too many.
std::size_t splitAtTabs(std::string_view text, std::array<std::string_view, 4>& fields) {
  std::size_t count = 0;
  for (;;) {
    const std::size_t tab = text.find('\t');
    fields[count++] = text.substr(0, tab);
    if (tab == std::string_view::npos || count == fields.size()) {
      return count;
    }
    text.remove_prefix(tab + 1);
  }
}

// CARD<TAB>PRICE[<TAB>RATE] per line. Blank lines are skipped and a CR before the line feed is
// dropped. An empty PRICE is refused: the window would go on waiting for an answer. An empty
// RATE counts as left out.
std::optional<std::unordered_map<int, PriceLine>> readPrices(Invocation& call,
                                                             const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    call.err << "zrvtool: cannot read " << path << "\n";
    return std::nullopt;
  }
  std::unordered_map<int, PriceLine> prices;
  std::array<std::string_view, 4> fields;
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
    const std::size_t count = splitAtTabs(text, fields);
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

std::string decimalText(float value) {
  return decimalForm(value).substr(value < 0.0f ? 0 : 1);
}

// The rows go out in pieces of about 64 KiB: a large portfolio has a row for every card.
constexpr std::size_t kOutputPiece = 64 * 1024;

void printValueText(std::ostream& out, const TotalValueRun& run, const RegionalSettings& settings) {
  const TotalValueView& view = run.view();
  out << visibleText(view.caption) << "\n" << view.lbl1 << "\n\n";
  out << alignRight(view.lbl4, 9) << "  " << alignLeft(view.lbl5, 26) << alignRight(view.lbl6, 8)
      << alignRight("Selling price", 16) << alignRight("x Rate", 10) << alignRight("Value", 14)
      << "\n";
  std::string rows;
  for (const ValuedStock& stock : run.stocks()) {
    rows += alignRight(std::to_string(stock.card), 9);
    rows += "  ";
    rows += alignLeft(withoutTrailingBlanks(visibleTitle(stock.title)), 26);
    rows += alignRight(std::to_string(stock.sumanz), 8);
    rows += alignRight(decimalText(stock.price), 16);
    rows += alignRight(decimalText(stock.rate), 10);
    rows += alignRight(FormatValue(static_cast<double>(stock.value), Pattern::Fixed, settings), 14);
    rows += '\n';
    if (rows.size() >= kOutputPiece) {
      out << rows;
      rows.clear();
    }
  }
  out << rows << "\n" << view.lbl14 << "  " << view.lbl15 << "\n";
}

void printValueJson(std::ostream& out, Date until, const TotalValueRun& run) {
  JsonWriter json;
  json.beginObject();
  json.key("until").string(isoDate(until));
  json.key("stocks").beginArray();
  for (const ValuedStock& stock : run.stocks()) {
    json.beginObject();
    json.key("card").integer(stock.card);
    json.key("title").string(windows1252ToUtf8(stock.title));
    json.key("sumanz").integer(stock.sumanz);
    json.key("price").single(stock.price);
    json.key("rate").single(stock.rate);
    json.key("value").single(stock.value);
    json.endObject();
  }
  json.endArray();
  json.key("total").single(run.runningTotal());
  json.endObject();
  out << json.text() << "\n";
}

int valueCommand(Invocation& call) {
  if (call.args.size() < 2) {
    return commandUsage(call, kValueSynopsis);
  }
  const std::optional<EvaluationOptions> options = parseEvaluationOptions(call.args, 2);
  if (!options) {
    return commandUsage(call, kValueSynopsis);
  }
  const std::optional<std::unordered_map<int, PriceLine>> prices = readPrices(call, call.args[1]);
  if (!prices) {
    return kFailure;
  }
  PortfolioState state;
  state.CurrencyUnit = detectCurrencyUnit(call.settings).unit;
  if (!openPortfolio(call, state, call.args[0], Access::ReadOnly)) {
    return kFailure;
  }
  setEvaluationPeriod(state, *options, SystemClock());

  TotalValueRun run(state, call.settings, TotalValueTexts::WhenLookedAt);
  Result<TotalValuePhase> phase = run.start();
  for (;;) {
    if (!phase.ok()) {
      return reportFailure(call, phase.error());
    }
    for (const std::string_view error : run.takeConsistencyErrors()) {
      call.err << error << "\n";
    }
    const auto given = prices->find(state.card.cardNumber());
    const PriceLine* line = given == prices->end() ? nullptr : &given->second;
    switch (phase.value()) {
    case TotalValuePhase::AskingPrice:
      phase = run.answer(line ? std::string_view(line->price) : run.proposal());
      continue;
    case TotalValuePhase::AskingRate:
      phase = run.answer(line && line->rate ? std::string_view(*line->rate) : run.proposal());
      continue;
    case TotalValuePhase::Ending:
      run.endPause();
      break;
    case TotalValuePhase::NotStarted:
    case TotalValuePhase::Done:
    case TotalValuePhase::Cancelled:
    case TotalValuePhase::Failed:
      break;
    }
    break;
  }
  if (options->json) {
    printValueJson(call.out, state.EvalUntil, run);
  } else {
    printValueText(call.out, run, call.settings);
  }
  return kSuccess;
}

const RegisterCommand kValue(
    {"value", "FILE PRICES [--until DATE] [--json]",
     "the total value at specified prices (PRICES: CARD<TAB>PRICE[<TAB>RATE])", 70, valueCommand});

} // namespace
} // namespace zarvo::cli
