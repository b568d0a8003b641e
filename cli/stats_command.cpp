// zrvtool stats: the sum statistics, as the result window shows them when the run is done.
#include <ostream>

#include "cli/command_registry.h"
#include "cli/evaluation_options.h"
#include "cli/invocation.h"
#include "cli/json.h"
#include "cli/zrvtool.h"
#include "core/clock.h"
#include "core/display_columns.h"
#include "core/value_format.h"
#include "core/visible_text.h"
#include "evaluation/sum_statistics.h"

namespace zarvo::cli {
namespace {

// What commandUsage is given, with the command's name in front; kStats below repeats the arguments
// without the name, so a change to the options has to be made in both.
constexpr const char* kStatsSynopsis = "stats FILE [--until DATE] [--json]";

// One row of the window: the mark column ("(I)", "(II)"), the caption, the value right-aligned
// and the unit beside amounts.
std::string row(std::string_view mark, std::string_view caption, const std::string& value,
                const std::string& unit = {}) {
  // The widths 6, 44 and 14 add up to 64, the column at which printStatsText ends the date, so a
  // width changed here needs the 64 there changed with it.
  std::string text =
      alignLeft(std::string(mark), 6) + alignLeft(std::string(caption), 44) + alignRight(value, 14);
  // The unit comes after the value's column, so rows with and without one stay aligned.
  if (!unit.empty()) {
    text += "  " + unit;
  }
  return text;
}

void printStatsText(std::ostream& out, const SumStatisticsView& view) {
  out << visibleText(view.caption) << "\n";
  // The date ends at column 64, however many bytes the path's characters or the date's
  // direction marks take.
  const std::string head = visibleText(view.file) + "  ";
  const std::size_t headColumns = displayColumns(head);
  // A head of 40 columns leaves the date a width of 24. From 64 columns on the width is 0, as the
  // unsigned subtraction would wrap round to a huge one.
  out << head << alignRight(view.evalUntil, headColumns < 64 ? 64 - headColumns : 0) << "\n\n";
  out << row(kSumIncompleteMark, kSumIncompleteCaption, view.incompleteCount) << "\n"
      << row("", kSumSharesCaption, view.sharesTotal) << "\n"
      << row("", kSumCarryCaption, view.carryTotal, view.unit) << "\n"
      << row("", kSumPurchasesCaption, view.purchasesTotal, view.unit) << "\n"
      << row("", kSumSalesCaption, view.salesTotal, view.unit) << "\n"
      << row("", kSumDividendsCaption, view.dividendsTotal, view.unit) << "\n"
      << row("", kSumIncompleteTotalCaption, view.incompleteGrandTotal, view.unit) << "\n\n"
      << row(kSumCompleteMark, kSumCompleteCaption, view.completeCount) << "\n"
      << row("", kSumCompleteTotalCaption, view.completeGrandTotal, view.unit) << "\n";
}

// Takes the run's figures as numbers, where printStatsText takes the view's finished texts.
void printStatsJson(std::ostream& out, Date until, const SumStatistics& sums) {
  JsonWriter json;
  json.beginObject();
  json.key("until").string(isoDate(until));
  json.key("incompleteCount").integer(sums.incompleteCount);
  json.key("sharesTotal").integer(sums.sharesTotal);
  json.key("carryTotal").single(sums.carryTotal);
  json.key("purchasesTotal").single(sums.purchasesTotal);
  json.key("salesTotal").single(sums.salesTotal);
  json.key("dividendsTotal").single(sums.dividendsTotal);
  json.key("incompleteGrandTotal").single(sums.incompleteGrandTotal);
  json.key("completeCount").integer(sums.completeCount);
  json.key("completeGrandTotal").single(sums.completeGrandTotal);
  json.endObject();
  out << json.text() << "\n";
}

int statsCommand(Invocation& call) {
  if (call.args.empty()) {
    return commandUsage(call, kStatsSynopsis);
  }
  // The options start at index 1, after FILE.
  const std::optional<EvaluationOptions> options = parseEvaluationOptions(call.args, 1);
  if (!options) {
    return commandUsage(call, kStatsSynopsis);
  }
  PortfolioState state;
  state.CurrencyUnit = detectCurrencyUnit(call.settings).unit;
  if (!openPortfolio(call, state, call.args[0], Access::ReadOnly)) {
    return kFailure;
  }
  // Must come before the run, which works on this state; the JSON's "until" is read from it
  // afterwards.
  setEvaluationPeriod(state, *options, SystemClock());

  SumStatisticsRun run(state, call.settings);
  // A consistency error is written to call.err as the walk reports it and does not by itself
  // change the exit code: only a failed outcome does.
  const Result<WalkOutcome> outcome = run.runToEnd([&call](const TotalsFindings& findings) {
    if (findings.consistencyError) {
      call.err << *findings.consistencyError << "\n";
    }
  });
  // Nothing has gone to call.out yet, so a walk that fails leaves no half-written statistics
  // there, unlike value and returns, which write their rows during the walk.
  if (!outcome.ok()) {
    return reportFailure(call, outcome.error());
  }
  if (options->json) {
    printStatsJson(call.out, state.EvalUntil, run.figures());
  } else {
    printStatsText(call.out, run.view());
  }
  return kSuccess;
}

const RegisterCommand kStats({"stats", "FILE [--until DATE] [--json]", "the sum statistics", 60,
                              statsCommand});

} // namespace
} // namespace zarvo::cli
