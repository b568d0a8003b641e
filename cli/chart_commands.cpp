// zrvtool pie and yeardev: the pie charts and the one-year development as figures, and what
// the chart command (chart_command.cpp) shares with them.
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "cli/chart_figures.h"
#include "cli/command_registry.h"
#include "cli/evaluation_options.h"
#include "cli/invocation.h"
#include "cli/json.h"
#include "cli/zrvtool.h"
#include "core/clock.h"
#include "core/display_columns.h"
#include "core/error_report.h"
#include "core/value_format.h"
#include "core/visible_text.h"
#include "core/window_caption.h"
#include "core/windows1252.h"
#include "evaluation/pie_chart.h"
#include "evaluation/year_development.h"

namespace zarvo::cli {

// The comparison is exact, including case. The word "yeardev" gives nothing here; the chart
// command tests for it separately before it turns an unknown word away.
std::optional<PieKind> pieKindFromWord(const std::string& word) {
  if (word == "investment") {
    return PieKind::Investment;
  }
  if (word == "earnings") {
    return PieKind::Earnings;
  }
  if (word == "dividends") {
    return PieKind::Dividends;
  }
  return std::nullopt;
}

// Has to run before computePie or computeYeardev, which work on the state it fills.
bool openForChart(Invocation& call, PortfolioState& state, const std::string& path,
                  std::optional<Date> until) {
  if (!openPortfolio(call, state, path, Access::ReadOnly)) {
    return false;
  }
  // setEvaluationPeriod takes the options as parsed from a command line, so the single date is
  // wrapped in such a set and the other options keep their defaults.
  EvaluationOptions options;
  options.until = until;
  setEvaluationPeriod(state, options, SystemClock());
  return true;
}

// The pie chart of the open file, or the exit status of its failure.
std::optional<PieChart> computePie(Invocation& call, PortfolioState& state, PieKind kind,
                                   const Font& font, int& status) {
  // The start depends on the kind of chart and on EvalUntil, so the period must already be set.
  // This overwrites the EvalFrom left by openForChart, and the state keeps the new value after the
  // call.
  state.EvalFrom = pieEvalFrom(kind, state.EvalUntil, call.settings);
  Result<std::optional<PieChart>> chart = Sub_topten(state, call.settings, kind, {}, font);
  if (!chart.ok()) {
    // Status is written on this path alone. Callers therefore have to initialise it, as pieCommand
    // does with kSuccess.
    status = reportFailure(call, FileReport::errorReport(kToptenPrefix, chart.error()));
    return std::nullopt;
  }
  return std::move(chart.value());
}

// Works like computePie, except that it leaves EvalFrom as openForChart set it.
std::optional<YearDevelopment> computeYeardev(Invocation& call, PortfolioState& state,
                                              const Font& font, int& status) {
  Result<std::optional<YearDevelopment>> development = Sub_yeardev(state, call.settings, {}, font);
  if (!development.ok()) {
    status = reportFailure(call, FileReport::errorReport(kYeardevPrefix, development.error()));
    return std::nullopt;
  }
  // Moves the development out of the local result, which ends here anyway, and so spares a copy of
  // its table and samples.
  return std::move(development.value());
}

namespace {

// The three words must match those that pieKindFromWord accepts.
constexpr const char* kPieSynopsis =
    "pie FILE investment|earnings|dividends [--until DATE] [--json]";
constexpr const char* kYeardevSynopsis = "yeardev FILE [--until DATE] [--json]";
// The reverse of pieKindFromWord; a new kind needs an entry in both, so that the word in the JSON
// output can be typed back as an argument.
std::string_view pieKindWord(PieKind kind) {
  // Without a default label a compiler can warn when a kind is not handled. The empty return below
  // covers a value outside the enumeration.
  switch (kind) {
  case PieKind::Investment:
    return "investment";
  case PieKind::Earnings:
    return "earnings";
  case PieKind::Dividends:
    return "dividends";
  }
  return {};
}

// --- pie ------------------------------------------------------------------------------------

void printPieText(std::ostream& out, const PortfolioState& state, const PieChart& chart,
                  const RegionalSettings& settings) {
  out << windowCaption(pieChartName(chart.kind), visibleText(state.CurrentFile)) << "\n"
      << chart.dateText << "\n"
      << chart.heading << "\n\n";
  const RankedTable& table = chart.table;
  out << "Place  " << alignLeft("Title", 26) << alignRight("Value", 16) << "\n";
  const auto fixed = [&settings](float value) {
    return FormatValue(static_cast<double>(value), Pattern::Fixed, settings);
  };
  // Ranked places start at 1 because index 0 of rankValue holds the rest, which is printed after
  // the loop.
  for (int place = 1; place <= table.filledPlaces(); ++place) {
    const auto at = static_cast<std::size_t>(place);
    out << alignRight(std::to_string(place), 5) << "  "
        << alignLeft(visibleTitle(table.rankName[at]), 26)
        << alignRight(fixed(table.rankValue[at]), 16) << "\n";
  }
  // Printed even when restCount is 0, so the table ends with this row whatever the number of
  // filled places.
  out << alignRight("REST", 5) << "  "
      << alignLeft("(" + std::to_string(table.restCount) + " counted)", 26)
      << alignRight(fixed(table.rankValue[0]), 16) << "\n\n";
  out << "Legend  Colour  " << alignRight("Share", 8) << "  Text\n";
  for (const PieSlice& slice : chart.slices) {
    // The same test stands in printPieJson, so both forms list the same slices.
    if (!slice.legendRow) {
      continue;
    }
    out << alignRight(std::to_string(slice.row), 6) << "  "
        << alignRight(std::to_string(slice.colour), 6) << "  " << alignRight(slice.percent, 8)
        << "  " << withoutTrailingBlanks(visibleText(slice.text))
        << (slice.sector ? "" : "  (no sector)") << "\n";
  }
}

// Gives values and shares as numbers where the text form prints formatted ones, and adds the
// period and each slice's angles, which the text form leaves out.
void printPieJson(std::ostream& out, const PieChart& chart) {
  const RankedTable& table = chart.table;
  JsonWriter json;
  json.beginObject();
  json.key("kind").string(pieKindWord(chart.kind));
  json.key("from").string(isoDate(chart.from));
  json.key("until").string(isoDate(chart.until));
  json.key("total").single(table.chartTotal);
  json.key("heading").string(chart.heading);
  json.key("ranked").beginArray();
  for (int place = 1; place <= table.filledPlaces(); ++place) {
    const auto at = static_cast<std::size_t>(place);
    json.beginObject();
    json.key("place").integer(place);
    json.key("title").string(windows1252ToUtf8(table.rankName[at]));
    json.key("value").single(table.rankValue[at]);
    json.endObject();
  }
  json.endArray();
  // Index 0 again: the sum outside the ranked places, kept apart from "ranked" so that a reader
  // does not take it for a place.
  json.key("rest").single(table.rankValue[0]);
  json.key("restCount").integer(table.restCount);
  json.key("legend").beginArray();
  for (const PieSlice& slice : chart.slices) {
    if (!slice.legendRow) {
      continue;
    }
    json.beginObject();
    json.key("row").integer(slice.row);
    json.key("colour").integer(slice.colour);
    // The share is written as a number for calculation, and "percent" beside it is the string
    // shown in the legend.
    json.key("share").single(slice.share);
    json.key("percent").string(slice.percent);
    json.key("text").string(slice.text);
    json.key("sector").boolean(slice.sector);
    json.key("start").real(slice.startAngle);
    json.key("end").real(slice.endAngle);
    json.endObject();
  }
  json.endArray();
  json.endObject();
  out << json.text() << "\n";
}

int pieCommand(Invocation& call) {
  if (call.args.size() < 2) {
    return commandUsage(call, kPieSynopsis);
  }
  const std::optional<PieKind> kind = pieKindFromWord(call.args[1]);
  const std::optional<EvaluationOptions> options = parseEvaluationOptions(call.args, 2);
  if (!kind || !options) {
    return commandUsage(call, kPieSynopsis);
  }
  PortfolioState state;
  if (!openForChart(call, state, call.args[0], options->until)) {
    return kFailure;
  }
  int status = kSuccess;
  // Neither printer below reads the chart's drawing; they use its table, texts and slices. The
  // font is passed because Sub_topten asks for one.
  const std::optional<PieChart> chart = computePie(call, state, *kind, chartFont(), status);
  if (!chart) {
    return status;
  }
  if (options->json) {
    printPieJson(call.out, *chart);
  } else {
    printPieText(call.out, state, *chart, call.settings);
  }
  return kSuccess;
}

// --- yeardev --------------------------------------------------------------------------------

// A table row as text: every cell at its display column.
std::string rowText(const TableRow& row) {
  // Keeps a running count of the columns written and fills up with blanks to each cell's start.
  // With "Date" at column 0 and "12.50" at column 10, the count is 4 after the first cell, 6
  // blanks follow, and the row ends at 15. Cells must come in rising order of column, and no
  // column may be negative, as the cast would turn it into a huge count.
  std::string text;
  std::size_t columns = 0;
  for (const TableCell& cell : row) {
    const auto column = static_cast<std::size_t>(cell.column);
    // When the text before already reaches this column or passes it, no blank is added and the
    // cell follows directly.
    if (columns < column) {
      text += std::string(column - columns, ' ');
      columns = column;
    }
    text += cell.text;
    // Counts display columns and not bytes, or a cell with letters outside ASCII would pull the
    // later cells to the left.
    columns += displayColumns(cell.text);
  }
  return text;
}

// An axis value in plain digits, as the grid step and the chart's labels are written: a large
// scale reads "90000000", not "9e+07".
std::string axisValueText(float value) {
  // Widening a float to double is exact, so the test for a whole number sees the value itself.
  const double whole = static_cast<double>(value);
  // The test for finite values is needed because an infinity equals its own trunc. Fractions such
  // as 0.5 also take this way out.
  if (!std::isfinite(whole) || std::trunc(whole) != whole) {
    return shortestSingle(value);
  }
  // Large enough for the largest float: about 3.4e38 has 39 digits, and a sign and the closing
  // zero make 41.
  char digits[64];
  std::snprintf(digits, sizeof digits, "%.0f", whole);
  return digits;
}

void printYeardevText(std::ostream& out, const PortfolioState& state,
                      const YearDevelopment& development) {
  out << windowCaption(kYearDevelopmentWindowName, visibleText(state.CurrentFile)) << "\n";
  for (const TableRow& row : development.table) {
    out << rowText(row) << "\n";
  }
  const AxisScale& axes = development.axes;
  out << "\nAxes: maximum " << axisValueText(axes.maximum) << ", minimum "
      << axisValueText(axes.minimum) << ", grid step "
      << withoutTrailingBlanks(gridValueLabel(1, axes.gridExponent)).substr(1) << "\n";
}

void printYeardevJson(std::ostream& out, const YearDevelopment& development) {
  JsonWriter json;
  json.beginObject();
  json.key("until").string(isoDate(development.until));
  json.key("samples").beginArray();
  for (const YearSample& sample : development.samples) {
    json.beginObject();
    // A sample may have no date, which is why this uses optionalString where "until" above uses
    // string.
    json.key("date").optionalString(isoDate(sample.date));
    json.key("investment").single(sample.investment);
    json.key("earnings").single(sample.earnings);
    json.key("dividends").single(sample.dividends);
    json.endObject();
  }
  json.endArray();
  // The range is written with plainNumber and not with single as the samples are. "grid" is the
  // step as a number, whereas the text form builds it from gridExponent.
  json.key("max").plainNumber(development.axes.maximum);
  json.key("min").plainNumber(development.axes.minimum);
  json.key("grid").plainNumber(development.axes.grid);
  json.endObject();
  out << json.text() << "\n";
}

int yeardevCommand(Invocation& call) {
  // FILE is the one required argument, so the options are read from index 1, where pie reads them
  // from index 2 after the kind.
  if (call.args.empty()) {
    return commandUsage(call, kYeardevSynopsis);
  }
  const std::optional<EvaluationOptions> options = parseEvaluationOptions(call.args, 1);
  if (!options) {
    return commandUsage(call, kYeardevSynopsis);
  }
  PortfolioState state;
  if (!openForChart(call, state, call.args[0], options->until)) {
    return kFailure;
  }
  int status = kSuccess;
  const std::optional<YearDevelopment> development =
      computeYeardev(call, state, chartFont(), status);
  if (!development) {
    return status;
  }
  if (options->json) {
    printYeardevJson(call.out, *development);
  } else {
    printYeardevText(call.out, state, *development);
  }
  return kSuccess;
}

// The argument text repeats kPieSynopsis without the command word, and the entry below does the
// same with kYeardevSynopsis. Change each pair together, or the registered text and the usage
// message differ.
const RegisterCommand kPie({"pie", "FILE investment|earnings|dividends [--until DATE] [--json]",
                            "the ranked table and legend of a pie chart", 80, pieCommand});
const RegisterCommand kYeardev({"yeardev", "FILE [--until DATE] [--json]",
                                "the 13 samples of the one-year development and its axis range", 90,
                                yeardevCommand});

} // namespace
} // namespace zarvo::cli
