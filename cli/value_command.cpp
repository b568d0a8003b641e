// zrvtool value: the total value at specified prices. The prices come from a file instead of
// the window's two boxes, and are handed to the same run as the window's answers: a held card
// without a line gets the window's proposals, as if Enter had been pressed twice.
#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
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
#include "core/digit_pairs.h"
#include "core/display_columns.h"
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

// Every field of a row is at most this wide: its blanks are written in one go and the text
// over them, the blanks past the field being overwritten by the next one.
constexpr std::size_t kWidestField = 32;

int digitCount(std::uint64_t value) {
  int count = 1;
  for (std::uint64_t bound = 10; count < 20 && value >= bound; bound *= 10) {
    ++count;
  }
  return count;
}

// Blanks before a text of columns columns, up to width columns.
char* putBlanks(char* at, std::size_t columns, std::size_t width) {
  if (columns < width) {
    std::memset(at, ' ', kWidestField);
    at += width - columns;
  }
  return at;
}

// A whole number right-aligned in width columns.
char* putWhole(char* at, std::int64_t value, std::size_t width) {
  constexpr std::uint64_t kFits[] = {1,      1,       10,       100,       1000,      10000,
                                     100000, 1000000, 10000000, 100000000, 1000000000};
  const std::uint64_t magnitude =
      value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  // The card number and the share count fit their columns with a sign: the digits go at the
  // field's end, blanks before them.
  if (width < std::size(kFits) && magnitude < kFits[width]) {
    std::memset(at, ' ', kWidestField);
    char* const digits = putDigitsBefore(at + width, magnitude);
    if (value < 0) {
      digits[-1] = '-';
    }
    return at + width;
  }
  const auto length = static_cast<std::size_t>(digitCount(magnitude) + (value < 0 ? 1 : 0));
  at = putBlanks(at, length, width);
  if (value < 0) {
    *at = '-';
  }
  putDigitsBefore(at + length, magnitude);
  return at + length;
}

char* putRight(char* at, std::string_view text, std::size_t width) {
  if (!isPlainAscii(text)) {
    return put(at, alignRight(std::string(text), width));
  }
  return put(putBlanks(at, text.size(), width), text);
}

// The price and the rate as the price box shows them, without the blank before a positive
// value: "0", "12.5". The digits are ASCII.
char* putDecimal(char* at, float value, std::size_t width) {
  // A whole float below 2^24 is written as its digits, 0 for -0 too: a rate of 1, a round
  // price.
  if (std::fabs(value) < 16777216.0f) {
    const auto whole = static_cast<std::int32_t>(value);
    if (static_cast<float>(whole) == value) {
      return putWhole(at, whole, width);
    }
  }
  char text[kShortestFixedRoom];
  const auto length = static_cast<std::size_t>(writeShortestFixed(text, value) - text);
  return put(putBlanks(at, length, width), std::string_view(text, length));
}

// The title without its trailing blanks, left-aligned in 26 columns. Every stored byte is one
// character of one column in its visible form (a letter, a control picture, the replacement
// sign), and a blank stays a blank: so a title of at most 26 bytes is its visible form in
// full, trailing blanks included, and the blanks after it.
char* putTitle(char* at, const std::string& title) {
  if (title.size() <= 26) {
    return putBlanks(writeVisibleTitle(at, title), title.size(), 26);
  }
  const std::size_t length = title.find_last_not_of(' ') + 1;
  at = writeVisibleTitle(at, std::string_view(title).substr(0, length));
  return putBlanks(at, length, 26);
}

// The value column: the "Fixed" pattern (FormatValue), the separator asked once.
class FixedColumn {
public:
  explicit FixedColumn(const RegionalSettings& settings)
      : m_settings(settings), m_separator(settings.decimalSeparator()),
        m_separatorColumns(displayColumns(m_separator)) {}

  char* put(char* at, float value, std::size_t width) const {
    if (char* end = putSmall(at, value, width)) {
      return end;
    }
    return putRight(at, FormatValue(static_cast<double>(value), Pattern::Fixed, m_settings), width);
  }

private:
  // The common values: the value rounded to cents from its exact binary value, a cent's half
  // away from zero; nullptr with nothing written for the others (beyond 2^53, not finite,
  // a separator longer than a few bytes).
  char* putSmall(char* at, float value, std::size_t width) const {
    const auto bits = std::bit_cast<std::uint32_t>(value);
    const auto biased = static_cast<int>((bits >> 23) & 0xff);
    if (biased >= 127 + 53 || m_separator.size() > kMostSeparatorBytes) {
      return nullptr;
    }
    const std::uint32_t fraction = bits & 0x7fffff;
    const std::uint64_t mantissa = biased == 0 ? fraction : fraction | 0x800000;
    // |value| = mantissa / 2^shift, shift at least 150 - 179 = -29
    const int shift = biased == 0 ? 149 : 150 - biased;
    const std::uint64_t scaled = mantissa * 100;
    std::uint64_t cents = 0;
    if (shift <= 0) {
      cents = scaled << -shift;
    } else if (shift < 64) {
      cents = scaled >> shift;
      if ((scaled >> (shift - 1)) & 1) {
        ++cents;
      }
    }
    const bool minus = (bits >> 31) != 0 && cents != 0;
    const std::uint64_t whole = cents / 100;
    // Below a billion with a one-byte separator the text fits the column: it goes at the
    // column's end, blanks before it.
    if (cents < 100000000000 && m_separator.size() == 1 && width >= 13) {
      std::memset(at, ' ', kWidestField);
      char* const end = at + width;
      std::memcpy(end - 2, kDigitPairs.data() + 2 * (cents % 100), 2);
      end[-3] = m_separator[0];
      char* const digits = putDigitsBefore(end - 3, whole);
      if (minus) {
        digits[-1] = '-';
      }
      return end;
    }
    const int wholeDigits = digitCount(whole);
    const std::size_t columns =
        static_cast<std::size_t>(wholeDigits + 2 + (minus ? 1 : 0)) + m_separatorColumns;
    at = putBlanks(at, columns, width);
    if (minus) {
      *at++ = '-';
    }
    at += wholeDigits;
    putDigitsBefore(at, whole);
    std::memcpy(at, m_separator.data(), m_separator.size());
    at += m_separator.size();
    std::memcpy(at, kDigitPairs.data() + 2 * (cents % 100), 2);
    return at + 2;
  }

  const RegionalSettings& m_settings;
  std::string m_separator;
  std::size_t m_separatorColumns;
};

void putValueRow(OutputPiece& out, const ValuedStock& stock, const FixedColumn& fixed) {
  char* at = out.room(kMostRowText);
  at = putWhole(at, stock.card, 9);
  at = put(at, "  ");
  at = putTitle(at, stock.title);
  at = putWhole(at, stock.sumanz, 8);
  at = putDecimal(at, stock.price, 16);
  at = putDecimal(at, stock.rate, 10);
  at = fixed.put(at, stock.value, 14);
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
      : m_piece(out), m_fixed(settings), m_json(json) {}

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
      putValueRow(m_piece, stock, m_fixed);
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
  FixedColumn m_fixed;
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
    // The answers were read with the file of prices; a card without a line takes the
    // proposals' numbers, as Enter on the untouched boxes gives them.
    const Prices::Entry* line = prices->at(state.card.cardNumber());
    switch (phase.value()) {
    case TotalValuePhase::AskingPrice:
      phase = run.answerNumber(line ? line->price : run.proposalNumber());
      continue;
    case TotalValuePhase::AskingRate:
      phase = run.answerNumber(line ? line->rate : run.proposalNumber());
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
