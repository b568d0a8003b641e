/*
 * Checks the year chart and its table from the parts up to whole runs of Sub_yeardev over files.
 * Thirteen sample dates, each the first of a month, are derived from the evaluation's end date;
 * the figures at those dates give an AxisRange, scaleAxes rounds it to an AxisScale, and the chart
 * drawing is made from samples, scale and end date. The drawing tests pick primitives by type and
 * index, so they depend on the order in which the chart emits them. The last tests check the walk:
 * which series a card belongs to at a date, progress, cancelling, and equality with a separate
 * walk per date.
 */
#include "evaluation/year_development.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <limits>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/number_reading.h"
#include "core/portfolio_fixtures.h"
#include "evaluation/evaluation_walk.h"
#include "evaluation/walk_fixtures.h"
#include "testing/fixed_regional_settings.h"

namespace zarvo {
namespace {

// Copies the primitives of one type out of a drawing and keeps their order. The index checks in
// the tests below rest on that order.
template <class Item> std::vector<Item> itemsOf(const Drawing& drawing) {
  std::vector<Item> items;
  for (const Primitive& primitive : drawing) {
    if (const Item* item = std::get_if<Item>(&primitive)) {
      items.push_back(*item);
    }
  }
  return items;
}

std::vector<std::string> textsOf(const Drawing& drawing) {
  std::vector<std::string> texts;
  for (const Text& text : itemsOf<Text>(drawing)) {
    texts.push_back(text.text);
  }
  return texts;
}

// Points exactly on an edge count as inside.
bool insideArea(Point point) {
  return std::isfinite(point.x) && std::isfinite(point.y) && point.x >= 0 &&
         point.x <= kChartAreaWidth && point.y >= 0 && point.y <= kChartAreaHeight;
}

// Thirteen samples with the same figures. Month and date keep their defaults, which is enough for
// the chart because it takes its month labels from the end date passed separately.
std::array<YearSample, kSampleCount> flatSamples(float investment, float earnings = 0.0f,
                                                 float dividends = 0.0f) {
  std::array<YearSample, kSampleCount> samples{};
  for (YearSample& sample : samples) {
    sample.investment = investment;
    sample.earnings = earnings;
    sample.dividends = dividends;
  }
  return samples;
}

// --- Sample dates
// ---------------------------------------------------------------------------------

TEST(YeardevSampleMonths, RunFromTheMonthAfterAYearEarlierToTheMonthAfter) {
  struct Case {
    Date until;
    SampleMonth first;
    SampleMonth seventh;
    SampleMonth last;
  };
  const Case cases[] = {
      {ymd(1995, 6, 15), {7, 1994}, {1, 1995}, {7, 1995}},
      // December: the same year's January to the next year's.
      {ymd(1995, 12, 31), {1, 1995}, {7, 1995}, {1, 1996}},
      {ymd(1995, 1, 1), {2, 1994}, {8, 1994}, {2, 1995}},
      {ymd(1995, 11, 30), {12, 1994}, {6, 1995}, {12, 1995}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.until.serial());
    const auto months = yeardevSampleMonths(c.until);
    EXPECT_EQ(months[0], c.first);
    EXPECT_EQ(months[6], c.seventh);
    EXPECT_EQ(months[12], c.last);
    // The year difference times twelve bridges the turn of the year: from 12/1994 to 1/1995 it is
    // 12 + 1 - 12 = 1.
    for (std::size_t k = 1; k < months.size(); ++k) {
      const int steps =
          (months[k].year - months[k - 1].year) * 12 + months[k].month - months[k - 1].month;
      EXPECT_EQ(steps, 1) << k;
    }
  }
}

// --- Axis scaling
// ---------------------------------------------------------------------------------

TEST(ScaleAxes, RoundsTheEndsToTheirPowersOfTen) {
  // An end is brought to at most 10 by dividing by tens. The maximum then goes to the next whole
  // number even if it is whole already, so 345.6 becomes 3.456, then 4, then 400, and 10 becomes
  // 11. The minimum is only rounded down, so -50 stays. The grid step is the larger of the two
  // powers: 36588 and -350 give 10000, while -350 is still rounded to -400 by its own power of
  // 100.
  struct Case {
    const char* name;
    float maximum;
    float minimum;
    float scaledMaximum;
    float scaledMinimum;
    double grid;
  };
  const Case cases[] = {
      {"345.6 gives 400 and 100", 345.6f, 0.0f, 400.0f, 0.0f, 100.0},
      {"nothing gives 1 and 1", 0.0f, 0.0f, 1.0f, 0.0f, 1.0},
      {"-234.5 gives -300 and 100", 0.0f, -234.5f, 1.0f, -300.0f, 100.0},
      {"exactly 100 is above 10 once divided", 100.0f, 0.0f, 110.0f, 0.0f, 10.0},
      {"exactly 10 stays", 10.0f, 0.0f, 11.0f, 0.0f, 1.0},
      {"a small minimum moves down to the whole number", 0.5f, -0.5f, 1.0f, -1.0f, 1.0},
      {"the minimum's power is the larger", 5.0f, -50.0f, 6.0f, -50.0f, 10.0},
      {"the maximum's power is the larger", 36588.0f, -350.0f, 40000.0f, -400.0f, 10000.0},
      {"beyond the 32-bit grid", 2.5e10f, 0.0f, 3e10f, 0.0f, 1e10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const AxisScale axes = scaleAxes(AxisRange{c.maximum, c.minimum});
    EXPECT_EQ(axes.maximum, c.scaledMaximum);
    EXPECT_EQ(axes.minimum, c.scaledMinimum);
    EXPECT_EQ(axes.grid, c.grid);
    // Grid and exponent describe the same step and have to agree exactly, since the value labels
    // are written from the exponent.
    EXPECT_EQ(axes.grid, std::pow(10.0, axes.gridExponent));
  }
}

// Rounding up would give 4e38, which a single cannot hold; the end stays at the largest single
// instead of becoming infinite. The grid exponent is still that of the value, 38.
TEST(ScaleAxes, AnEndBeyondTheSingleRangeIsHeldAtTheLargestSingle) {
  const float largest = std::numeric_limits<float>::max();
  const AxisScale axes = scaleAxes(AxisRange{largest, -largest});
  EXPECT_EQ(axes.maximum, largest);
  EXPECT_EQ(axes.minimum, -largest);
  EXPECT_EQ(axes.gridExponent, 38);
}

// A range begins at 0 for both ends and only widens. Earnings and dividends enter ten times
// enlarged, as they are drawn, so here the dividend of 40 sets the maximum and not the investment
// of 300.
TEST(AxisRange, FollowsTheDrawnValuesAndSkipsNonFiniteOnes) {
  AxisRange range;
  YearSample sample;
  sample.investment = 300.0f;
  sample.earnings = -35.0f; // drawn as -350
  sample.dividends = 40.0f; // drawn as 400
  range.include(sample);
  EXPECT_EQ(range.maximum, 400.0f);
  EXPECT_EQ(range.minimum, -350.0f);
  // An infinite or NaN value must leave both ends alone, as one of them would otherwise spoil the
  // scaling of the whole chart.
  range.include(std::numeric_limits<double>::infinity());
  range.include(std::nan(""));
  EXPECT_EQ(range.maximum, 400.0f);
  EXPECT_EQ(range.minimum, -350.0f);
}

// --- Labels and the table
// -------------------------------------------------------------------------

TEST(YeardevLabels, MonthAndGridValueTexts) {
  // The month is written without a leading zero, the year with its last two digits and a zero
  // where needed, so 2005 gives "05".
  EXPECT_EQ(monthLabel(6, 1994), "6/94");
  EXPECT_EQ(monthLabel(12, 1994), "12/94");
  EXPECT_EQ(monthLabel(1, 2005), "1/05");
  EXPECT_EQ(monthLabel(3, 2000), "3/00");
  // A label is i times ten to the exponent, written out in digits, with a blank in the sign's
  // place unless negative. The last case expects a 2 and exactly 38 zeros: a double holding 2e38
  // is not that exact number, so printing its own digits would not end in zeros.
  struct Case {
    int i;
    int exponent;
    std::string text;
  };
  const Case cases[] = {
      {0, 0, " 0"},
      {1, 0, " 1"},
      {-3, 2, "-300"},
      {2, 9, " 2000000000"},
      {-2, 9, "-2000000000"},
      // Beyond the 32-bit range too: one notation down the whole axis.
      {3, 9, " 3000000000"},
      {7, 9, " 7000000000"},
      {-11, 13, "-110000000000000"},
      {-2, 38, "-2" + std::string(38, '0')},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(gridValueLabel(c.i, c.exponent), c.text) << c.i << "e" << c.exponent;
  }
}

// Print zones begin every 14 columns. The date text is longer than one zone and runs into the
// second, so the first value stands at 28, the start of the third.
TEST(YeardevTable, ValuesStandInThePrintZonesOfTheHeadings) {
  const auto us = FixedRegionalSettings::usStyle();
  const auto german = FixedRegionalSettings::germanStyle();
  EXPECT_EQ(yeardevHeadingRow(),
            (TableRow{{28, "Investment"}, {42, "Earnings"}, {56, "Dividends"}}));

  YearSample sample;
  sample.date = ymd(1994, 7, 1);
  sample.investment = 31015.0f;
  sample.earnings = -350.5f;
  sample.dividends = 100.0f;
  EXPECT_EQ(yeardevSampleRow(sample, us),
            (TableRow{{0, "     - 7/1/1994"}, {28, "31015.00"}, {42, "-350.50"}, {56, "100.00"}}));
  EXPECT_EQ(
      yeardevSampleRow(sample, german),
      (TableRow{{0, "     - 01.07.1994"}, {28, "31015,00"}, {42, "-350,50"}, {56, "100,00"}}));
  // A value that fills its zone pushes the next one on to the zone after.
  sample.investment = 1.0e12f;
  // The single nearest to 1e12 is 999999995904, which with its decimals makes 15 characters.
  // Starting at column 28 it reaches past 42, so earnings move to 56 and dividends to 70.
  const TableRow wide = yeardevSampleRow(sample, us);
  EXPECT_EQ(wide[1].text, "999999995904.00");
  EXPECT_EQ(wide[2].column, 56);
  EXPECT_EQ(wide[3].column, 70);
  // A sample has no date when its month lies beyond the calendar; the row then shows a question
  // mark and still gets written.
  sample.date.reset();
  EXPECT_EQ(yeardevSampleRow(sample, us)[0].text, "     - ?");
}

TEST(YeardevTable, RowsGrowBelowAnEmptyLineAndTheHeading) {
  const auto us = FixedRegionalSettings::usStyle();
  YearSample sample;
  sample.date = ymd(1994, 7, 1);
  const std::vector<TableRow> rows = yeardevTable({sample, sample}, us);
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_TRUE(rows[0].empty());
  const Drawing drawing = tableDrawing(rows);
  const std::vector<Text> texts = itemsOf<Text>(drawing);
  // The empty row adds no text: three headings, then a date and three values for each of the two
  // samples.
  ASSERT_EQ(texts.size(), 3u + 4u + 4u);
  // The empty row still takes up a line, so the headings stand one line height down and the first
  // sample two.
  EXPECT_EQ(texts[0].position, (Point{28 * kTableColumnWidth, kTableLineHeight}));
  EXPECT_EQ(texts[3].position, (Point{0, 2 * kTableLineHeight}));
  EXPECT_EQ(texts.back().position, (Point{56 * kTableColumnWidth, 3 * kTableLineHeight}));
  EXPECT_EQ(texts.back().font, chartFont());
}

// --- The chart drawing
// ----------------------------------------------------------------------------

TEST(YeardevChart, EmptyPortfolioDrawsTheFrameWithTheZeroLineOnItsBottomEdge) {
  const AxisScale axes = scaleAxes(AxisRange{});
  ASSERT_EQ(axes, (AxisScale{1.0f, 0.0f, 1.0, 0}));
  const Drawing drawing = yeardevChartDrawing(flatSamples(0.0f), axes, ymd(1995, 6, 15));
  // The same scale the drawing should have used turns user coordinates into twips, so the expected
  // positions can be written in months and money.
  const UserScale scale = yeardevUserScale(axes);

  const std::vector<Rectangle> frames = itemsOf<Rectangle>(drawing);
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].from, scale.toTwips(0, 1));
  EXPECT_EQ(frames[0].to, scale.toTwips(120, 0));
  EXPECT_FALSE(frames[0].fill.has_value());
  // The user coordinates span the area: 10 % of the range above and below the frame.
  EXPECT_DOUBLE_EQ(scale.toTwipsY(1.1), 0.0);
  EXPECT_DOUBLE_EQ(scale.toTwipsY(-0.1), kChartAreaHeight);
  EXPECT_DOUBLE_EQ(scale.toTwipsX(-20), 0.0);
  EXPECT_DOUBLE_EQ(scale.toTwipsX(150), kChartAreaWidth);

  std::vector<Line> zeroLines;
  std::vector<Line> dotted;
  std::vector<Line> series;
  int ticks = 0;
  // The order of the tests matters. The flat series are horizontal like the zero line, so they
  // have to be taken out by their width before the remaining horizontal lines count as zero lines.
  for (const Line& line : itemsOf<Line>(drawing)) {
    if (line.pen.style == LineStyle::Dotted) {
      dotted.push_back(line);
    } else if (line.pen.width == kSeriesLineWidth) {
      series.push_back(line);
    } else if (line.from.x == line.to.x) {
      ++ticks;
    } else {
      zeroLines.push_back(line);
    }
  }
  // Twelve tick positions, each with a tick on the bottom edge and one on the top edge.
  EXPECT_EQ(ticks, 24);
  ASSERT_EQ(zeroLines.size(), 1u);
  EXPECT_EQ(zeroLines[0].from, scale.toTwips(0, 0));
  EXPECT_EQ(zeroLines[0].to, scale.toTwips(120, 0));
  // With a grid step of 1 and axes from 0 to 1 there is a dotted line at either end; the one at 0
  // is drawn in addition to the zero line.
  ASSERT_EQ(dotted.size(), 2u);
  EXPECT_EQ(dotted[0].from.y, scale.toTwipsY(0));
  EXPECT_EQ(dotted[1].from.y, scale.toTwipsY(1));
  // Thirteen samples make twelve segments, times three series. They come interleaved: the first
  // three lines are the first segment of investment, earnings and dividends.
  ASSERT_EQ(series.size(), 36u);
  for (const Line& line : series) {
    EXPECT_EQ(line.from.y, scale.toTwipsY(0));
    EXPECT_EQ(line.to.y, scale.toTwipsY(0));
  }
  EXPECT_EQ(series[0].pen.colour, paletteColour(12));
  EXPECT_EQ(series[1].pen.colour, paletteColour(9));
  EXPECT_EQ(series[2].pen.colour, paletteColour(10));

  // The month labels begin with the end date's own month a year back, 6/94, although the first
  // sample date is 1 July, and go on in steps of two months.
  EXPECT_EQ(textsOf(drawing), (std::vector<std::string>{"6/94", "8/94", "10/94", "12/94", "2/95",
                                                        "4/95", "6/95", " 0", " 1", "Investment",
                                                        "Earnings (x10)", "Dividends (x10)"}));

  // The three names, all at the zero line on the bottom edge, are moved apart upwards: none
  // goes below the frame, where the last month label reaches into their column.
  const std::vector<Text> texts = itemsOf<Text>(drawing);
  ASSERT_EQ(texts.size(), 12u);
  // Seven month labels and two value labels come first, so the names are texts 9 to 11. Twips grow
  // downwards, which makes the bottom edge the upper limit of y.
  for (std::size_t k = 9; k < 12; ++k) {
    SCOPED_TRACE(texts[k].text);
    EXPECT_LE(texts[k].position.y, scale.toTwipsY(0) + 1e-9);
    EXPECT_GE(texts[k].position.y, scale.toTwipsY(1) - 1e-9);
  }
}

TEST(YeardevChart, TicksLabelsAndSeriesNamesSitWhereTheAxesPutThem) {
  // The enlarged earnings are -234.5 and the dividends 150, so the range runs from -234.5 to the
  // last investment of 345.6. Only the last sample differs, which shows that a series name follows
  // the end of its line.
  auto samples = flatSamples(300.0f, -23.45f, 15.0f);
  samples[12].investment = 345.6f;
  AxisRange range;
  for (const YearSample& sample : samples) {
    range.include(sample);
  }
  const AxisScale axes = scaleAxes(range); // M 400, N -300, G 100
  ASSERT_EQ(axes.maximum, 400.0f);
  ASSERT_EQ(axes.minimum, -300.0f);
  const UserScale scale = yeardevUserScale(axes);
  const Drawing drawing = yeardevChartDrawing(samples, axes, ymd(1995, 12, 31));
  const std::vector<Text> texts = itemsOf<Text>(drawing);

  // Month labels: December first, every two months, below the frame.
  EXPECT_EQ(texts[0].text, "12/94");
  // Labels start 4 units left of their month and a fortieth of the range below the frame: -300 -
  // 17.5 = -317.5.
  EXPECT_EQ(texts[0].position, scale.toTwips(-4, -300 - 700.0 / 40));
  EXPECT_EQ(texts[1].text, "2/95");
  EXPECT_EQ(texts[6].text, "12/95");
  EXPECT_EQ(texts[6].position.x, scale.toTwipsX(116));

  // Value labels from -300 to 400, right-aligned 2 units left of the axis.
  std::vector<std::string> values;
  // The seven month labels take places 0 to 6; the eight steps from -300 to 400 take 7 to 14,
  // which puts the zero label at 10 and the series names from 15 on.
  for (std::size_t i = 7; i < 15; ++i) {
    values.push_back(texts[i].text);
    EXPECT_EQ(texts[i].horizontal, HorizontalAnchor::Right);
    EXPECT_EQ(texts[i].vertical, VerticalAnchor::Centre);
    EXPECT_EQ(texts[i].position.x, scale.toTwipsX(-2));
  }
  EXPECT_EQ(values, (std::vector<std::string>{"-300", "-200", "-100", " 0", " 100", " 200", " 300",
                                              " 400"}));
  EXPECT_EQ(texts[10].position.y, scale.toTwipsY(0));

  // Names at x 121 on the last values, enlarged for earnings and dividends.
  EXPECT_EQ(texts[15], (Text{scale.toTwips(121, 345.6f), "Investment", chartFont(),
                             paletteColour(12), HorizontalAnchor::Left, VerticalAnchor::Centre}));
  // The three ends lie far enough apart here that the names keep the exact height of their values.
  EXPECT_EQ(texts[16].position, scale.toTwips(121, kSeriesEnlargement * -23.45f));
  EXPECT_EQ(texts[17].position, scale.toTwips(121, 150));
  EXPECT_EQ(texts[17].colour, paletteColour(10));

  // A tick at month 1 rises from the bottom by a fortieth of the range.
  const std::vector<Line> lines = itemsOf<Line>(drawing);
  EXPECT_EQ(lines[1].from, scale.toTwips(10, -300));
  EXPECT_EQ(lines[1].to, scale.toTwips(10, -300 + 700.0 / 40));
  EXPECT_EQ(lines[2].to, scale.toTwips(10, 400 - 700.0 / 40));
}

// Grid steps above about 2.1e9 do not fit a 32-bit integer, so counting grid lines or writing
// labels must not pass through one. The third case also takes both ends to the limit of a single,
// where the difference between them is no longer finite in single precision.
TEST(YeardevChart, AGridStepBeyondTheThirtyTwoBitRangeStillDraws) {
  struct Case {
    const char* name;
    float investment;
    float earnings;
  };
  const float largest = std::numeric_limits<float>::max();
  const Case cases[] = {
      {"ten to the tenth", 2.5e10f, 0.0f},
      {"losses beyond it", 1.0e9f, -4.0e10f},
      {"the largest single", largest, -largest / 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto samples = flatSamples(c.investment, c.earnings);
    AxisRange range;
    for (const YearSample& sample : samples) {
      range.include(sample);
    }
    const AxisScale axes = scaleAxes(range);
    EXPECT_GT(axes.grid, 1e9);
    const Drawing drawing = yeardevChartDrawing(samples, axes, ymd(1995, 6, 15));
    int gridLines = 0;
    for (const Line& line : itemsOf<Line>(drawing)) {
      EXPECT_TRUE(insideArea(line.from) && insideArea(line.to));
      gridLines += line.pen.style == LineStyle::Dotted ? 1 : 0;
    }
    EXPECT_GE(gridLines, 2);
    // Room for eleven steps above zero, ten below it and the zero line itself.
    EXPECT_LE(gridLines, 22);
    for (const Text& text : itemsOf<Text>(drawing)) {
      EXPECT_TRUE(std::isfinite(text.position.x) && std::isfinite(text.position.y)) << text.text;
    }
  }
  const auto samples = flatSamples(2.5e10f);
  const Drawing drawing =
      yeardevChartDrawing(samples, scaleAxes(AxisRange{2.5e10f, 0.0f}), ymd(1995, 6, 15));
  const std::vector<std::string> texts = textsOf(drawing);
  // After the seven month labels come the four values of an axis from 0 to 3e10, written out in
  // digits.
  EXPECT_EQ(std::vector<std::string>(texts.begin() + 7, texts.begin() + 11),
            (std::vector<std::string>{" 0", " 10000000000", " 20000000000", " 30000000000"}));
}

// Long value labels get a smaller font, so that their first digit stays inside the picture;
// short ones keep the chart's.
TEST(YeardevChart, ValueLabelsFitLeftOfTheAxis) {
  struct Case {
    const char* name;
    float maximum;
    float minimum;
    bool smaller;
  };
  const Case cases[] = {
      {"a small portfolio", 345.6f, -234.5f, false},
      {"tens of millions below zero", 1000.0f, -1.0e7f, true},
      {"thousands of millions", 7.0e9f, 0.0f, true},
      {"the largest single", 3.0e38f, 0.0f, true},
  };
  const Font font = chartFont();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const AxisScale axes = scaleAxes(AxisRange{c.maximum, c.minimum});
    const Drawing drawing =
        yeardevChartDrawing(flatSamples(c.maximum), axes, ymd(1995, 6, 15), font);
    const UserScale scale = yeardevUserScale(axes);
    // A label ends 2 units left of the axis, so the x of that point in twips is the whole width it
    // may take from the picture's left edge.
    const double room = scale.toTwips(-2, 0).x;
    int labels = 0;
    for (const Text& text : itemsOf<Text>(drawing)) {
      // Among the chart's texts only the value labels are anchored on the right, which is how they
      // are told apart here.
      if (text.horizontal != HorizontalAnchor::Right) {
        continue;
      }
      ++labels;
      EXPECT_EQ(text.text.find('E'), std::string::npos) << text.text;
      // The comparison is made for every value label, so a short " 0" has to shrink together with
      // the long ones: one size along the axis.
      EXPECT_EQ(text.font.pointSize < font.pointSize, c.smaller) << text.text;
      // Adds up the width in ems by kind of character, so " 400" is 0.278 + 3 * 0.556 = 1.946.
      // Times the point size and 20 twips to a point, this gives the width to compare with the
      // room.
      double ems = 0.0;
      for (const char ch : text.text) {
        ems += ch == '-' ? 0.333 : ch == ' ' ? 0.278 : 0.556;
      }
      EXPECT_LE(ems * text.font.pointSize * 20.0, room) << text.text;
    }
    EXPECT_GE(labels, 2);
  }
}

TEST(YeardevChart, SeriesNamesAtCloseEndsAreMovedApart) {
  struct Case {
    const char* name;
    std::array<double, 3> centres;
  };
  const Case cases[] = {
      {"all three at one end", {2000, 2000, 2000}},
      {"two close, one apart", {1000, 1100, 3000}},
      {"close at the bottom edge", {4200, 4150, 4210}},
      {"close at the top edge", {0, 30, 10}},
      {"far apart", {500, 2000, 3500}},
  };
  // Centres less than 250 apart would overlap: 1000 and 1100 have to move, while 500, 2000 and
  // 3500 are left exactly as they are.
  constexpr double kHeight = 250;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::array<double, 3> moved = spreadEndLabels(c.centres, kHeight, 0, kChartAreaHeight);
    // The result keeps the order of the series, not of their heights, so a sorted copy is needed
    // to measure the gaps between neighbours.
    std::array<double, 3> sorted = moved;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_GE(sorted[1] - sorted[0], kHeight - 1e-9);
    EXPECT_GE(sorted[2] - sorted[1], kHeight - 1e-9);
    // The positions are centres, so half a label height has to remain to either edge for the text
    // to stay within the area.
    EXPECT_GE(sorted[0], kHeight / 2 - 1e-9);
    EXPECT_LE(sorted[2], kChartAreaHeight - kHeight / 2 + 1e-9);
    if (std::string_view(c.name) == "far apart") {
      EXPECT_EQ(moved, c.centres);
    }
  }
}

// --- Sub_yeardev over a file
// ----------------------------------------------------------------------

std::optional<YearDevelopment> develop(OpenedPortfolio& portfolio,
                                       const YeardevObserver& observer = {}) {
  const auto settings = FixedRegionalSettings::usStyle();
  Result<std::optional<YearDevelopment>> result = Sub_yeardev(portfolio.state, settings, observer);
  EXPECT_TRUE(result.ok());
  // An error is reported as a test failure and then looks like a cancelled run, an empty optional.
  // Callers therefore check the result with ASSERT_TRUE before they use it.
  return result.ok() ? result.value() : std::nullopt;
}

// The three figures of a sample without its month and date, so that expected rows can be written
// as plain numbers.
struct Values {
  float investment;
  float earnings;
  float dividends;
  friend bool operator==(const Values&, const Values&) = default;
};

std::vector<Values> valuesOf(const YearDevelopment& development) {
  std::vector<Values> values;
  for (const YearSample& sample : development.samples) {
    values.push_back({sample.investment, sample.earnings, sample.dividends});
  }
  return values;
}

TEST(Yeardev, EmptyFileGivesThirteenZeroRowsAndTheSmallestAxes) {
  OpenedPortfolio portfolio(FileBuilder().bytes(), ymd(1995, 6, 15));
  const std::optional<YearDevelopment> development = develop(portfolio);
  ASSERT_TRUE(development);
  EXPECT_EQ(valuesOf(*development), std::vector<Values>(13, Values{0, 0, 0}));
  EXPECT_EQ(development->samples[0].date, ymd(1994, 7, 1));
  EXPECT_EQ(development->samples[12].date, ymd(1995, 7, 1));
  EXPECT_EQ(development->axes, (AxisScale{1.0f, 0.0f, 1.0, 0}));
  // An empty row, the heading and thirteen samples; row 14 is the last sample.
  ASSERT_EQ(development->table.size(), 15u);
  EXPECT_EQ(development->table[14][1].text, "0.00");
}

// While a card holds shares, its negated total counts as investment and its dividends separately;
// once the shares are gone, its total counts as earnings. Index k is the first of the month k
// months after July 1994. "Sold" therefore leaves the investment and ends with -500 + 30 + 400 =
// -70, in which its dividend is contained.
TEST(Yeardev, PurchasesSalesAndDividendsMoveBetweenTheSeriesAtTheSampleDates) {
  OpenedPortfolio portfolio(
      FileBuilder()
          // Bought mid-September: in the investment from 1 October on.
          .card("Mid-year", {slot('K', 10, 15, 9, 1994, -1000.0f)})
          // Bought on the first of a month: counts already in that month's sample.
          .card("First of month", {slot('K', 5, 1, 11, 1994, -200.0f)})
          // Held with a dividend, then sold at a loss in February: from 1 March in the
          // earnings, and its dividend counts nowhere any more.
          .card("Sold", {slot('K', 10, 1, 1, 1990, -500.0f), slot('D', 10, 1, 8, 1994, 30.0f),
                         slot('V', 10, 10, 2, 1995, 400.0f)})
          // A carry-over ahead of a purchase after the first samples is dropped with it.
          .card("Carried", {carryOverSlot(77.0f), slot('K', 1, 20, 12, 1994, -10.0f)})
          .bytes(),
      ymd(1995, 6, 15));
  const std::optional<YearDevelopment> development = develop(portfolio);
  ASSERT_TRUE(development);
  const std::vector<Values> values = valuesOf(*development);
  // 1 Jul, 1 Aug 1994: only "Sold" is held.
  EXPECT_EQ(values[0], (Values{500, 0, 0}));
  // Its dividend of 1 August counts on that day, and lowers the money still in the stock.
  EXPECT_EQ(values[1], (Values{470, 0, 30}));
  EXPECT_EQ(values[2], (Values{470, 0, 30}));
  EXPECT_EQ(values[3], (Values{1470, 0, 30}));
  EXPECT_EQ(values[4], (Values{1670, 0, 30}));
  EXPECT_EQ(values[5], (Values{1670, 0, 30}));
  EXPECT_EQ(values[6], (Values{1670 + 10 - 77, 0, 30})); // 1 January: "Carried" holds one share
  EXPECT_EQ(values[7], (Values{1670 + 10 - 77, 0, 30}));
  EXPECT_EQ(values[8], (Values{1200 + 10 - 77, -70, 0})); // 1 March: sold at a loss
  EXPECT_EQ(values[12], values[8]);
  // The loss makes the minimum: -700 drawn, so the axis goes down to -700.
  EXPECT_EQ(development->range.minimum, -700.0f);
  EXPECT_EQ(development->axes.minimum, -700.0f);
  // The largest investment is 1670, reached before the carry-over comes in; its power is 1000, so
  // the axis ends at 2000.
  EXPECT_EQ(development->axes.maximum, 2000.0f);
}

TEST(Yeardev, OneWalkLeavesTheCallersPeriodInPlaceAndShowsTheTableAtItsEnd) {
  OpenedPortfolio portfolio(FileBuilder()
                                .card("One", {slot('K', 1, 1, 2, 1990, -10.0f)})
                                .deletedCard()
                                .card("Three", {slot('K', 1, 1, 2, 1990, -30.0f)})
                                .bytes(),
                            ymd(1995, 6, 15));
  // A start of the caller's own, to show that the run puts it back or leaves it alone.
  portfolio.state.EvalFrom = ymd(1995, 1, 1);
  std::vector<double> fractions;
  std::vector<std::size_t> tableSizes;
  YeardevObserver observer;
  observer.progress = [&](double fraction) {
    fractions.push_back(fraction);
    return WalkStep::Continue;
  };
  observer.tableChanged = [&](const Drawing& table) { tableSizes.push_back(table.size()); };
  const std::optional<YearDevelopment> development = develop(portfolio, observer);
  ASSERT_TRUE(development);
  EXPECT_EQ(portfolio.state.EvalFrom, ymd(1995, 1, 1));
  EXPECT_EQ(portfolio.state.EvalUntil, ymd(1995, 6, 15));
  // One walk: a step per card, the share of the file read.
  EXPECT_EQ(fractions, (std::vector<double>{7.0 / 21, 1.0}));
  // The table is reported twice: first with its three headings only, then complete, with four
  // texts for each of the thirteen samples.
  EXPECT_EQ(tableSizes, (std::vector<std::size_t>{3u, 3u + 13u * 4u}));
  // Both purchases of 1990 count, although the caller's period begins in 1995: the samples take a
  // card's lines from before it.
  EXPECT_EQ(development->samples[0].investment, 40.0f);
}

TEST(Yeardev, CancellingStopsAtOnceAndLeavesThePeriod) {
  OpenedPortfolio portfolio(FileBuilder()
                                .card("One", {slot('K', 1, 1, 2, 1990, -10.0f)})
                                .card("Two", {slot('K', 1, 1, 2, 1990, -30.0f)})
                                .card("Three", {slot('K', 1, 1, 2, 1990, -30.0f)})
                                .bytes(),
                            ymd(1995, 6, 15));
  const auto settings = FixedRegionalSettings::usStyle();
  int calls = 0;
  std::vector<std::size_t> tableSizes;
  YeardevObserver observer;
  observer.progress = [&](double) {
    ++calls;
    if (calls == 2) {
      // The signal is written into the shared state while the callback itself returns Continue, so
      // the walk has to look at satz after the call. The third card is then never reported.
      portfolio.state.card.satz = -1; // the window's cancel button
    }
    return WalkStep::Continue;
  };
  observer.tableChanged = [&](const Drawing& table) { tableSizes.push_back(table.size()); };
  const Result<std::optional<YearDevelopment>> cancelled =
      Sub_yeardev(portfolio.state, settings, observer);
  ASSERT_TRUE(cancelled.ok());
  EXPECT_FALSE(cancelled.value().has_value());
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(tableSizes, std::vector<std::size_t>{3u}); // no table of unfinished sums
  EXPECT_EQ(portfolio.state.EvalUntil, ymd(1995, 6, 15));
  EXPECT_EQ(portfolio.state.EvalFrom, ymd(100, 1, 1));

  // The second run starts on the state that the cancelled one left behind. That progress is called
  // at all shows that the earlier signal does not stop a new walk.
  calls = 0;
  observer.progress = [&](double) {
    ++calls;
    return WalkStep::Stop;
  };
  const Result<std::optional<YearDevelopment>> stopped =
      Sub_yeardev(portfolio.state, settings, observer);
  ASSERT_TRUE(stopped.ok());
  EXPECT_FALSE(stopped.value().has_value());
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(portfolio.state.EvalUntil, ymd(1995, 6, 15));
}

// The one walk against what the chart always was, a walk per sample date with that date as the
// period's end: every series to the bit, over cards that change at and between the samples,
// with carry-over lines, sales, fees, amounts that round in 32 bits, and deleted cards.
TEST(Yeardev, OneWalkGivesTheFiguresOfAWalkPerSampleDate) {
  FileBuilder builder;
  for (int c = 0; c < 60; ++c) {
    if (c % 17 == 5) {
      builder.deletedCard();
      continue;
    }
    std::vector<LineSlot> lines;
    // The carry-over takes the place of one ordinary line, so a card still has 1 + c % 18 lines,
    // 18 at the most. Card 0 ends up with its carry-over alone.
    if (c % 5 == 0) {
      lines.push_back(carryOverSlot(-123.37f * static_cast<float>(c)));
    }
    const int count = 1 + c % 18 - (c % 5 == 0 ? 1 : 0);
    int shares = 0;
    for (int i = 0; i < count; ++i) {
      // Dates from mid-1993 to late 1995, a few on the first of a month.
      const int day = (c + i) % 4 == 0 ? 1 : 1 + (c * 7 + i * 11) % 28;
      const int month = 1 + (c * 5 + i * 3) % 12;
      const int year = 1993 + (c + i) % 3;
      const auto number = static_cast<std::int16_t>(1 + (c + i) % 9);
      const float amount = 0.1f + static_cast<float>((c * 31 + i * 17) % 997) * 1.013f;
      char code = 'K';
      // Every fourth line is a dividend and the one after it a sale, if enough shares were bought
      // in the lines before; otherwise that line stays a purchase.
      if (i % 4 == 2) {
        code = 'D';
      } else if (i % 4 == 3 && shares >= number) {
        code = 'V';
      }
      shares += code == 'K' ? number : code == 'V' ? -number : 0;
      // Purchases are negative and sales positive. On every third card the dividend lines are
      // negative too, which gives the cards with fees.
      const float total = code == 'K' ? -amount : code == 'D' && c % 3 == 0 ? -amount : amount;
      lines.push_back(slot(code, number, static_cast<std::int16_t>(day),
                           static_cast<std::int16_t>(month), static_cast<std::int16_t>(year),
                           total));
    }
    builder.card("Card " + std::to_string(c), lines);
  }
  OpenedPortfolio portfolio(builder.bytes(), ymd(1995, 6, 15));
  const std::optional<YearDevelopment> development = develop(portfolio);
  ASSERT_TRUE(development);

  const auto settings = FixedRegionalSettings::usStyle();
  for (const YearSample& sample : development->samples) {
    SCOPED_TRACE(testing::Message() << sample.month.month << "/" << sample.month.year);
    ASSERT_TRUE(sample.date);
    PortfolioState& state = portfolio.state;
    // The reference walks overwrite the caller's period, which is possible only because the
    // development has already been computed.
    state.EvalFrom = ymd(100, 1, 1);
    state.EvalUntil = *sample.date;
    EvaluationWalk walk(state, settings);
    YearSample expected;
    for (Result<WalkOutcome> step = walk.next();
         step.ok() && step.value() == WalkOutcome::CardLoaded; step = walk.next()) {
      const Card& card = state.card;
      if (card.sumanz > 0) {
        // Rounding after each card, in file order, is part of the expected figure: adding in
        // double and rounding at the end could differ in the last bit. A card with a negative
        // number of shares counts in none of the series.
        expected.investment = toSingle(static_cast<double>(expected.investment) - card.cardTotal);
        expected.dividends = toSingle(static_cast<double>(expected.dividends) + card.sumDividends);
      } else if (card.sumanz == 0) {
        expected.earnings = toSingle(static_cast<double>(expected.earnings) + card.cardTotal);
      }
    }
    EXPECT_EQ(sample.investment, expected.investment);
    EXPECT_EQ(sample.earnings, expected.earnings);
    EXPECT_EQ(sample.dividends, expected.dividends);
  }
  // The figures do move over the year, so the comparison above compares something.
  EXPECT_NE(development->samples[0], development->samples[12]);
}

// The last sample would fall on 1 January 10000, which Date cannot express. Without a date it has
// no limit and takes the purchase of 31 December 9999, while sample 11, 1 December 9999, still
// lies before it.
TEST(Yeardev, SamplesAtTheCalendarsEndTakeEveryLine) {
  OpenedPortfolio portfolio(
      FileBuilder().card("Late", {slot('K', 1, 31, 12, 9999, -10.0f)}).bytes(), ymd(9999, 12, 31));
  const std::optional<YearDevelopment> development = develop(portfolio);
  ASSERT_TRUE(development);
  EXPECT_FALSE(development->samples[12].date.has_value());
  EXPECT_EQ(development->samples[12].investment, 10.0f);
  EXPECT_EQ(development->samples[11].investment, 0.0f);
}

} // namespace
} // namespace zarvo
