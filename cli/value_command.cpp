// zrvtool value: the total value at specified prices. The prices come from a file instead of
// the window's two boxes, and are handed to the same run as the window's answers: a held card
// without a line gets the window's proposals, as if Enter had been pressed twice.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command_registry.h"
#include "cli/evaluation_options.h"
#include "cli/export_text.h"
#include "cli/invocation.h"
#include "cli/json.h"
#include "cli/output_piece.h"
#include "cli/prices_file.h"
#include "cli/zrvtool.h"
#include "core/clock.h"
#include "core/format_decimals.h"
#include "core/shortest_decimal.h"
#include "core/value_format.h"
#include "core/visible_text.h"
#include "core/windows1252.h"
#include "evaluation/total_value.h"

namespace zarvo::cli {
namespace {

constexpr const char* kValueSynopsis = "value FILE PRICES [--until DATE] [--json]";

// The most a row of the text takes: a title of 26 characters of up to three bytes, and
// numbers whose plain form is long.
constexpr std::size_t kMostRowText = 512;

template <class Integer> char* putWhole(char* at, Integer value, int width) {
  char digits[24];
  const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  const auto length = static_cast<int>(end - digits);
  for (int i = length; i < width; ++i) {
    *at++ = ' ';
  }
  return put(at, std::string_view(digits, static_cast<std::size_t>(length)));
}

char* putRight(char* at, std::string_view text, std::size_t width) {
  if (!isPlainAscii(text)) {
    return put(at, alignRight(std::string(text), width));
  }
  for (std::size_t i = text.size(); i < width; ++i) {
    *at++ = ' ';
  }
  return put(at, text);
}

// The price and the rate as the price box shows them, without the blank before a positive
// value: "0", "12.5".
char* putDecimal(char* at, float value, std::size_t width) {
  char text[kShortestFixedRoom];
  const char* end = value == 0.0f ? text + 1 : writeShortestFixed(text, value);
  if (value == 0.0f) {
    text[0] = '0';
  }
  return putRight(at, std::string_view(text, static_cast<std::size_t>(end - text)), width);
}

// The title without its trailing blanks, left-aligned in 26 columns. Every stored byte is one
// character of one column in its visible form (a letter, a control picture, the replacement
// sign), so the blanks after it are counted in bytes of the title.
char* putTitle(char* at, const std::string& title) {
  const std::size_t length = title.find_last_not_of(' ') + 1;
  at = writeVisibleTitle(at, std::string_view(title).substr(0, length));
  for (std::size_t column = length; column < 26; ++column) {
    *at++ = ' ';
  }
  return at;
}

// The value column: the "Fixed" pattern (FormatValue) with the separator asked once.
char* putFixed(char* at, float value, const RegionalSettings& settings, std::string_view separator,
               std::size_t width) {
  char text[kSmallDecimalsRoom];
  if (const char* end = writeSmallDecimals(text, static_cast<double>(value), 2, separator)) {
    return putRight(at, std::string_view(text, static_cast<std::size_t>(end - text)), width);
  }
  return putRight(at, FormatValue(static_cast<double>(value), Pattern::Fixed, settings), width);
}

void putValueRow(OutputPiece& out, const ValuedStock& stock, const RegionalSettings& settings,
                 std::string_view separator) {
  char* at = out.room(kMostRowText);
  at = putWhole(at, stock.card, 9);
  at = put(at, "  ");
  at = putTitle(at, stock.title);
  at = putWhole(at, stock.sumanz, 8);
  at = putDecimal(at, stock.price, 16);
  at = putDecimal(at, stock.rate, 10);
  at = putFixed(at, stock.value, settings, separator, 14);
  *at++ = '\n';
  out.done(at);
}

char* putSingle(char* at, float value) {
  if (!std::isfinite(value)) {
    return put(at, "null");
  }
  return writeShortest(at, value);
}

void putValueJsonRow(OutputPiece& out, const ValuedStock& stock, bool first) {
  char* at = out.room(kMostRowText);
  at = put(at, first ? "{\"card\":" : ",{\"card\":");
  at = std::to_chars(at, at + 24, stock.card).ptr;
  at = put(at, ",\"title\":");
  at = writeJsonTitle(at, stock.title);
  at = put(at, ",\"sumanz\":");
  at = std::to_chars(at, at + 24, stock.sumanz).ptr;
  at = put(at, ",\"price\":");
  at = putSingle(at, stock.price);
  at = put(at, ",\"rate\":");
  at = putSingle(at, stock.rate);
  at = put(at, ",\"value\":");
  at = putSingle(at, stock.value);
  *at++ = '}';
  out.done(at);
}

// The heading before the rows, the rows as the stocks are valued, the total after them.
class ValueOutput {
public:
  ValueOutput(std::ostream& out, const RegionalSettings& settings, bool json)
      : m_piece(out), m_settings(settings), m_separator(settings.decimalSeparator()), m_json(json) {
  }

  void begin(const TotalValueView& view, Date until) {
    if (m_json) {
      m_piece.append("{\"until\":");
      JsonWriter date;
      date.string(isoDate(until));
      m_piece.append(date.text());
      m_piece.append(",\"stocks\":[");
      return;
    }
    m_piece.append(visibleText(view.caption) + "\n" + view.lbl1 + "\n\n");
    m_piece.append(alignRight(view.lbl4, 9) + "  " + alignLeft(view.lbl5, 26) +
                   alignRight(view.lbl6, 8) + alignRight("Selling price", 16) +
                   alignRight("x Rate", 10) + alignRight("Value", 14) + "\n");
  }

  void row(const ValuedStock& stock) {
    if (m_json) {
      putValueJsonRow(m_piece, stock, m_rows == 0);
    } else {
      putValueRow(m_piece, stock, m_settings, m_separator);
    }
    ++m_rows;
  }

  void end(const TotalValueRun& run) {
    if (m_json) {
      m_piece.append("],\"total\":");
      char* at = m_piece.room(kMostRowText);
      at = putSingle(at, run.runningTotal());
      m_piece.done(put(at, "}\n"));
    } else {
      const TotalValueView& view = run.view();
      m_piece.append("\n" + view.lbl14 + "  " + view.lbl15 + "\n");
    }
    m_piece.flush();
  }

private:
  OutputPiece m_piece;
  const RegionalSettings& m_settings;
  std::string m_separator; // the "Fixed" pattern's, asked once for every row
  bool m_json;
  std::size_t m_rows = 0;
};

int valueCommand(Invocation& call) {
  if (call.args.size() < 2) {
    return commandUsage(call, kValueSynopsis);
  }
  const std::optional<EvaluationOptions> options = parseEvaluationOptions(call.args, 2);
  if (!options) {
    return commandUsage(call, kValueSynopsis);
  }
  std::optional<Prices> prices = readPrices(call, call.args[1]);
  if (!prices) {
    return kFailure;
  }
  PortfolioState state;
  state.CurrencyUnit = detectCurrencyUnit(call.settings).unit;
  if (!openPortfolio(call, state, call.args[0], Access::ReadOnly)) {
    return kFailure;
  }
  setEvaluationPeriod(state, *options, SystemClock());

  TotalValueRun run(state, call.settings, TotalValueStocks::LastOnly);
  // The rows go out while the file is read; a read that fails half-way leaves them cut short.
  ValueOutput output(call.out, call.settings, options->json);
  output.begin(run.view(), state.EvalUntil);
  Result<TotalValuePhase> phase = run.start();
  for (;;) {
    if (!phase.ok()) {
      return reportFailure(call, phase.error());
    }
    for (const std::string_view error : run.takeConsistencyErrors()) {
      call.err << error << "\n";
    }
    const Prices::Entry* line = prices->at(state.card.cardNumber());
    switch (phase.value()) {
    case TotalValuePhase::AskingPrice:
      phase = run.answer(line ? prices->price(*line) : run.proposal());
      continue;
    case TotalValuePhase::AskingRate:
      phase = run.answer(line && line->rateLength > 0 ? prices->rate(*line) : run.proposal());
      if (phase.ok() && phase.value() != TotalValuePhase::AskingRate) {
        output.row(run.stocks().back());
      }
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
  output.end(run);
  return kSuccess;
}

const RegisterCommand kValue(
    {"value", "FILE PRICES [--until DATE] [--json]",
     "the total value at specified prices (PRICES: CARD<TAB>PRICE[<TAB>RATE])", 70, valueCommand});

} // namespace
} // namespace zarvo::cli
