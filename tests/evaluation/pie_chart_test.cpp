/*
 * Checks the pie chart evaluation in the order its data flows: contributions ranked into a table,
 * the table turned into slices with angles, shares and legend texts, the slices composed into a
 * drawing, and the whole run over a portfolio file. The table keeps fifteen ranked places from
 * index 1 and sums what finds no place in index 0, REST, which becomes the last slice. The first
 * groups feed tables by hand, so that a wrong figure shows apart from the card totals; the Topten
 * group builds files in memory and walks them through Sub_topten. Those runs need EvalFrom set in
 * the state to suit the kind of chart before the call.
 */
#include "evaluation/pie_chart.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <limits>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/faulty_file_system.h"
#include "core/portfolio_fixtures.h"
#include "core/value_format.h"
#include "evaluation/walk_fixtures.h"
#include "testing/fixed_regional_settings.h"

namespace zarvo {
namespace {

// Taken from the chart's own constant, so that the expected angles carry the same rounding as the
// computed ones. Half of it is the top of the circle and twice it is a full turn.
constexpr double kHalfTurn = kPieCircleConstant;

// Pads a name with blanks to the fixed title length, the form in which the composed legend is
// expected to show it. A longer name would be cut, as resize works both ways.
std::string title(const std::string& name) {
  std::string padded = name;
  padded.resize(kTitleLength, ' ');
  return padded;
}

// Names each contribution after its position in the input, counted from 1, so that a ranking can
// be read back as "C3 came first". The order of the vector stands for the order of the cards.
RankedTable tableOf(const std::vector<float>& contributions) {
  RankedTable table;
  for (std::size_t i = 0; i < contributions.size(); ++i) {
    table.add(contributions[i], "C" + std::to_string(i + 1));
  }
  return table;
}

// Starts at place 1, as index 0 belongs to REST; element 0 of the result is therefore the name in
// place 1.
std::vector<std::string> rankedNames(const RankedTable& table) {
  std::vector<std::string> names;
  for (int place = 1; place <= table.filledPlaces(); ++place) {
    names.push_back(table.rankName[static_cast<std::size_t>(place)]);
  }
  return names;
}

// Keeps the order of drawing, on which the tests rely when they index: the date comes first among
// the texts, then the heading, then a percentage and a name for each legend row.
template <class Item> std::vector<Item> itemsOf(const Drawing& drawing) {
  std::vector<Item> items;
  for (const Primitive& primitive : drawing) {
    if (const Item* item = std::get_if<Item>(&primitive)) {
      items.push_back(*item);
    }
  }
  return items;
}

// --- The ranked table
// -----------------------------------------------------------------------------

TEST(RankedTable, FewerThanFifteenContributionsEachTakeAPlace) {
  const RankedTable table = tableOf({-300, -100, -500, -200});
  // By magnitude 500, 300, 200, 100: the third, first, fourth and second input.
  EXPECT_EQ(rankedNames(table), (std::vector<std::string>{"C3", "C1", "C4", "C2"}));
  EXPECT_EQ(table.rankValue[1], -500.0f);
  EXPECT_EQ(table.rankValue[4], -100.0f);
  EXPECT_EQ(table.rankValue[5], 0.0f);
  EXPECT_EQ(table.rankValue[0], 0.0f);
  // With places still free nothing moves into REST, so its sum and its count both stay 0.
  EXPECT_EQ(table.restCount, 0);
  EXPECT_EQ(table.chartTotal, -1100.0f);
}

// A contribution that is no number (the walk never adds one) takes place 1, as no comparison
// with it holds; after it, every contribution is ranked against the places one by one again,
// and takes place 1 as well, however small.
TEST(RankedTable, AfterAContributionThatIsNoNumberEachOneTakesTheFirstPlace) {
  // Fifteen sound values fill the table first, so that the two odd ones meet a full table, where a
  // shortcut comparing with place 15 alone would turn -1 away.
  std::vector<float> values;
  for (int i = 1; i <= 15; ++i) {
    values.push_back(-100.0f * static_cast<float>(i));
  }
  values.push_back(std::numeric_limits<float>::quiet_NaN());
  values.push_back(-1.0f);
  const RankedTable table = tableOf(values);
  EXPECT_EQ(table.rankValue[1], -1.0f);
  // A NaN is unequal even to itself, so an equality check could not find it here.
  EXPECT_TRUE(std::isnan(table.rankValue[2]));
  // C17 is the seventeenth value, the -1; it has pushed the NaN, C16, down to place 2.
  EXPECT_EQ(rankedNames(table)[0], "C17");
}

TEST(RankedTable, TwentyContributionsLeaveFiveInRest) {
  // 1 to 20 in a shuffled order: places get 20 down to 6, REST holds 1 to 5.
  const std::vector<float> values{7, 19, 3,  12, 1,  20, 15, 9,  5,  14,
                                  2, 18, 11, 6,  17, 4,  13, 10, 16, 8};
  const RankedTable table = tableOf(values);
  ASSERT_EQ(table.filledPlaces(), kRankedPlaces);
  for (int place = 1; place <= kRankedPlaces; ++place) {
    // Place 1 holds 20 and place 15 holds 6, so value and place add up to 21.
    EXPECT_EQ(table.rankValue[static_cast<std::size_t>(place)], static_cast<float>(21 - place))
        << place;
  }
  // 1 + 2 + 3 + 4 + 5 = 15, whichever way each came into REST: passed over at once, or pushed out
  // of place 15 by a later and larger one.
  EXPECT_EQ(table.rankValue[0], 15.0f);
  EXPECT_EQ(table.restCount, 5);
  EXPECT_EQ(table.chartTotal, 210.0f);

  const auto settings = FixedRegionalSettings::usStyle();
  const std::vector<PieSlice> slices = pieSlices(table, settings);
  // One slice for each of the fifteen places and one for REST, which comes last although its place
  // is 0.
  ASSERT_EQ(slices.size(), 16u);
  const PieSlice& rest = slices.back();
  EXPECT_EQ(rest.place, 0);
  EXPECT_EQ(rest.row, kRestLegendRow);
  EXPECT_EQ(rest.colour, kRestColour);
  EXPECT_TRUE(rest.legendRow);
  EXPECT_EQ(rest.text, "REST  (5)");
  // 15 of 210 is 0.0714.
  EXPECT_EQ(rest.percent, "7.14%");
}

// A file of 100,000 held stocks counts far beyond a 16-bit counter, which would wrap to
// negative numbers in the legend.
TEST(RankedTable, RestCountsBeyondSixteenBits) {
  // The first fifteen fill the places; the 40000 that follow equal place 15, do not displace it
  // and are counted in REST. A signed 16-bit count ends at 32767.
  const std::vector<float> values(15 + 40000, 5.0f);
  const RankedTable table = tableOf(values);
  EXPECT_EQ(table.restCount, 40000);
  const std::vector<PieSlice> slices = pieSlices(table, FixedRegionalSettings::usStyle());
  ASSERT_FALSE(slices.empty());
  EXPECT_EQ(slices.back().text, "REST  (40000)");
}

// A new contribution goes behind those of equal size already placed: both 80s lead in card order,
// then the three 50s in theirs. Moving ahead on equality would turn each group round.
TEST(RankedTable, EqualContributionsKeepTheOrderOfTheCards) {
  const RankedTable table = tableOf({50, 80, 50, 80, 50});
  EXPECT_EQ(rankedNames(table), (std::vector<std::string>{"C2", "C4", "C1", "C3", "C5"}));
}

TEST(RankedTable, RankingComparesMagnitudes) {
  // Investments are negative: a larger magnitude ranks first whatever the sign says.
  const RankedTable investments = tableOf({-10, -30, -20});
  EXPECT_EQ(rankedNames(investments), (std::vector<std::string>{"C2", "C3", "C1"}));
}

TEST(RankedTable, ContributionsOfZeroAreCountedInRestOnlyOncePlaceFifteenIsFilled) {
  struct Case {
    const char* name;
    std::vector<float> values;
    std::int32_t restCount;
    int filled;
  };
  std::vector<float> fifteen(15, 5.0f);
  std::vector<float> fifteenThenZeros = fifteen;
  fifteenThenZeros.insert(fifteenThenZeros.end(), {0.0f, 0.0f});
  std::vector<float> zerosThenFifteen{0.0f, 0.0f};
  zerosThenFifteen.insert(zerosThenFifteen.end(), fifteen.begin(), fifteen.end());
  // The first and the last case show that a zero arriving while places are free is neither counted
  // in REST nor reported as a filled place. The middle one shows the count rising to 2 while the
  // sum of REST stays 0.
  const Case cases[] = {
      {"zeros in a table that is not full", {7, 0, 3, 0}, 0, 2},
      {"zeros after place 15 is filled", fifteenThenZeros, 2, 15},
      {"zeros before place 15 is filled", zerosThenFifteen, 0, 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RankedTable table = tableOf(c.values);
    EXPECT_EQ(table.restCount, c.restCount);
    EXPECT_EQ(table.filledPlaces(), c.filled);
    EXPECT_EQ(table.rankValue[0], 0.0f);
  }
}

TEST(RankedTable, AnEntryPushedOutOfPlaceFifteenMovesIntoRest) {
  std::vector<float> values;
  for (int i = 0; i < 15; ++i) {
    values.push_back(static_cast<float>(100 - i)); // place 15 ends with 86
  }
  values.push_back(500); // takes place 1 and pushes 86 out
  const RankedTable table = tableOf(values);
  EXPECT_EQ(table.rankValue[1], 500.0f);
  // The values 100 down to 86 fill the table; 500 moves each one down by a place, so 87 ends in
  // place 15 and 86 alone makes up REST.
  EXPECT_EQ(table.rankValue[15], 87.0f);
  EXPECT_EQ(table.rankValue[0], 86.0f);
  EXPECT_EQ(table.restCount, 1);
  EXPECT_EQ(table.rankName[1], "C16");
}

TEST(RankedTable, SumsAre32BitFieldsRoundedAtEveryAddition) {
  // 2^24 + 1 has no single: the total stays 2^24, and so does REST.
  RankedTable table = tableOf({16777216.0f, 1.0f});
  // 2^24 + 1 lies halfway between two singles and rounds to the even one, 2^24.
  EXPECT_EQ(table.chartTotal, 16777216.0f);
  // REST takes 2^24, then 1 and 1: each sum rounds back to 2^24, where adding in double and
  // rounding once would give 2^24 + 2.
  std::vector<float> values(16, 16777216.0f);
  values.push_back(1.0f);
  values.push_back(1.0f);
  const RankedTable rest = tableOf(values);
  EXPECT_EQ(rest.rankValue[0], 16777216.0f);
  // The count goes on rising although the sum stands still: the sixteenth 2^24 and both ones are
  // counted.
  EXPECT_EQ(rest.restCount, 3);
  float expected = 0.0f;
  for (int i = 0; i < 10; ++i) {
    // Rounds to a single after each step, as the table must. Ten times 0.1f summed this way gives
    // about 1.0000001 and not 1, so a total kept in double and rounded once at the end could
    // differ.
    expected = static_cast<float>(static_cast<double>(expected) + 0.1f);
  }
  EXPECT_EQ(tableOf(std::vector<float>(10, 0.1f)).chartTotal, expected);
}

// --- Slices and legend
// ----------------------------------------------------------------------------

TEST(PieSlices, AnglesStartAtTheTopAndTurnCounterClockwise) {
  const auto settings = FixedRegionalSettings::usStyle();
  const std::vector<PieSlice> slices = pieSlices(tableOf({-300, -100}), settings);
  ASSERT_EQ(slices.size(), 16u);
  EXPECT_DOUBLE_EQ(slices[0].startAngle, kHalfTurn / 2);
  // -300 of -400 is a share of 0.75, the signs cancelling, and so 1.5 half turns from the top. The
  // slice ends at two half turns, on the positive x axis.
  EXPECT_DOUBLE_EQ(slices[0].endAngle, kHalfTurn / 2 + 1.5 * kHalfTurn);
  // The second slice passes the positive x axis: its end comes back below 2 pi.
  EXPECT_DOUBLE_EQ(slices[1].startAngle, slices[0].endAngle);
  // Two half turns plus a quarter of the circle make 2.5 half turns; less a full turn that is the
  // top again. Taking the turn away rounds, hence the tolerance.
  EXPECT_NEAR(slices[1].endAngle, kHalfTurn / 2, 1e-12);
  EXPECT_EQ(slices[0].colour, 14);
  EXPECT_EQ(slices[1].colour, 13);
  EXPECT_EQ(slices[0].share, 0.75f);
  EXPECT_EQ(slices[0].percent, "75.00%");
  // Places without a contribution and REST of 0 share nothing: no row, no sector.
  for (std::size_t i = 2; i < slices.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_FALSE(slices[i].legendRow);
    // The flag has to be clear here: equal start and end angles also describe the whole disc, so
    // drawing an empty slice as a sector would cover the chart.
    EXPECT_FALSE(slices[i].sector);
    EXPECT_EQ(slices[i].startAngle, slices[i].endAngle);
  }
}

TEST(PieSlices, ColoursCountDownFromFourteenAndRestIsWhite) {
  const auto settings = FixedRegionalSettings::usStyle();
  std::vector<float> values;
  for (int i = 0; i < 16; ++i) {
    values.push_back(static_cast<float>(100 - i));
  }
  const std::vector<PieSlice> slices = pieSlices(tableOf(values), settings);
  for (int place = 1; place <= kRankedPlaces; ++place) {
    // Place 1 has colour 14 and place 15 colour 0, which leaves 15 free for REST.
    EXPECT_EQ(slices[static_cast<std::size_t>(place - 1)].colour, 15 - place);
  }
  EXPECT_EQ(slices.back().colour, 15);
  EXPECT_EQ(paletteColour(slices.back().colour), kWhite);
  EXPECT_EQ(paletteColour(slices[14].colour), kBlack);
}

TEST(PieSlices, AShareUnderOneThousandthHasALegendRowButNoSector) {
  const auto settings = FixedRegionalSettings::usStyle();
  struct Case {
    std::vector<float> values;
    bool sector;
    const char* percent;
  };
  const Case cases[] = {
      {{1000, 1000, 1}, false, "0.05%"}, // 1/2001
      {{1001, 1}, false, "0.10%"},       // 1/1002, just under a thousandth
      // Exactly a thousandth: as a single it is 0.0010000000475, above the threshold.
      {{999, 1}, true, "0.10%"},
      {{998, 2}, true, "0.20%"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.percent);
    const std::vector<PieSlice> slices = pieSlices(tableOf(c.values), settings);
    // The smallest value stands last in each case, so its place equals the number of values and
    // its slice lies one index before that.
    const PieSlice& small = slices[c.values.size() - 1];
    EXPECT_TRUE(small.legendRow);
    // The threshold is tested on the share itself and not on its rounded text: 1 of 1002 and 1 of
    // 1000 both read 0.10%, but the first has no sector.
    EXPECT_EQ(small.sector, c.sector);
    EXPECT_EQ(small.percent, c.percent);
  }
}

TEST(PieSlices, ASingleContributionIsTheWholeCircle) {
  const auto settings = FixedRegionalSettings::usStyle();
  // Three ways to a share of exactly 1: one value alone, one among zeros that rank behind it, and
  // one so large that the 1 beside it is lost when the total is rounded to a single.
  for (const std::vector<float>& values : {std::vector<float>{-500}, std::vector<float>{0, 42, 0},
                                           std::vector<float>{16777216.0f, 1.0f}}) {
    SCOPED_TRACE(values.size());
    const std::vector<PieSlice> slices = pieSlices(tableOf(values), settings);
    const PieSlice& whole = slices[0];
    EXPECT_TRUE(whole.legendRow);
    EXPECT_TRUE(whole.sector);
    EXPECT_EQ(whole.share, 1.0f);
    EXPECT_EQ(whole.percent, "100.00%");
    EXPECT_DOUBLE_EQ(whole.startAngle, kHalfTurn / 2);
    // A full turn added to the start and taken away again must give the very same angle. A
    // difference in the last bit would draw a sliver or leave a gap instead of the disc.
    EXPECT_EQ(whole.endAngle, whole.startAngle); // equal angles: the whole disc
  }
}

TEST(PieSlices, AChartTotalOfZeroHasNoSlices) {
  const auto settings = FixedRegionalSettings::usStyle();
  // With a total of 0 no share can be formed, so the list is empty instead of holding sixteen
  // empty slices. Callers must not take a last slice for granted.
  EXPECT_TRUE(pieSlices(tableOf({}), settings).empty());
  EXPECT_TRUE(pieSlices(tableOf({0, 0, 0}), settings).empty());
}

TEST(PieChartDrawing, DateHeadingSectorsAndLegendRowsInTwoLocales) {
  struct Case {
    const char* name;
    FixedRegionalSettings settings;
    const char* date;
    const char* heading;
    const char* shares[2];
  };
  const Case cases[] = {
      {"us",
       FixedRegionalSettings::usStyle(),
       "6/15/1995",
       "CURRENT INVESTMENTS:   $3,000.00",
       {"66.67%", "33.33%"}},
      {"german",
       FixedRegionalSettings::germanStyle(),
       "15.06.1995",
       "CURRENT INVESTMENTS:   3.000,00 €",
       {"66,67%", "33,33%"}},
  };
  RankedTable table;
  // Added in the opposite order to their size, so the legend has to follow the ranking. The
  // amounts are negative, while the heading shows their total as 3,000.00 without a sign.
  table.add(-1000.0f, title("Beta"));
  table.add(-2000.0f, title("Alpha"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Font font = chartFont("Some Face");
    const PieChart chart = composePieChart(PieKind::Investment, table, ymd(100, 1, 1),
                                           ymd(1995, 6, 15), c.settings, font);
    EXPECT_EQ(chart.dateText, c.date);
    EXPECT_EQ(chart.heading, c.heading);

    const std::vector<Text> texts = itemsOf<Text>(chart.drawing);
    // Date and heading, then two texts for each of the two rows; REST is 0 and gets no row.
    ASSERT_EQ(texts.size(), 6u);
    EXPECT_EQ(texts[0], (Text{{100, 150}, c.date, font}));
    EXPECT_EQ(texts[1], (Text{{4200, 150}, c.heading, font}));
    // Row n of the legend stands at 230 + 230 * n: 460 for the first row, 690 for the second.
    EXPECT_EQ(texts[2], (Text{{5000, 460}, c.shares[0], font}));
    const LegendLayout legend = layOutLegend(chart.slices, font);
    EXPECT_EQ(texts[3], (Text{{legend.textLeft, 460}, title("Alpha"), font}));
    EXPECT_EQ(texts[4], (Text{{5000, 690}, c.shares[1], font}));
    EXPECT_EQ(texts[5].text, title("Beta"));

    const std::vector<Sector> sectors = itemsOf<Sector>(chart.drawing);
    ASSERT_EQ(sectors.size(), 2u);
    EXPECT_EQ(sectors[0].centre, (Point{2100, 2100}));
    EXPECT_EQ(sectors[0].radius, 1800);
    EXPECT_EQ(sectors[0].fill, paletteColour(14));
    EXPECT_EQ(sectors[0].outline, (Pen{kBlack, 1.0}));
    EXPECT_EQ(sectors[1].fill, paletteColour(13));
    // Compares to within a few units in the last place of a double. The single nearest to 2/3 is
    // about 2e-8 off, so an angle made from the share as a single would not pass.
    EXPECT_DOUBLE_EQ(sectors[0].endAngle - sectors[0].startAngle, 2.0 / 3.0 * 2 * kHalfTurn);

    const std::vector<Rectangle> squares = itemsOf<Rectangle>(chart.drawing);
    ASSERT_EQ(squares.size(), 2u);
    EXPECT_EQ(squares[0],
              (Rectangle{{4500, 460}, {4700, 660}, Pen{kBlack, 1.0}, paletteColour(14)}));
    EXPECT_EQ(squares[1].from, (Point{4500, 690}));
  }
}

TEST(PieChartDrawing, RestRowStandsInRowSixteen) {
  const auto settings = FixedRegionalSettings::usStyle();
  // Fifteen equal values take the places and two go to REST, whose row is number 16 and stands at
  // 230 + 3680 = 3910.
  std::vector<float> values(17, 10.0f);
  const PieChart chart = composePieChart(PieKind::Earnings, tableOf(values), ymd(100, 1, 1),
                                         ymd(1995, 6, 15), settings);
  const std::vector<Text> texts = itemsOf<Text>(chart.drawing);
  const double textLeft = layOutLegend(chart.slices, chartFont()).textLeft;
  EXPECT_EQ(texts.back(), (Text{{textLeft, 230 + 230 * 16}, "REST  (2)", chartFont()}));
  EXPECT_EQ(itemsOf<Rectangle>(chart.drawing).back().fill, kWhite);
}

// The names keep a gap after the widest percentage ("100.00%" of a single position), and the
// longest title, 26 wide letters, fits before the drawing's right edge.
TEST(PieChartDrawing, LegendNamesKeepAGapAndFitTheDrawing) {
  const auto settings = FixedRegionalSettings::usStyle();
  struct Case {
    const char* name;
    std::vector<std::string> titles;
  };
  const Case cases[] = {
      {"one position, a short title", {"Alpha"}},
      {"one position, 26 wide letters", {std::string(26, 'W')}},
      {"a long title among others", {"COMPAGNIE DE SAINT-GOBAIN ", "Beta", "Gamma"}},
  };
  const Font font = chartFont();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RankedTable table;
    for (const std::string& name : c.titles) {
      table.add(-1000.0f, name);
    }
    const PieChart chart = composePieChart(PieKind::Investment, table, ymd(100, 1, 1),
                                           ymd(1995, 6, 15), settings, font);
    const std::vector<Text> texts = itemsOf<Text>(chart.drawing);
    // Skips date and heading, then takes the texts in pairs: the percentage at i, its name at i +
    // 1.
    for (std::size_t i = 2; i + 1 < texts.size(); i += 2) {
      const Text& percent = texts[i];
      const Text& name = texts[i + 1];
      const double points = percent.font.pointSize;
      // legendEms gives a width in multiples of the type size, and the drawing has 20 units to a
      // point, so ems times points times 20 is the width in the drawing. The small allowance
      // absorbs rounding when a text ends exactly at its limit.
      EXPECT_GE(name.position.x,
                percent.position.x + legendEms(percent.text) * points * 20 + kLegendGap - 1e-9)
          << percent.text;
      EXPECT_LE(name.position.x + legendEms(name.text) * points * 20,
                kChartAreaWidth - kLegendRightMargin + 1e-9)
          << name.text;
    }
    if (c.titles.size() == 1 && c.titles[0].size() < 10) {
      EXPECT_EQ(texts[2].font, font) << "a short legend keeps the chart's type";
    }
  }
}

// Sixteen names of 26 wide letters: the legend's type stops at 7 points and the names are cut
// with "..." instead; every name still fits, and a short one is left whole.
TEST(PieChartDrawing, LongNamesAreCutRatherThanTheTypeShrunkFurther) {
  const auto settings = FixedRegionalSettings::usStyle();
  RankedTable table;
  for (int i = 0; i < 16; ++i) {
    // The last letter tells the sixteen names apart, and the amounts grow with it, so each later
    // name ranks ahead of those before it.
    table.add(-1000.0f - static_cast<float>(i), std::string(25, 'W') + char('A' + i));
  }
  // Ranks last and goes to REST with the -1000 that the sixteenth name pushed out, hence "REST
  // (2)". "Short" itself gets no row, which is why the cutting of texts is also checked directly
  // below.
  table.add(-1.0f, "Short");
  const PieChart chart =
      composePieChart(PieKind::Investment, table, ymd(100, 1, 1), ymd(1995, 6, 15), settings);
  const std::vector<Text> texts = itemsOf<Text>(chart.drawing);
  ASSERT_EQ(texts.size(), 2u + 2u * 16u);
  for (std::size_t i = 3; i < texts.size(); i += 2) {
    const Text& name = texts[i];
    SCOPED_TRACE(name.text);
    // The type is the same in each row, REST included, although its text would fit at a larger
    // size.
    EXPECT_EQ(name.font.pointSize, kSmallestLegendPoints);
    EXPECT_LE(name.position.x + legendEms(name.text) * name.font.pointSize * 20,
              kChartAreaWidth - kLegendRightMargin + 1e-9);
    if (name.text.starts_with("REST")) {
      EXPECT_EQ(name.text, "REST  (2)");
    } else {
      EXPECT_TRUE(name.text.starts_with("WWWW") && name.text.ends_with("...")) << name.text;
    }
  }
  EXPECT_EQ(fittedLegendText("Short", 10), "Short");
  EXPECT_EQ(fittedLegendText("Alpha Beta", 4.5), "Alpha...");              // no blank before "..."
  EXPECT_EQ(fittedLegendText("\u00C4\u00C4\u00C4\u00C4", 2), "\u00C4..."); // whole characters
}

// A total of eleven digits with grouping and unit: the heading's type gets smaller until the
// unit stands inside the drawing; a short heading keeps the chart's type.
TEST(PieChartDrawing, TheHeadingShrinksToFitTheDrawing) {
  struct Case {
    const char* name;
    float total;
    bool smaller;
  };
  const Case cases[] = {
      {"a small total", -3000.0f, false},
      {"18 thousand million", -18113019904.0f, true},
  };
  const auto settings = FixedRegionalSettings::germanStyle();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RankedTable table;
    table.add(c.total, "Alpha");
    const PieChart chart =
        composePieChart(PieKind::Investment, table, ymd(100, 1, 1), ymd(1995, 6, 15), settings);
    const Text heading = itemsOf<Text>(chart.drawing)[1];
    EXPECT_EQ(heading.text, chart.heading);
    // Checks both directions: the long heading must shrink, and the short one must not.
    EXPECT_EQ(heading.font.pointSize < chartFont().pointSize, c.smaller);
    EXPECT_GE(heading.font.pointSize, kSmallestLegendPoints);
    EXPECT_LE(heading.position.x + legendEms(heading.text) * heading.font.pointSize * 20,
              kChartAreaWidth - kLegendRightMargin + 1e-9);
  }
}

TEST(PieChartDrawing, AZeroTotalDrawsOnlyTheDateAndTheHeading) {
  const auto settings = FixedRegionalSettings::usStyle();
  const PieChart chart = composePieChart(PieKind::Dividends, tableOf({0, 0}), ymd(1995, 1, 1),
                                         ymd(1995, 6, 15), settings);
  ASSERT_EQ(chart.drawing.size(), 2u);
  EXPECT_EQ(std::get<Text>(chart.drawing[1]).text, "CURRENT YEAR DIVIDENDS:   $0.00");
}

// --- Sub_topten over a file
// -------------------------------------------------------------------------

struct Taken {
  std::string name;
  float value;
  // Compares the amounts exactly, which works because the cards below use whole amounts that
  // singles hold without rounding.
  friend bool operator==(const Taken&, const Taken&) = default;
};

// Every contribution taken, in card order, as the table saw them.
std::vector<Taken> ranked(const PieChart& chart) {
  std::vector<Taken> taken;
  // Goes through the filled places, so the list comes in order of rank. What went to REST and
  // contributions of 0 do not appear in it.
  for (int place = 1; place <= chart.table.filledPlaces(); ++place) {
    const auto at = static_cast<std::size_t>(place);
    std::string name = chart.table.rankName[at];
    // Titles come back padded with blanks. For a title of blanks alone the search gives npos, and
    // npos + 1 is 0, so the whole text is erased.
    name.erase(name.find_last_not_of(' ') + 1);
    taken.push_back({name, chart.table.rankValue[at]});
  }
  return taken;
}

PieChart runTopten(OpenedPortfolio& portfolio, PieKind kind) {
  const auto settings = FixedRegionalSettings::usStyle();
  // Has to come before Sub_topten, which takes its period from the state. The end of the period
  // was set when the portfolio was opened.
  portfolio.state.EvalFrom = pieEvalFrom(kind, portfolio.state.EvalUntil, settings);
  Result<std::optional<PieChart>> chart = Sub_topten(portfolio.state, settings, kind);
  // An ASSERT cannot be used in a function that returns a value. The empty chart returned below
  // lets the caller's checks fail without reading a result that is not there.
  EXPECT_TRUE(chart.ok());
  if (!chart.ok() || !chart.value()) {
    return PieChart{};
  }
  return *chart.value();
}

TEST(Topten, InvestmentTakesHeldCardsThatAreNotInProfit) {
  OpenedPortfolio portfolio(
      FileBuilder()
          .card("Held", {slot('K', 10, 1, 2, 1995, -1000.0f)})
          .card("In profit", {slot('K', 10, 1, 2, 1995, -100.0f), slot('V', 5, 1, 3, 1995, 300.0f)})
          .card("Even", {slot('K', 10, 1, 2, 1995, -100.0f), slot('V', 5, 1, 3, 1995, 100.0f)})
          .card("Sold", {slot('K', 10, 1, 2, 1995, -100.0f), slot('V', 10, 1, 3, 1995, 50.0f)})
          .card("Oversold", {slot('K', 1, 1, 2, 1995, -10.0f), slot('V', 2, 1, 3, 1995, 5.0f)})
          .card("Later", {slot('K', 10, 1, 2, 1995, -500.0f), slot('K', 10, 1, 8, 1995, -700.0f)})
          .bytes(),
      ymd(1995, 6, 15));
  const PieChart chart = runTopten(portfolio, PieKind::Investment);
  // "In profit" stands at +200 and is left out; "Sold" has no shares left and "Oversold" has fewer
  // than none. The second purchase of "Later", on 1 August, falls after the evaluation day, so
  // -500 counts and not -1200.
  EXPECT_EQ(ranked(chart), (std::vector<Taken>{{"Held", -1000.0f}, {"Later", -500.0f}}));
  // "Even" is taken with 0: into REST, uncounted, as the table is not full.
  EXPECT_EQ(chart.table.rankValue[0], 0.0f);
  EXPECT_EQ(chart.table.restCount, 0);
  EXPECT_EQ(chart.table.chartTotal, -1500.0f);
  EXPECT_EQ(chart.from, ymd(100, 1, 1));
}

TEST(Topten, EarningsTakeCompleteCardsWithoutALoss) {
  OpenedPortfolio portfolio(
      FileBuilder()
          .card("Profit", {slot('K', 10, 1, 2, 1994, -100.0f), slot('V', 10, 1, 3, 1995, 250.0f)})
          .card("Loss", {slot('K', 10, 1, 2, 1994, -100.0f), slot('V', 10, 1, 3, 1995, 50.0f)})
          .card("Held", {slot('K', 10, 1, 2, 1994, -100.0f)})
          .card("Sold later", {slot('K', 10, 1, 2, 1994, -10.0f), slot('V', 10, 1, 9, 1995, 90.0f)})
          .card("Carried", {carryOverSlot(40.0f), slot('K', 5, 1, 1, 1990, -5.0f),
                            slot('V', 5, 1, 1, 1991, 5.0f)})
          .bytes(),
      ymd(1995, 6, 15));
  const PieChart chart = runTopten(portfolio, PieKind::Earnings);
  // "Profit" makes -100 + 250 = 150 and "Carried" 40 - 5 + 5 = 40, the carry-over included. "Sold
  // later" is sold on 1 September, so on 15 June it is still held and not complete.
  EXPECT_EQ(ranked(chart), (std::vector<Taken>{{"Profit", 150.0f}, {"Carried", 40.0f}}));
  EXPECT_EQ(chart.table.chartTotal, 190.0f);
}

TEST(Topten, DividendsCountTheEvaluationYearOfHeldCards) {
  OpenedPortfolio portfolio(
      FileBuilder()
          .card("This year", {slot('K', 10, 1, 2, 1990, -100.0f), slot('D', 10, 1, 3, 1994, 500.0f),
                              slot('D', 10, 1, 1, 1995, 30.0f), slot('D', 10, 15, 6, 1995, 12.0f),
                              slot('D', 10, 16, 6, 1995, 900.0f)})
          .card("Fees above dividends",
                {slot('K', 10, 1, 2, 1990, -100.0f), slot('D', 10, 1, 3, 1995, 10.0f),
                 slot('D', 10, 1, 4, 1995, -15.0f)})
          .card("Sold this year",
                {slot('K', 10, 1, 2, 1990, -100.0f), slot('D', 10, 1, 3, 1995, 70.0f),
                 slot('V', 10, 1, 4, 1995, 90.0f)})
          .card("Bought this year",
                {slot('K', 10, 1, 2, 1995, -100.0f), slot('D', 10, 1, 5, 1995, 5.0f)})
          .card("Nothing paid", {slot('K', 10, 1, 2, 1990, -100.0f)})
          .bytes(),
      ymd(1995, 6, 15));
  const PieChart chart = runTopten(portfolio, PieKind::Dividends);
  EXPECT_EQ(chart.from, ymd(1995, 1, 1));
  // "This year" counts 30 from 1 January and 12 from 15 June, as both ends of the period belong to
  // it; the 500 of 1994 and the 900 of 16 June fall outside. "Fees above dividends" comes to -5
  // and is left out. Whether a card is held depends on purchases from before the period too, as on
  // the 1990 one here.
  EXPECT_EQ(ranked(chart), (std::vector<Taken>{{"This year", 42.0f}, {"Bought this year", 5.0f}}));
  EXPECT_EQ(chart.table.chartTotal, 47.0f);
  EXPECT_EQ(chart.heading, "CURRENT YEAR DIVIDENDS:   $47.00");
}

TEST(Topten, DividendsCountEveryFurtherHeldCardInRestOncePlaceFifteenIsFilled) {
  FileBuilder file;
  for (int i = 0; i < 17; ++i) {
    file.card(
        "Payer " + std::to_string(i),
        {slot('K', 1, 1, 2, 1990, -10.0f), slot('D', 1, 1, 3, 1995, static_cast<float>(100 - i))});
  }
  file.card("No dividend", {slot('K', 1, 1, 2, 1990, -10.0f)});
  OpenedPortfolio portfolio(file.bytes(), ymd(1995, 6, 15));
  const PieChart chart = runTopten(portfolio, PieKind::Dividends);
  // The payers give 100 down to 84, and places 1 to 15 end at 86. REST takes 85 and 84, then the
  // card without a dividend, which adds 0 to the sum but 1 to the count.
  EXPECT_EQ(chart.table.restCount, 3);
  EXPECT_EQ(chart.table.rankValue[0], 85.0f + 84.0f);
  const PieSlice& rest = chart.slices.back();
  EXPECT_EQ(rest.text, "REST  (3)");
}

TEST(Topten, ProgressFollowsTheCardsAndStopCancels) {
  OpenedPortfolio portfolio(FileBuilder()
                                .card("One", {slot('K', 1, 1, 2, 1995, -10.0f)})
                                .deletedCard()
                                .card("Three", {slot('K', 1, 1, 2, 1995, -30.0f)})
                                .card("Four", {slot('K', 1, 1, 2, 1995, -40.0f)})
                                .bytes(),
                            ymd(1995, 6, 15));
  const auto settings = FixedRegionalSettings::usStyle();
  std::vector<double> fractions;
  Result<std::optional<PieChart>> done =
      Sub_topten(portfolio.state, settings, PieKind::Investment, [&](double fraction) {
        fractions.push_back(fraction);
        return WalkStep::Continue;
      });
  ASSERT_TRUE(done.ok());
  ASSERT_TRUE(done.value().has_value());
  // Each fraction is the card's position among the four in the file. The deleted second card gets
  // no call, so 0.5 is missing. Quarters are exact in binary, so the values can be compared
  // directly.
  EXPECT_EQ(fractions, (std::vector<double>{0.25, 0.75, 1.0}));

  fractions.clear();
  Result<std::optional<PieChart>> stopped =
      Sub_topten(portfolio.state, settings, PieKind::Investment, [&](double fraction) {
        fractions.push_back(fraction);
        return WalkStep::Stop;
      });
  // Stopping is not an error: the result is ok but holds no chart, so callers have to tell three
  // outcomes apart.
  ASSERT_TRUE(stopped.ok());
  EXPECT_FALSE(stopped.value().has_value());
  EXPECT_EQ(fractions.size(), 1u);
  EXPECT_EQ(portfolio.state.card.satz, -1);

  // The window's cancel button sets satz to -1 while events run.
  fractions.clear();
  Result<std::optional<PieChart>> cancelled =
      Sub_topten(portfolio.state, settings, PieKind::Investment, [&](double fraction) {
        fractions.push_back(fraction);
        // The callback asks to continue, so the walk must look at satz again after each call to
        // notice the cancel. The run before also left satz at -1; that one call still arrives here
        // shows that Sub_topten sets it anew at the start.
        portfolio.state.card.satz = -1;
        return WalkStep::Continue;
      });
  ASSERT_TRUE(cancelled.ok());
  EXPECT_FALSE(cancelled.value().has_value());
  EXPECT_EQ(fractions.size(), 1u);
}

TEST(Topten, AFileWithoutCardsGivesTheHeadingOnly) {
  OpenedPortfolio portfolio(FileBuilder().bytes(), ymd(1995, 6, 15));
  const PieChart chart = runTopten(portfolio, PieKind::Investment);
  EXPECT_EQ(chart.heading, "CURRENT INVESTMENTS:   $0.00");
  // With no cards the total is 0, so the chart ends up as it does for contributions of 0: date and
  // heading without slices.
  EXPECT_TRUE(chart.slices.empty());
  EXPECT_EQ(chart.drawing.size(), 2u);
}

TEST(Topten, AReadFailureComesBackAsTheError) {
  // Both file systems are declared before the portfolio that uses them, so they outlive it.
  PosixFileSystem real;
  FaultyFileSystem faulty(real);
  OpenedPortfolio portfolio(FileBuilder()
                                .card("One", {slot('K', 1, 1, 2, 1990, -10.0f)})
                                .card("Two", {slot('K', 1, 1, 2, 1990, -20.0f)})
                                .bytes(),
                            ymd(1995, 6, 15), &faulty);
  const auto settings = FixedRegionalSettings::usStyle();
  // The dividends chart totals each card a second time from the records read once; the read
  // of the second card fails.
  portfolio.state.EvalFrom = pieEvalFrom(PieKind::Dividends, portfolio.state.EvalUntil, settings);
  faulty.clearLog();
  // Set after the portfolio has been opened, so that the failure hits the walk and not the
  // opening.
  faulty.failNth(FsCall::Read, 2);
  const Result<std::optional<PieChart>> chart =
      Sub_topten(portfolio.state, settings, PieKind::Dividends);
  ASSERT_FALSE(chart.ok());
  // The file system's own error must arrive unchanged, and not as a cancelled run or as a chart of
  // the cards read so far.
  EXPECT_EQ(chart.error(), FaultyFileSystem::injectedError());
}

TEST(PieEvalFrom, DividendsStartOnTheFirstOfJanuaryOfTheEvaluationYear) {
  const auto settings = FixedRegionalSettings::germanStyle();
  EXPECT_EQ(pieEvalFrom(PieKind::Investment, ymd(1995, 6, 15), settings), ymd(100, 1, 1));
  EXPECT_EQ(pieEvalFrom(PieKind::Earnings, ymd(1995, 6, 15), settings), ymd(100, 1, 1));
  EXPECT_EQ(pieEvalFrom(PieKind::Dividends, ymd(1995, 6, 15), settings), ymd(1995, 1, 1));
  // On 1 January the period is that single day, with both ends equal, and does not reach back into
  // the year before.
  EXPECT_EQ(pieEvalFrom(PieKind::Dividends, ymd(1995, 1, 1), settings), ymd(1995, 1, 1));
}

} // namespace
} // namespace zarvo
