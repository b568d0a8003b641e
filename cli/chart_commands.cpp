// zrvtool pie, yeardev and chart: the pie charts and the one-year development, as figures and
// as the picture of the chart window's drawing area.
#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QString>

#include <charconv>
#include <cmath>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "cli/command_registry.h"
#include "cli/evaluation_options.h"
#include "cli/invocation.h"
#include "cli/json.h"
#include "cli/zrvtool.h"
#include "core/clock.h"
#include "core/error_report.h"
#include "core/value_format.h"
#include "core/windows1252.h"
#include "evaluation/pie_chart.h"
#include "evaluation/year_development.h"
#include "platform/program_font.h"
#include "platform/qt_painter.h"

namespace zarvo::cli {
namespace {

constexpr const char* kPieSynopsis =
    "pie FILE investment|earnings|dividends [--until DATE] [--json]";
constexpr const char* kYeardevSynopsis = "yeardev FILE [--until DATE] [--json]";
constexpr const char* kChartSynopsis =
    "chart FILE investment|earnings|dividends|yeardev [--until DATE] --png OUT [--scale F]";

// The window shows the drawing area at 15 twips per pixel; --scale enlarges the picture.
constexpr double kTwipsPerPixel = 15.0;
constexpr double kLargestScale = 8.0;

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

std::string_view pieKindWord(PieKind kind) {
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

// Opens the file and sets the period as the chart's main window button does.
bool openForChart(Invocation& call, PortfolioState& state, const std::string& path,
                  std::optional<Date> until) {
  if (!openPortfolio(call, state, path, Access::ReadOnly)) {
    return false;
  }
  EvaluationOptions options;
  options.until = until;
  setEvaluationPeriod(state, options, SystemClock());
  return true;
}

// The pie chart of the open file, or the exit status of its failure.
std::optional<PieChart> computePie(Invocation& call, PortfolioState& state, PieKind kind,
                                   const Font& font, int& status) {
  state.EvalFrom = pieEvalFrom(kind, state.EvalUntil, call.settings);
  Result<std::optional<PieChart>> chart = Sub_topten(state, call.settings, kind, {}, font);
  if (!chart.ok()) {
    status = reportFailure(call, FileReport::errorReport(kToptenPrefix, chart.error()));
    return std::nullopt;
  }
  return std::move(chart.value());
}

std::optional<YearDevelopment> computeYeardev(Invocation& call, PortfolioState& state,
                                              const Font& font, int& status) {
  Result<std::optional<YearDevelopment>> development = Sub_yeardev(state, call.settings, {}, font);
  if (!development.ok()) {
    status = reportFailure(call, FileReport::errorReport(kYeardevPrefix, development.error()));
    return std::nullopt;
  }
  return std::move(development.value());
}

// --- pie ------------------------------------------------------------------------------------

void printPieText(std::ostream& out, const PortfolioState& state, const PieChart& chart,
                  const RegionalSettings& settings) {
  out << pieChartTitle(chart.kind) << state.CurrentFile << "\n"
      << chart.dateText << "\n"
      << chart.heading << "\n\n";
  const RankedTable& table = chart.table;
  out << "Place  " << alignLeft("Title", 26) << alignRight("Value", 16) << "\n";
  const auto fixed = [&settings](float value) {
    return FormatValue(static_cast<double>(value), Pattern::Fixed, settings);
  };
  for (int place = 1; place <= table.filledPlaces(); ++place) {
    const auto at = static_cast<std::size_t>(place);
    out << alignRight(std::to_string(place), 5) << "  "
        << alignLeft(windows1252ToUtf8(table.rankName[at]), 26)
        << alignRight(fixed(table.rankValue[at]), 16) << "\n";
  }
  out << alignRight("REST", 5) << "  "
      << alignLeft("(" + std::to_string(table.restCount) + " counted)", 26)
      << alignRight(fixed(table.rankValue[0]), 16) << "\n\n";
  out << "Legend  Colour  " << alignRight("Share", 8) << "  Text\n";
  for (const PieSlice& slice : chart.slices) {
    if (!slice.legendRow) {
      continue;
    }
    out << alignRight(std::to_string(slice.row), 6) << "  "
        << alignRight(std::to_string(slice.colour), 6) << "  " << alignRight(slice.percent, 8)
        << "  " << withoutTrailingBlanks(slice.text) << (slice.sector ? "" : "  (no sector)")
        << "\n";
  }
}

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

// A table row as text: every cell at its character column.
std::string rowText(const TableRow& row) {
  std::string text;
  std::size_t columns = 0;
  for (const TableCell& cell : row) {
    const auto column = static_cast<std::size_t>(cell.column);
    if (columns < column) {
      text += std::string(column - columns, ' ');
      columns = column;
    }
    text += cell.text;
    for (const char c : cell.text) {
      if ((static_cast<unsigned char>(c) & 0xC0U) != 0x80U) {
        ++columns;
      }
    }
  }
  return text;
}

void printYeardevText(std::ostream& out, const PortfolioState& state,
                      const YearDevelopment& development) {
  out << kYearDevelopmentTitle << state.CurrentFile << "\n";
  for (const TableRow& row : development.table) {
    out << rowText(row) << "\n";
  }
  const AxisScale& axes = development.axes;
  out << "\nAxes: maximum " << shortestSingle(axes.maximum) << ", minimum "
      << shortestSingle(axes.minimum) << ", grid step "
      << withoutTrailingBlanks(gridValueLabel(1, axes.gridExponent)).substr(1) << "\n";
}

void printYeardevJson(std::ostream& out, const YearDevelopment& development) {
  JsonWriter json;
  json.beginObject();
  json.key("until").string(isoDate(development.until));
  json.key("samples").beginArray();
  for (const YearSample& sample : development.samples) {
    json.beginObject();
    json.key("date").optionalString(isoDate(sample.date));
    json.key("investment").single(sample.investment);
    json.key("earnings").single(sample.earnings);
    json.key("dividends").single(sample.dividends);
    json.endObject();
  }
  json.endArray();
  json.key("max").plainNumber(development.axes.maximum);
  json.key("min").plainNumber(development.axes.minimum);
  json.key("grid").plainNumber(development.axes.grid);
  json.endObject();
  out << json.text() << "\n";
}

int yeardevCommand(Invocation& call) {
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

// --- chart ----------------------------------------------------------------------------------

struct ChartOptions {
  std::optional<Date> until;
  std::string png;
  double scale = 1.0;
};

std::optional<double> parseScale(const std::string& text) {
  double value = 0.0;
  const char* end = text.data() + text.size();
  const auto result = std::from_chars(text.data(), end, value);
  if (result.ec != std::errc() || result.ptr != end || !(value > 0.0) || value > kLargestScale) {
    return std::nullopt;
  }
  return value;
}

std::optional<ChartOptions> parseChartOptions(const std::vector<std::string>& args) {
  ChartOptions options;
  bool untilSeen = false;
  bool scaleSeen = false;
  for (std::size_t i = 2; i < args.size(); ++i) {
    const bool hasValue = i + 1 < args.size();
    if (args[i] == "--until" && !untilSeen && hasValue) {
      untilSeen = true;
      options.until = parseIsoDate(args[++i]);
      if (!options.until) {
        return std::nullopt;
      }
    } else if (args[i] == "--png" && options.png.empty() && hasValue && !args[i + 1].empty()) {
      options.png = args[++i];
    } else if (args[i] == "--scale" && !scaleSeen && hasValue) {
      scaleSeen = true;
      const std::optional<double> scale = parseScale(args[++i]);
      if (!scale) {
        return std::nullopt;
      }
      options.scale = *scale;
    } else {
      return std::nullopt;
    }
  }
  if (options.png.empty()) {
    return std::nullopt;
  }
  return options;
}

// Paints the drawing area as the window shows it, white with the chart, into a PNG file.
Status writePng(const Drawing& drawing, double scale, const std::string& path) {
  const double twipsToPixels = scale / kTwipsPerPixel;
  const int width = static_cast<int>(std::lround(kChartAreaWidth * twipsToPixels));
  const int height = static_cast<int>(std::lround(kChartAreaHeight * twipsToPixels));
  QImage image(width, height, QImage::Format_RGB32);
  // The window's 96 pixels per inch, so that a document shows the picture at its size there.
  const int dotsPerMetre = static_cast<int>(std::lround(96.0 * scale / 0.0254));
  image.setDotsPerMeterX(dotsPerMetre);
  image.setDotsPerMeterY(dotsPerMetre);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  paintDrawing(painter, drawing, twipsToPixels);
  painter.end();
  if (!image.save(QString::fromStdString(path), "PNG")) {
    return Error{kErrorIncompleteWrite, "cannot write the picture " + path};
  }
  return okStatus();
}

int chartCommand(Invocation& call) {
  if (call.args.size() < 2) {
    return commandUsage(call, kChartSynopsis);
  }
  const bool yeardev = call.args[1] == "yeardev";
  const std::optional<PieKind> kind = pieKindFromWord(call.args[1]);
  const std::optional<ChartOptions> options = parseChartOptions(call.args);
  if ((!yeardev && !kind) || !options) {
    return commandUsage(call, kChartSynopsis);
  }
  // Fonts and painting need an application object; the picture is made without a screen.
  std::unique_ptr<QGuiApplication> application;
  if (QCoreApplication::instance() == nullptr) {
    static int argc = 3;
    static char name[] = "zrvtool";
    static char platformOption[] = "-platform";
    static char platform[] = "offscreen";
    static char* argv[] = {name, platformOption, platform, nullptr};
    application = std::make_unique<QGuiApplication>(argc, argv);
  }
  PortfolioState state;
  if (!openForChart(call, state, call.args[0], options->until)) {
    return kFailure;
  }
  const Font font = chartFont(preferredFamily());
  int status = kSuccess;
  Drawing drawing;
  if (yeardev) {
    const std::optional<YearDevelopment> development = computeYeardev(call, state, font, status);
    if (!development) {
      return status;
    }
    drawing = development->drawing;
  } else {
    const std::optional<PieChart> chart = computePie(call, state, *kind, font, status);
    if (!chart) {
      return status;
    }
    drawing = chart->drawing;
  }
  const Status written = writePng(drawing, options->scale, options->png);
  if (!written.ok()) {
    return reportFailure(call, written.error());
  }
  return kSuccess;
}

const RegisterCommand kPie({"pie", "FILE investment|earnings|dividends [--until DATE] [--json]",
                            "the ranked table and legend of a pie chart", 80, pieCommand});
const RegisterCommand kYeardev({"yeardev", "FILE [--until DATE] [--json]",
                                "the 13 samples of the one-year development and its axis range", 90,
                                yeardevCommand});
const RegisterCommand kChart({"chart",
                              "FILE investment|earnings|dividends|yeardev [--until DATE] --png OUT "
                              "[--scale F]",
                              "draws a chart as the chart window shows it into a PNG file", 95,
                              chartCommand});

} // namespace
} // namespace zarvo::cli
