// zrvtool show: one card as the card window shows it.
#include <algorithm>
#include <iomanip>
#include <ostream>
#include <sstream>

#include "card/card_totals.h"
#include "card/card_view.h"
#include "cli/card_output.h"
#include "cli/command_registry.h"
#include "cli/evaluation_options.h"
#include "cli/invocation.h"
#include "cli/json.h"
#include "cli/zrvtool.h"
#include "core/display_columns.h"
#include "core/number_reading.h"
#include "core/value_format.h"
#include "core/visible_text.h"
#include "core/window_caption.h"
#include "core/windows1252.h"

namespace zarvo::cli {
namespace {

// The date column holds the locale's widest short date ("2009. 12. 28.", "28.12.2009 г.")
// with two blanks before it, so that it never runs into the share number.
std::size_t dateColumnWidth(const RegionalSettings& settings) {
  // The floor of 12 columns serves locales with shorter dates. For "28.12.2009 г." the width is 13
  // + 2 = 15, while a plain "28.12.2009" gives 10 + 2 = 12. The width is measured in display
  // columns and not in bytes, since a letter such as "г" takes more than one byte in UTF-8.
  return std::max<std::size_t>(12, displayColumns(widestShortDate(settings)) + 2);
}

// The cells come ready formatted from the view; this function only sets widths. The widths in the
// heading must stay equal to those in the loop over the lines, or the columns no longer stand
// under their headings.
void printCardText(std::ostream& out, const PortfolioState& state, const CardView& view,
                   const RegionalSettings& settings) {
  const std::string unit = state.CurrencyUnit;
  const std::size_t dateWidth = dateColumnWidth(settings);
  out << windowCaption(kCardWindowName, visibleText(state.CurrentFile)) << "\n"
      << "Card " << view.lblsz << "   " << withoutTrailingBlanks(visibleTitle(state.card.title))
      << "\n\n";
  out << alignRight("Line", 4) << "  " << alignLeft("Particulars", 13) << alignRight("Number", 7)
      << alignRight("Date", dateWidth) << alignRight("Average (" + unit + ")", 16)
      << alignRight("Line Total (" + unit + ")", 18) << "\n";
  // Lines count from 1 up to zend, so a card with zend 0 prints the headings and no rows.
  for (int i = 1; i <= state.card.zend; ++i) {
    const CardRowCells& row = view.row(i);
    out << alignRight(std::to_string(i), 4) << "  " << alignLeft(row.lblVg, 13)
        << alignRight(row.lblAn, 7) << alignRight(row.lblDa, dateWidth) << alignRight(row.lblDu, 16)
        << alignRight(row.lblZG, 18) << "\n";
  }
  const char* captions[4] = {
      "Profit/loss from 'carry-over' lines:", "Total payments for purchases:",
      "Total receipts from sales:", "Dividends/fees:"};
  out << "\n";
  // The cells count from 1 and the captions from 0, hence i - 1. Rows 2 to 4 get ten blanks in
  // place of "TOTALS:", which keeps the captions in one column.
  for (int i = 1; i <= 4; ++i) {
    out << alignLeft(i == 1 ? "TOTALS:" : "", 10) << alignLeft(captions[i - 1], 46)
        << alignRight(view.lblS(i), 16) << "\n";
  }
  // The rows below the line hold several cells each; empty cells are left out.
  printCellRow(out, view, 5, 9);
  printCellRow(out, view, 10, 16);
  printCellRow(out, view, 17, 21);
}

// Writes the card twice over: first its figures as numbers through writeCardFields, then the same
// card as the formatted strings the window shows.
void printCardJson(std::ostream& out, const PortfolioState& state, const CardView& view,
                   const RegionalSettings& settings) {
  const Card& card = state.card;
  JsonWriter json;
  json.beginObject();
  writeCardFields(json, card, settings);
  json.key("cells").beginArray();
  // Unlike the text form, this goes on to kMaxLines, past zend, so "cells" has the same length for
  // each card. Use "zend" or "lines" to tell how many of the rows are card lines.
  for (int i = 1; i <= kMaxLines; ++i) {
    const CardRowCells& row = view.row(i);
    json.beginArray();
    for (const std::string* cell : {&row.lblVg, &row.lblAn, &row.lblDa, &row.lblDu, &row.lblZG}) {
      json.string(*cell);
    }
    json.endArray();
  }
  json.endArray();
  writeTotalsCells(json, view);
  json.endObject();
  out << json.text() << "\n";
}

// Arguments are checked in full before the file is opened, so a mistyped date or card number ends
// in the usage text and never in a file error.
int showCommand(Invocation& call) {
  const char* synopsis = "show FILE CARD [--until DATE] [--json]";
  // Must stay ahead of the reads of args[0] and args[1] below.
  if (call.args.size() < 2) {
    return commandUsage(call, synopsis);
  }
  const std::optional<int> cardNumber = parseCardNumber(call.args[1]);
  const std::optional<EvaluationOptions> options = parseEvaluationOptions(call.args, 2);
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
    // loadShownCard has already printed the message, so only the exit status is left to give.
    if (!loadShownCard(call, state)) {
      return kFailure;
    }
  } else {
    const Result<TotalsFindings> loaded =
        loadCardAsEvaluated(state, call.settings, kFirstDate, *options->until);
    if (!loaded.ok()) {
      return reportFailure(call, loaded.error());
    }
    // A consistency error is a warning here: it goes to standard error, the card is still printed
    // and the exit status stays kSuccess. loadShownCard treats it in the same way on the other
    // branch.
    if (loaded.value().consistencyError) {
      call.err << *loaded.value().consistencyError << "\n";
    }
  }
  // Built after the load because it is made from the loaded state. Both output forms read this one
  // view, so they show the same cells.
  const CardView view = Sub_showcard(state, call.settings, ClipboardContent::NoText);
  if (options->json) {
    printCardJson(call.out, state, view, call.settings);
  } else {
    printCardText(call.out, state, view, call.settings);
  }
  return kSuccess;
}

// The constructor runs during static initialisation. The argument text repeats the synopsis in
// showCommand without the command word, so a new option has to be added in both places.
const RegisterCommand kShow({"show", "FILE CARD [--until DATE] [--json]",
                             "one card as the card window shows it", 40, showCommand});

} // namespace
} // namespace zarvo::cli
