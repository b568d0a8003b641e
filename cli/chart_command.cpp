// zrvtool chart: the picture of the chart window's drawing area in a PNG file. It is the one
// command that draws, so it alone needs QtGui; it is built into zrvtool-chart, a program of
// its own that zrvtool hands the command to (chart_launcher.cpp), so that every other command
// starts without loading the graphics libraries.
#include <QBuffer>
#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QString>

#include <charconv>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/chart_figures.h"
#include "cli/chart_output.h"
#include "cli/command_registry.h"
#include "cli/evaluation_options.h"
#include "cli/invocation.h"
#include "cli/zrvtool.h"
#include "core/error_report.h"
#include "platform/program_font.h"
#include "platform/qt_painter.h"

namespace zarvo::cli {
namespace {

// The window shows the drawing area at 15 twips per pixel; --scale enlarges the picture.
constexpr double kTwipsPerPixel = 15.0;
constexpr double kLargestScale = 8.0;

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
  bool scaleSeen = false;
  const auto own = [&](const std::vector<std::string>& all, std::size_t& i) {
    const bool hasValue = i + 1 < all.size();
    if (all[i] == "--png" && options.png.empty() && hasValue && !all[i + 1].empty()) {
      options.png = all[++i];
      return true;
    }
    if (all[i] == "--scale" && !scaleSeen && hasValue) {
      scaleSeen = true;
      const std::optional<double> scale = parseScale(all[++i]);
      options.scale = scale.value_or(1.0);
      return scale.has_value();
    }
    return false;
  };
  const std::optional<EvaluationOptions> read =
      parseEvaluationOptions(args, 2, OfferedOptions{.json = false}, own);
  if (!read || options.png.empty()) {
    return std::nullopt;
  }
  options.until = read->until;
  return options;
}

// Paints the drawing area as the window shows it, white with the chart, as the bytes of a PNG
// file; nothing when it cannot be encoded.
std::optional<QByteArray> pngOf(const Drawing& drawing, double scale) {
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
  QByteArray bytes;
  QBuffer buffer(&bytes);
  if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG")) {
    return std::nullopt;
  }
  return bytes;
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
  const std::optional<QByteArray> png = pngOf(drawing, options->scale);
  if (!png) {
    return reportFailure(call,
                         Error{kErrorIncompleteWrite, "cannot make the picture " + options->png});
  }
  const Status written = writePictureFile(
      options->png, std::string_view(png->constData(), static_cast<std::size_t>(png->size())),
      call.args[0]);
  if (!written.ok()) {
    if (written.error().number == 0) {
      call.err << "zrvtool: " << written.error().text << "\n";
      return kFailure;
    }
    return reportFailure(call, written.error());
  }
  return kSuccess;
}

const RegisterCommand kChart({kChartName, kChartArguments, kChartSummary, kChartOrder,
                              chartCommand});

} // namespace
} // namespace zarvo::cli
