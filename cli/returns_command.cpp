// zrvtool returns: the money-weighted rate of return of every card and of the portfolio
// (evaluation/returns.h). The held cards are valued as zrvtool value values them: by the total
// value's own rule, its two questions answered from PRICES, or with the window's proposals
// (the effective average price, the rate 1) for a card PRICES does not name or when no PRICES
// is given. Each card is solved and written as the walk meets it; only the portfolio's flows,
// summed by date, are kept to the end.
#include <ostream>
#include <span>
#include <string>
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

void writeFlows(JsonWriter& json, std::span<const CashFlow> flows, bool lastIsHeld, bool summed) {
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

// The output as the cards are walked: the heading first, each card's line as soon as its rate
// is solved (written out in pieces of 64 KiB), the portfolio's at the end.
class ReturnsOutput {
public:
  ReturnsOutput(std::ostream& out, const RegionalSettings& settings, bool json)
      : m_out(out), m_settings(settings), m_json(json) {}

  void begin(const PortfolioState& state) {
    if (m_json) {
      m_writer.beginObject();
      m_writer.key("until").string(isoDate(state.EvalUntil));
      m_writer.key("cards").beginArray();
      return;
    }
    m_text = returnsHeading(state.CurrentFile, state.EvalUntil, m_settings) + "\n" +
             returnsColumnHeads();
  }

  void card(const WalkedCard& walked) {
    if (m_json) {
      m_writer.beginObject();
      m_writer.key("card").integer(walked.card.cardNumber());
      m_writer.key("title").string(windows1252ToUtf8(walked.card.title));
      writeRate(m_writer, walked.rate);
      writeFlows(m_writer, walked.flows, walked.heldLast, false);
      m_writer.endObject();
      if (m_writer.text().size() >= kPiece) {
        m_writer.flushTo(m_out);
      }
      return;
    }
    m_text += returnsCardLine(walked.card.cardNumber(), walked.card.title, walked.rate, m_settings);
    if (m_text.size() >= kPiece) {
      m_out << m_text;
      m_text.clear();
    }
  }

  void end(const PortfolioRate& portfolio) {
    if (m_json) {
      m_writer.endArray();
      m_writer.key("portfolio").beginObject();
      writeRate(m_writer, portfolio.rate);
      writeFlows(m_writer, portfolio.flows, false, true);
      m_writer.endObject();
      m_writer.endObject();
      m_writer.flushTo(m_out);
      m_out << "\n";
      return;
    }
    m_out << m_text << "\n" << returnsPortfolioLine(portfolio.rate, m_settings);
  }

  // What was made of a walk that failed half-way: the rows so far go out, cut short.
  void cutShort() {
    if (m_json) {
      m_writer.flushTo(m_out);
    } else {
      m_out << m_text;
    }
    m_out.flush();
  }

private:
  static constexpr std::size_t kPiece = 64 * 1024;
  std::ostream& m_out;
  const RegionalSettings& m_settings;
  bool m_json;
  JsonWriter m_writer;
  std::string m_text;
};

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
  const RegionalSettings& settings = call.settings;
  const std::string separator = settings.decimalSeparator();
  ReturnsOutput output(call.out, settings, options->json);
  output.begin(state);
  // A held card is valued as the total value run values it when its two questions are
  // answered from PRICES, or with the proposals where PRICES has no line for it.
  const Result<PortfolioRate> portfolio = walkReturns(
      state, settings,
      [&](const Card& card) -> Result<double> {
        const Prices::Entry* line = prices.at(card.cardNumber());
        const float price =
            line ? line->price : proposedPrice(card.effAvgPrice, separator, settings);
        const float rate = line ? line->rate : readAnswer(kRateProposal, separator);
        return static_cast<double>(stockValue(card.sumanz, price, rate));
      },
      [&](const WalkedCard& walked) {
        if (walked.findings.consistencyError) {
          call.err << *walked.findings.consistencyError << "\n";
        }
        output.card(walked);
      });
  if (!portfolio.ok()) {
    output.cutShort();
    return reportFailure(call, portfolio.error());
  }
  output.end(portfolio.value());
  return kSuccess;
}

const RegisterCommand kReturns({"returns", kSynopsis,
                                "the money-weighted rate of return of every card and of the "
                                "portfolio, held cards valued as value does",
                                75, returnsCommand});

} // namespace
} // namespace zarvo::cli
