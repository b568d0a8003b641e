// What zrvtool's pie, yeardev and chart commands share: the chart kinds as typed, the file
// opened with the chart's period, and the figures of a chart or the failure's exit status.
#pragma once

#include <optional>
#include <string>

#include "cli/invocation.h"
#include "core/date.h"
#include "core/drawing.h"
#include "core/portfolio_state.h"
#include "evaluation/pie_chart.h"
#include "evaluation/year_development.h"

namespace zarvo::cli {

inline constexpr const char* kChartName = "chart";
inline constexpr const char* kChartArguments =
    "FILE investment|earnings|dividends|yeardev [--until DATE] --png OUT [--scale F]";
inline constexpr const char* kChartSynopsis =
    "chart FILE investment|earnings|dividends|yeardev [--until DATE] --png OUT [--scale F]";
inline constexpr const char* kChartSummary =
    "draws a chart as the chart window shows it into a PNG file";
inline constexpr int kChartOrder = 95;

std::optional<PieKind> pieKindFromWord(const std::string& word);

// Opens the file and sets the period as the chart's main window button does.
bool openForChart(Invocation& call, PortfolioState& state, const std::string& path,
                  std::optional<Date> until);

// The chart of the open file, or nothing with status set to the exit status of its failure.
std::optional<PieChart> computePie(Invocation& call, PortfolioState& state, PieKind kind,
                                   const Font& font, int& status);
std::optional<YearDevelopment> computeYeardev(Invocation& call, PortfolioState& state,
                                              const Font& font, int& status);

} // namespace zarvo::cli
