// zrvtool value: the total value at specified prices. The prices come from a file instead of
// the window's two boxes, and are handed to the same run as the window's answers: a held card
// without a line gets the window's proposals, as if Enter had been pressed twice.
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <fstream>
#include <limits>
#include <ostream>
#include <string_view>
#include <vector>

#include "cli/command_registry.h"
#include "cli/evaluation_options.h"
#include "cli/export_text.h"
#include "cli/invocation.h"
#include "cli/json.h"
#include "cli/output_piece.h"
#include "cli/zrvtool.h"
#include "core/clock.h"
#include "core/shortest_decimal.h"
#include "core/value_format.h"
#include "core/visible_text.h"
#include "core/windows1252.h"
#include "evaluation/total_value.h"

namespace zarvo::cli {
namespace {

constexpr const char* kValueSynopsis = "value FILE PRICES [--until DATE] [--json]";

// The answers of the PRICES lines, sorted by card number and met in card order while the run
// walks the file: the list is as long as the file of prices, never as the portfolio's count
// (which a damaged file can make huge), and no entry is a node or a string of its own.
class Prices {
public:
  struct Entry {
    std::int32_t card = 0;
    std::int32_t line = 0; // where it was given, for the message about a card given twice
    std::size_t price = 0; // where the answers lie in the held text, the rate after the price
    std::uint32_t priceLength = 0;
    std::uint32_t rateLength = 0; // 0: left out, the proposal 1
  };

  void add(std::int32_t card, std::int32_t line, std::string_view price, std::string_view rate) {
    m_entries.push_back(Entry{card, line, m_text.size(), static_cast<std::uint32_t>(price.size()),
                              static_cast<std::uint32_t>(rate.size())});
    m_text += price;
    m_text += rate;
  }

  // Sorts the lines; gives the first line (in the file's order) that names a card given on an
  // earlier line, if there is one.
  std::optional<const Entry*> sortAndFindRepeat() {
    std::sort(m_entries.begin(), m_entries.end(), [](const Entry& a, const Entry& b) {
      return a.card != b.card ? a.card < b.card : a.line < b.line;
    });
    const Entry* repeat = nullptr;
    for (std::size_t i = 1; i < m_entries.size(); ++i) {
      if (m_entries[i].card == m_entries[i - 1].card &&
          (repeat == nullptr || m_entries[i].line < repeat->line)) {
        repeat = &m_entries[i];
      }
    }
    return repeat ? std::optional<const Entry*>(repeat) : std::nullopt;
  }

  // The line of card, or nullptr. The cards asked for must come in ascending order, as the walk
  // meets them.
  const Entry* at(std::int32_t card) {
    while (m_next < m_entries.size() && m_entries[m_next].card < card) {
      ++m_next;
    }
    return m_next < m_entries.size() && m_entries[m_next].card == card ? &m_entries[m_next]
                                                                       : nullptr;
  }

  std::string_view price(const Entry& entry) const {
    return std::string_view(m_text).substr(entry.price, entry.priceLength);
  }
  std::string_view rate(const Entry& entry) const {
    return std::string_view(m_text).substr(entry.price + entry.priceLength, entry.rateLength);
  }

private:
  std::string m_text;
  std::vector<Entry> m_entries;
  std::size_t m_next = 0;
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
// RATE counts as left out. The first line at fault is named, a card given twice on the line
// that gives it again.
std::optional<Prices> readPrices(Invocation& call, const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    call.err << "zrvtool: cannot read " << path << "\n";
    return std::nullopt;
  }
  Prices prices;
  std::array<std::string_view, 4> fields;
  std::string text;
  std::string cardText;
  std::optional<std::pair<int, std::string>> fault; // line and why
  for (int lineNumber = 1; std::getline(file, text); ++lineNumber) {
    if (!text.empty() && text.back() == '\r') {
      text.pop_back();
    }
    if (text.find_first_not_of(" \t") == std::string::npos) {
      continue;
    }
    const std::size_t count = splitAtTabs(text, fields);
    // The held answers keep their lengths in 32 bits; no price line comes near that.
    if (count < 2 || count > 3 || text.size() > std::numeric_limits<std::uint32_t>::max()) {
      fault = {lineNumber, "expected CARD<TAB>PRICE[<TAB>RATE]"};
      break;
    }
    cardText.assign(fields[0]);
    const std::optional<int> card = parseCardNumber(cardText);
    if (!card) {
      fault = {lineNumber, "'" + cardText + "' is no card number"};
      break;
    }
    if (fields[1].empty()) {
      fault = {lineNumber, "no price"};
      break;
    }
    prices.add(*card, lineNumber, fields[1], count == 3 ? fields[2] : std::string_view());
  }
  if (!fault && file.bad()) {
    call.err << "zrvtool: cannot read " << path << "\n";
    return std::nullopt;
  }
  // A card given twice before the first line at fault is the first fault.
  if (const std::optional<const Prices::Entry*> repeat = prices.sortAndFindRepeat()) {
    if (!fault || (*repeat)->line < fault->first) {
      fault = {(*repeat)->line, "card " + std::to_string((*repeat)->card) + " is given twice"};
    }
  }
  if (fault) {
    call.err << "zrvtool: " << path << " line " << fault->first << ": " << fault->second << "\n";
    return std::nullopt;
  }
  return prices;
}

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

// The title without its trailing blanks, left-aligned in 26 characters. A title of printable
// ASCII is its own text, one character a byte; any other goes the general way.
char* putTitle(char* at, const std::string& title) {
  std::size_t length = title.find_last_not_of(' ') + 1;
  const bool printable =
      std::all_of(title.begin(), title.begin() + static_cast<std::ptrdiff_t>(length),
                  [](char c) { return c >= 0x20 && c < 0x7F; });
  if (!printable) {
    return put(at, alignLeft(withoutTrailingBlanks(visibleTitle(title)), 26));
  }
  at = put(at, std::string_view(title).substr(0, length));
  for (; length < 26; ++length) {
    *at++ = ' ';
  }
  return at;
}

void putValueRow(OutputPiece& out, const ValuedStock& stock, const RegionalSettings& settings) {
  char* at = out.room(kMostRowText);
  at = putWhole(at, stock.card, 9);
  at = put(at, "  ");
  at = putTitle(at, stock.title);
  at = putWhole(at, stock.sumanz, 8);
  at = putDecimal(at, stock.price, 16);
  at = putDecimal(at, stock.rate, 10);
  at = putRight(at, FormatValue(static_cast<double>(stock.value), Pattern::Fixed, settings), 14);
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
      : m_piece(out), m_settings(settings), m_json(json) {}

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
      putValueRow(m_piece, stock, m_settings);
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

  TotalValueRun run(state, call.settings, TotalValueTexts::WhenLookedAt,
                    TotalValueStocks::LastOnly);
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
