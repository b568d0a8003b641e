// The one-year development chart: investment, earnings and dividends over the twelve months
// up to the evaluation date.
//
// The portfolio is sampled on 13 dates, the first day of each month from the month after the
// evaluation date's month a year earlier up to the one after it this year; a sample date
// stands for the state at the end of the month before it. At each date every card counts with
// its lines up to and including that date: a card holding shares adds the money still in it
// to the investment and its dividends less fees to the dividends, a card without shares adds
// its result (profit or loss) to the earnings. Each series is a 32-bit sum, rounded at every
// addition, in the order of the cards in the file.
//
// The file is walked once: each card is read once and evaluated at all thirteen dates (see
// core/stored_card.h), which gives the figures of thirteen walks, one per date, at the cost of
// one. The sums of every sample grow together, so no sample is complete before the end.
//
// While it runs, the drawing area shows the table's heading, and the table with all thirteen
// samples when the walk ends, just before the chart takes its place. The table
// is laid out in print zones of 14 character columns, as the drawing area's text output has
// always done: a text moves on to the next zone that starts after the column reached. A
// drawing cannot measure the window's type, so a column is taken as the average width of a
// character of the chart's 9.75 point bold type and a row as its line height.
//
// At the end the table gives way to the chart, in user coordinates: x from -20 at the left to
// 150 at the right, the months at 0, 10, ..., 120; y from a little above the scaled maximum M
// down to a little below the scaled minimum N. The axis scaling rounds the largest value up
// and the smallest down to whole multiples of their powers of ten; the grid step G is the
// larger of the two powers. It is kept as a double with its exponent, not as the 32-bit
// integer it used to be, so that a portfolio beyond ten to the ninth still draws; the value
// labels are written from the exponent, so they stay exact however large the step, and
// switch to the exponent form where all the digits would not fit beside the axis.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/date.h"
#include "core/drawing.h"
#include "core/portfolio_state.h"
#include "core/regional_settings.h"
#include "core/result.h"
#include "evaluation/chart_common.h"

namespace zarvo {

inline constexpr int kSampleCount = 13;

// The window caption's start, before CurrentFile.
// The report of a file read that failed during the walks. The chart has no report of its own
// in the program's tradition; it gets one all the same, because a failed read must not go
// unseen.
inline constexpr std::string_view kYeardevPrefix = "Sub_yeardev:  Error";

// The names at the series' right ends, and the table's headings.
inline constexpr std::string_view kInvestmentSeriesName = "Investment";
inline constexpr std::string_view kEarningsSeriesName = "Earnings (x10)";
inline constexpr std::string_view kDividendsSeriesName = "Dividends (x10)";
inline constexpr std::array<std::string_view, 3> kTableHeadings{"Investment", "Earnings",
                                                                "Dividends"};
// Earnings and dividends are drawn this many times enlarged.
inline constexpr double kSeriesEnlargement = 10.0;

// The series' palette colours and line width.
inline constexpr int kInvestmentColour = 12;
inline constexpr int kEarningsColour = 9;
inline constexpr int kDividendsColour = 10;
inline constexpr double kSeriesLineWidth = 4.0;

// The table's layout in the drawing area.
inline constexpr int kPrintZoneColumns = 14;
inline constexpr double kTableColumnWidth = 105; // twips per character column
inline constexpr double kTableLineHeight = 240;  // twips per row

// The user coordinates of the chart's x axis.
inline constexpr double kUserLeft = -20;
inline constexpr double kUserRight = 150;
inline constexpr double kMonthSpacing = 10;
inline constexpr double kLastMonthX = 120;

struct SampleMonth {
  int month = 1;
  int year = 1;

  friend bool operator==(const SampleMonth&, const SampleMonth&) = default;
};

// The months of the 13 sample dates: the month after until's month in the year before, and
// the twelve months after it.
std::array<SampleMonth, kSampleCount> yeardevSampleMonths(Date until);

struct YearSample {
  SampleMonth month;
  // The first day of the month built with MakeDate; nothing where it builds no date (no date
  // order in the regional settings, a year beyond 9999).
  std::optional<Date> date;
  float investment = 0.0f;
  float earnings = 0.0f; // as summed; drawn ten times enlarged
  float dividends = 0.0f;

  friend bool operator==(const YearSample&, const YearSample&) = default;
};

// The running extremes of the values drawn, both starting at 0; 32-bit fields.
struct AxisRange {
  float maximum = 0.0f;
  float minimum = 0.0f;

  // One value as drawn. A value that is not a finite number as a 32-bit value (only a damaged
  // file gives one) is left out: the axes could not hold it.
  void include(double value);
  // The sample's three values as drawn: investment, ten times the earnings, ten times the
  // dividends.
  void include(const YearSample& sample);
};

struct AxisScale {
  float maximum = 1.0f; // M
  float minimum = 0.0f; // N
  double grid = 1.0;    // G = 10 to the gridExponent
  int gridExponent = 0;

  friend bool operator==(const AxisScale&, const AxisScale&) = default;
};

// The scaled axes of a range. An end beyond the 32-bit range is held at the largest single.
AxisScale scaleAxes(const AxisRange& range);

// The user coordinates of the chart for the axes, over the whole drawing area.
UserScale yeardevUserScale(const AxisScale& axes);

// A text of the table, at a character column counted from 0.
struct TableCell {
  int column = 0;
  std::string text;

  friend bool operator==(const TableCell&, const TableCell&) = default;
};
using TableRow = std::vector<TableCell>;

// A row of print-zone output: lead at column 0, then every item at the start of the next zone
// after the column the text before it reached (so an item never touches the one before).
TableRow printZoneRow(std::string_view lead, const std::vector<std::string>& items);
// The heading row: the three headings in the third, fourth and fifth zone.
TableRow yeardevHeadingRow();
// "     - " and the sample date in the short date form ("?" without a date), then the three
// values in the "Fixed" pattern, each in the next zone.
TableRow yeardevSampleRow(const YearSample& sample, const RegionalSettings& settings);
// The table as drawn: an empty first row, the heading, one row per sample so far.
std::vector<TableRow> yeardevTable(const std::vector<YearSample>& samples,
                                   const RegionalSettings& settings);
Drawing tableDrawing(const std::vector<TableRow>& rows, const Font& font = chartFont());

// "6/94": the month and the last two digits of the year.
std::string monthLabel(int month, int year);
// The text of the grid value i x 10^exponent as a whole number in plain digits with a leading
// blank when not negative, however large: one notation down the whole axis.
std::string gridValueLabel(int i, int exponent);
// The font for the value labels: the chart's, or a smaller one of the same face where the longest
// label would not fit into room (twips) at the chart's size.
Font labelFontToFit(const std::vector<std::string>& labels, const Font& font, double room);
// The vertical centres (twips) of the three series names at the ends of their lines, moved apart
// where two lie closer than height, and kept between top and bottom.
std::array<double, 3> spreadEndLabels(std::array<double, 3> centres, double height, double top,
                                      double bottom);

// The chart: frame, zero line, month ticks, dotted grid lines, month labels, value labels,
// the three series and their names, in twips of the drawing area.
Drawing yeardevChartDrawing(const std::array<YearSample, kSampleCount>& samples,
                            const AxisScale& axes, Date until, const Font& font = chartFont());

struct YearDevelopment {
  Date until = kFirstDate;
  std::array<YearSample, kSampleCount> samples{};
  AxisRange range;
  AxisScale axes;
  std::vector<TableRow> table; // the finished table, as it stood before the chart
  Drawing drawing;             // the chart
};

// What the window is told while the chart is computed.
struct YeardevObserver {
  // After every card, with satz / lesatz, the share of the one walk done; Stop cancels.
  ChartProgress progress;
  // The table in the drawing area: once with its heading, then once with every sample.
  std::function<void(const Drawing& table)> tableChanged;
};

// The one-year development of the open file up to state.EvalUntil: one walk over the file,
// every card loaded as the evaluations load it (CarryOverRule::AsStored) within each period
// from 1 January 100 up to a sample date. state.EvalFrom and EvalUntil are left as they are.
// Gives nothing when the run was cancelled (by the progress, or satz -1 as every walk takes
// it), and the failure of a file read as an error. The last card read stays loaded, within
// the last sample's period.
Result<std::optional<YearDevelopment>> Sub_yeardev(PortfolioState& state,
                                                   const RegionalSettings& settings,
                                                   const YeardevObserver& observer = {},
                                                   const Font& font = chartFont());

} // namespace zarvo
