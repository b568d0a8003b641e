// zrvtool show: one card as the card window shows it.
#include <algorithm>
#include <iomanip>
#include <ostream>
#include <sstream>

#include "card/card_totals.h"
#include "card/card_view.h"
#include "cli/card_output.h"
#include "cli/command_registry.h"
#include "cli/invocation.h"
#include "cli/json.h"
#include "cli/zrvtool.h"
#include "core/code_points.h"
#include "core/number_reading.h"
#include "core/value_format.h"
#include "core/windows1252.h"

namespace zarvo::cli {
namespace {

// The options after FILE and CARD: --until DATE and --json.
struct ShowOptions {
  std::optional<Date> until;
  bool json = false;
};

std::optional<ShowOptions> parseShowOptions(const std::vector<std::string>& args) {
  ShowOptions options;
  for (std::size_t i = 2; i < args.size(); ++i) {
    if (args[i] == "--json") {
      options.json = true;
    } else if (args[i] == "--until" && i + 1 < args.size()) {
      options.until = parseIsoDate(args[++i]);
      if (!options.until) {
        return std::nullopt;
      }
    } else {
      return std::nullopt;
    }
  }
  return options;
}

// Widths count columns, not bytes: a unit such as "€" or "ریال" and a date with direction
// marks ("17‏/1‏/2009") take fewer columns than they have bytes.
std::string padLeft(const std::string& text, std::size_t width) {
  const std::size_t columns = textColumns(text);
  return columns >= width ? text : std::string(width - columns, ' ') + text;
}
std::string padRight(const std::string& text, std::size_t width) {
  const std::size_t columns = textColumns(text);
  return columns >= width ? text : text + std::string(width - columns, ' ');
}

// The date column holds the locale's widest short date ("2009. 12. 28.", "28.12.2009 г.")
// with two blanks before it, so that it never runs into the share number.
std::size_t dateColumnWidth(const RegionalSettings& settings) {
  return std::max<std::size_t>(12, textColumns(widestShortDate(settings)) + 2);
}

std::string trimTrailingBlanks(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

void printCardText(std::ostream& out, const PortfolioState& state, const CardView& view,
                   const RegionalSettings& settings) {
  const std::string unit = state.CurrencyUnit;
  const std::size_t dateWidth = dateColumnWidth(settings);
  out << "Zarvo-Card - " << state.CurrentFile << "\n"
      << "Card " << view.lblsz << "   " << trimTrailingBlanks(windows1252ToUtf8(state.card.title))
      << "\n\n";
  out << padLeft("Line", 4) << "  " << padRight("Particulars", 13) << padLeft("Number", 7)
      << padLeft("Date", dateWidth) << padLeft("Average (" + unit + ")", 16)
      << padLeft("Line Total (" + unit + ")", 18) << "\n";
  for (int i = 1; i <= state.card.zend; ++i) {
    const CardRowCells& row = view.row(i);
    out << padLeft(std::to_string(i), 4) << "  " << padRight(row.lblVg, 13) << padLeft(row.lblAn, 7)
        << padLeft(row.lblDa, dateWidth) << padLeft(row.lblDu, 16) << padLeft(row.lblZG, 18)
        << "\n";
  }
  const char* captions[4] = {
      "Profit/loss from 'carry-over' lines:", "Total payments for purchases:",
      "Total receipts from sales:", "Dividends/fees:"};
  out << "\n";
  for (int i = 1; i <= 4; ++i) {
    out << padRight(i == 1 ? "TOTALS:" : "", 10) << padRight(captions[i - 1], 46)
        << padLeft(view.lblS(i), 16) << "\n";
  }
  // The rows below the line hold several cells each; empty cells are left out.
  printCellRow(out, view, 5, 9);
  printCellRow(out, view, 10, 16);
  printCellRow(out, view, 17, 21);
}

void printCardJson(std::ostream& out, const PortfolioState& state, const CardView& view,
                   const RegionalSettings& settings) {
  const Card& card = state.card;
  JsonWriter json;
  json.beginObject();
  writeCardFields(json, card, settings);
  json.key("cells").beginArray();
  for (int i = 1; i <= kMaxLines; ++i) {
    const CardRowCells& row = view.row(i);
    json.beginArray();
    for (const std::string* cell : {&row.lblVg, &row.lblAn, &row.lblDa, &row.lblDu, &row.lblZG}) {
      json.string(*cell);
    }
    json.endArray();
  }
  json.endArray();
  json.key("totals").beginArray();
  for (int i = 1; i <= kTotalsCells; ++i) {
    json.string(view.lblS(i));
  }
  json.endArray();
  json.endObject();
  out << json.text() << "\n";
}

} // namespace

int showCommand(Invocation& call) {
  const char* synopsis = "show FILE CARD [--until DATE] [--json]";
  if (call.args.size() < 2) {
    return commandUsage(call, synopsis);
  }
  const std::optional<int> cardNumber = parseCardNumber(call.args[1]);
  const std::optional<ShowOptions> options = parseShowOptions(call.args);
  if (!cardNumber || !options) {
    return commandUsage(call, synopsis);
  }
  PortfolioState state;
  state.CurrencyUnit = detectCurrencyUnit(call.settings).unit;
  if (!openCard(call, state, call.args[0], *cardNumber)) {
    return kFailure;
  }
  // Without a date the card loads as the card window loads it; with one, as the evaluations
  // load it at that date.
  if (!options->until) {
    if (!loadShownCard(call, state)) {
      return kFailure;
    }
  } else {
    const Status loaded =
        Sub_readcard(state, call.settings, kFirstDate, *options->until, CarryOverRule::AsStored);
    if (!loaded.ok()) {
      return reportFailure(call, loaded.error());
    }
    if (const TotalsFindings findings = Sub_totals(state.card); findings.consistencyError) {
      call.err << *findings.consistencyError << "\n";
    }
  }
  const CardView view = Sub_showcard(state, call.settings, ClipboardContent::NoText);
  if (options->json) {
    printCardJson(call.out, state, view, call.settings);
  } else {
    printCardText(call.out, state, view, call.settings);
  }
  return kSuccess;
}

namespace {

const RegisterCommand kShow({"show", "FILE CARD [--until DATE] [--json]",
                             "one card as the card window shows it", 40, showCommand});

} // namespace
} // namespace zarvo::cli
