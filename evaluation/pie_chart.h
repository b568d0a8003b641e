// The three ranking pie charts: investment, earnings and current-year dividends.
//
// One routine, Sub_topten, makes all three. It walks over every card of the file, takes each
// card's contribution by the chart's kind, keeps the 15 contributions of largest magnitude in
// a ranked table and adds every other one to the REST slice, and then works out the drawing:
// the date and the heading, one sector per slice, counter-clockwise from the top, and a
// legend row per slice with its colour, its share and its name.
//
// The ranked table is the program's own: 32-bit amounts, a new contribution placed before the
// first entry of smaller magnitude and after all of equal magnitude (so an earlier card wins
// a tie), the entry pushed out of place 15 moving into REST. REST only counts its entries
// once place 15 holds a non-zero amount: a contribution of 0 (a held stock without a dividend
// this year, an investment that has paid for itself) passes through a table that still has
// room without being counted, and is counted once fifteen stocks rank before it.
//
// Contributions are never negative in magnitude terms: investments are 0 or negative, the
// other kinds 0 or positive, and the chart shows magnitudes, so all three charts look alike.
//
// The angles use the program's circle constant 3.14159265, so the slices meet exactly where
// they always did. A slice that is the whole chart total (one position in the chart) would
// come round to its own start angle, which draws nothing; it is drawn as the full circle
// with its legend row of 100.00% instead.
#pragma once

#include <array>
#include <cstdint>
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

// The three charts, by the program's kind codes "tti", "tte" and "ttd".
enum class PieKind { Investment, Earnings, Dividends };

std::string_view pieKindCode(PieKind kind);
std::optional<PieKind> pieKindFromCode(std::string_view code);

// The name of the pie's window (core/window_caption.h): "Investment Pie Chart",
// "Earnings Pie Chart", "Current Year Dividends".
std::string_view pieChartName(PieKind kind);
// "CURRENT INVESTMENTS:", "TOTAL EARNINGS:", "CURRENT YEAR DIVIDENDS:".
std::string_view pieHeadingCaption(PieKind kind);

// The error report of a failed pie chart; the window shows it, then the main window again.
inline constexpr std::string_view kToptenPrefix = "Sub_topten:  Error";

inline constexpr int kRankedPlaces = 15;
// The circle constant of the angles.
inline constexpr double kPieCircleConstant = 3.14159265;
// A slice whose share is not above this gets a legend row but no sector.
inline constexpr double kSmallestSectorShare = 0.001;

// The sectors' circle and the legend's place, in twips of the drawing area.
inline constexpr Point kPieCentre{2100, 2100};
inline constexpr double kPieRadius = 1800;
inline constexpr double kLegendSquareLeft = 4500;
inline constexpr double kLegendSquareSize = 200;
inline constexpr double kLegendPercentLeft = 5000;
inline constexpr double kLegendTextLeft = 5700;
// The legend's names keep this gap after the widest percentage, and this much room before the
// drawing's right edge; the legend's type gets smaller, to this size at the least, where the
// longest name would not fit at the chart's size, and a name that does not fit even then is
// cut and ends in "..." (its row still stands for the whole slice). The heading gets smaller
// the same way, so that a large total keeps its last digit and its unit.
inline constexpr double kLegendGap = 120;
inline constexpr double kLegendRightMargin = 60;
inline constexpr double kSmallestLegendPoints = 7;
inline constexpr std::string_view kLegendEllipsis = "...";
inline constexpr double kLegendRowHeight = 230;
inline constexpr int kRestLegendRow = 16;
inline constexpr int kRestColour = 15;

// The start of the evaluation period for the kind: 1 January 100, or for the dividends
// 1 January of the evaluation date's year (built with MakeDate; where the regional settings
// give no date order MakeDate builds no date, and the calendar's 1 January is taken, which
// changes nothing, since no card line is inside any window there).
Date pieEvalFrom(PieKind kind, Date evalUntil, const RegionalSettings& settings);

// The ranked table of one run. Element 0 is REST; elements 1 to 15 are the places, largest
// magnitude first.
struct RankedTable {
  std::array<float, kRankedPlaces + 1> rankValue{};
  std::array<std::string, kRankedPlaces + 1> rankName{}; // titles as stored; element 0 empty
  std::int32_t restCount = 0; // contributions counted into REST; a file holds more than 32767
  float chartTotal = 0.0f;    // every contribution taken, REST included

  // Takes one contribution of the card with this title: adds it to the chart total and
  // ranks it. Every sum is a 32-bit field, rounded at each addition.
  void add(float contribution, const std::string& title);

  // How many places hold an entry, filled from place 1 on: at most 15. A contribution of 0
  // never takes a place, since it is not larger than any entry.
  int filledPlaces() const { return m_filled; }

private:
  int m_filled = 0;
  // Whether places 1 to 15 hold their magnitudes in falling order, as every contribution that
  // is a number leaves them: then one no larger than place 15's is larger than none of them.
  bool m_inOrder = true;
};

// One slice of the chart, places 1 to 15 and REST (place 0), as the drawing works it out.
struct PieSlice {
  int place = 0;      // 1 to 15; 0 for REST
  int row = 0;        // the legend row: the place, 16 for REST
  int colour = 0;     // palette number: (15 - place) mod 16, 15 for REST
  float share = 0.0f; // |value / chart total|
  double startAngle = 0.0;
  double endAngle = 0.0;
  bool legendRow = false; // the angles differ (or the slice is the whole circle)
  bool sector = false;    // a sector is drawn: a legend row with a share above 0.001
  std::string percent;    // the share in the "Percent" pattern
  std::string text;       // the title as UTF-8, or "REST  (n)"
};

struct PieChart {
  PieKind kind = PieKind::Investment;
  Date from = kFirstDate;
  Date until = kFirstDate;
  RankedTable table;
  std::string dateText; // the evaluation date in the short date form
  std::string heading;  // the heading caption, "   " and the chart total's magnitude
  // The 16 slices in drawing order (places 1 to 15, then REST); empty when the chart total
  // is 0, for which only the date and the heading are drawn.
  std::vector<PieSlice> slices;
  Drawing drawing; // the drawing area's content
};

// The estimated width of a legend text in ems of its font, for a face with Arial's widths.
double legendEms(std::string_view text);

// Where the legend's names stand, the font of its percentages and names, and the widest a
// name may be at that font, in ems.
struct LegendLayout {
  Font font;
  double textLeft = 0.0;
  double textEms = 0.0;
};
LegendLayout layOutLegend(const std::vector<PieSlice>& slices, const Font& font);

// The text as a legend row shows it: whole where it takes at most maxEms, else the longest
// beginning (whole characters) that fits with "..." after it.
std::string fittedLegendText(std::string_view text, double maxEms);

// The font of the heading at the heading's place: the chart's, or smaller where the heading
// would run past the drawing's right edge, to the legend's smallest size at the least.
Font headingFont(std::string_view heading, const Font& font);

// The slices of a table, with the angles, colours and legend texts; nothing for a chart
// total of 0.
std::vector<PieSlice> pieSlices(const RankedTable& table, const RegionalSettings& settings);

// The chart of a ranked table: the texts, the slices and the drawing in the font given.
PieChart composePieChart(PieKind kind, const RankedTable& table, Date from, Date until,
                         const RegionalSettings& settings, const Font& font = chartFont());

// The whole pie chart of the open file, evaluated until state.EvalUntil. Every card is read
// with its lines from 1 January 100 up to EvalUntil; the dividends chart reads each held card
// a second time from state.EvalFrom (which the caller sets by pieEvalFrom). Cards with a
// negative share count are left out, and so are contributions that are not finite numbers
// (only a damaged file holds them), which no slice could show. Gives nothing when the run was
// cancelled (the progress callback answered Stop, or satz became -1), and the failure of a file
// read as an error, which the window reports with kToptenPrefix. The last card read stays loaded,
// as with every reader of cards.
Result<std::optional<PieChart>> Sub_topten(PortfolioState& state, const RegionalSettings& settings,
                                           PieKind kind, const ChartProgress& progress = {},
                                           const Font& font = chartFont());

} // namespace zarvo
