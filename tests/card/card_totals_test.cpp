#include "card/card_totals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "card/card_fixtures.h"

namespace zarvo {
namespace {

using fixture::carryOver;
using fixture::dividend;
using fixture::LineFields;
using fixture::makeCard;
using fixture::makeLine;
using fixture::purchase;
using fixture::sale;

TEST(CardTotals, EmptyCardHasAllTotalsZero) {
  Card card;
  const TotalsFindings findings = Sub_totals(card);

  EXPECT_TRUE(findings.sound());
  EXPECT_EQ(card.zend, 0);
  EXPECT_EQ(card.sumCarry, 0.0f);
  EXPECT_EQ(card.sumPurchases, 0.0f);
  EXPECT_EQ(card.sumSales, 0.0f);
  EXPECT_EQ(card.sumDividends, 0.0f);
  EXPECT_EQ(card.cardTotal, 0.0f);
  EXPECT_EQ(card.sumanz, 0);
  EXPECT_EQ(card.effAvgPrice, 0.0f);
}

TEST(CardTotals, MixedCardSumsEachKindSeparately) {
  Card card = makeCard({carryOver(80.0), purchase(10, -1000.5), dividend(10, 25.0),
                        dividend(1, -5.0), sale(4, 480.0)});
  ASSERT_TRUE(Sub_totals(card).sound());

  EXPECT_EQ(card.zend, 5);
  EXPECT_EQ(card.sumCarry, 80.0f);
  EXPECT_EQ(card.sumPurchases, -1000.5f);
  EXPECT_EQ(card.sumSales, 480.0f);
  EXPECT_EQ(card.sumDividends, 20.0f);
  EXPECT_EQ(card.cardTotal, -420.5f);
  // The carry-over line counts in the amounts but never in the shares.
  EXPECT_EQ(card.sumanz, 6);
  // -420.5 / 6 = -70.0833...
  EXPECT_EQ(card.effAvgPrice, -70.083f);
}

TEST(CardTotals, LineAverages) {
  Card card = makeCard({carryOver(80.0), purchase(10, -1000.5), dividend(10, 25.0),
                        dividend(4, -5.0), sale(4, 480.0)});
  Sub_totals(card);

  EXPECT_EQ(card.line(1).average, 0.0);
  EXPECT_DOUBLE_EQ(card.line(2).average, -100.05);
  EXPECT_DOUBLE_EQ(card.line(3).average, 2.5);
  // A fee has its quotient too; only the display leaves it out.
  EXPECT_DOUBLE_EQ(card.line(4).average, -1.25);
  EXPECT_DOUBLE_EQ(card.line(5).average, 120.0);
}

TEST(CardTotals, CompleteCardShowsRealisedResultWithoutPrice) {
  Card card = makeCard({purchase(10, -1000.0), dividend(10, 30.0), sale(10, 1100.0)});
  Sub_totals(card);

  EXPECT_EQ(card.sumanz, 0);
  EXPECT_EQ(card.cardTotal, 130.0f);
  EXPECT_EQ(card.effAvgPrice, 0.0f);
}

TEST(CardTotals, EffectiveAveragePriceRoundsHalfUpwards) {
  struct Case {
    const char* name;
    double total;
    int number;
    float expected;
  };
  const Case cases[] = {
      {"exact half thousandth goes to the larger value", -1.0, 16, -0.062f},
      {"ordinary rounding of a cost", -1234.5678, 10, -123.457f},
      {"positive half thousandth", 1.0, 16, 0.063f},
      {"whole price", -1000.0, 10, -100.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Card card = makeCard({purchase(c.number, c.total)});
    Sub_totals(card);
    EXPECT_EQ(card.effAvgPrice, c.expected);
  }
}

TEST(CardTotals, MoreSharesSoldThanBoughtGiveNegativeCount) {
  Card card = makeCard({purchase(3, -300.0), sale(5, 600.0)});
  ASSERT_TRUE(Sub_totals(card).sound());

  EXPECT_EQ(card.sumanz, -2);
  EXPECT_EQ(card.cardTotal, 300.0f);
  EXPECT_EQ(card.effAvgPrice, -150.0f);
}

// Each sum is a 32-bit field rounded after every addition; rounding only the exact sum once
// gives other bits for these lines.
TEST(CardTotals, SumsRoundToSingleAfterEachAddition) {
  Card tenths;
  for (int k = 1; k <= 10; ++k) {
    tenths.line(k) = makeLine(purchase(1, -0.1));
  }
  Sub_totals(tenths);
  EXPECT_EQ(tenths.sumPurchases, -0x1.000002p+0f);
  EXPECT_NE(tenths.sumPurchases, -1.0f); // the exact sum rounded once

  Card large = makeCard({purchase(1, -16777216.0), purchase(1, -1.0), purchase(1, -1.0)});
  Sub_totals(large);
  EXPECT_EQ(large.sumPurchases, -16777216.0f); // once: -16777218
}

// cardTotal is one expression: added in double and rounded once when stored.
TEST(CardTotals, CardTotalRoundsOnceOverTheFourSums) {
  Card card = makeCard({carryOver(16777216.0), dividend(1, 1.0), sale(1, 1.0)});
  Sub_totals(card);

  EXPECT_EQ(card.sumCarry, 16777216.0f);
  EXPECT_EQ(card.sumSales, 1.0f);
  EXPECT_EQ(card.sumDividends, 1.0f);
  EXPECT_EQ(card.cardTotal, 16777218.0f); // rounded after each addition: 16777216
}

TEST(CardTotals, OnlyLineOneCountsAsCarryOver) {
  // An unsorted card from a damaged file: the carry-over kind in line 2 adds nowhere.
  Card card = makeCard({purchase(10, -1000.0), carryOver(50.0)});
  Sub_totals(card);

  EXPECT_EQ(card.zend, 2);
  EXPECT_EQ(card.sumCarry, 0.0f);
  EXPECT_EQ(card.cardTotal, -1000.0f);
}

TEST(CardCount, StopsAtFirstEmptyPlace) {
  Card card = makeCard({purchase(10, -1000.0), sale(5, 600.0)});
  card.line(4) = makeLine(sale(5, 700.0));
  ASSERT_FALSE(Sub_countlines(card).has_value());
  EXPECT_EQ(card.zend, 2);

  Sub_totals(card);
  EXPECT_EQ(card.sumanz, 5);
  EXPECT_EQ(card.sumSales, 600.0f);
  // The averages cover every place, also those beyond the count.
  EXPECT_DOUBLE_EQ(card.line(4).average, 140.0);
}

TEST(CardCount, KindWordInPlaceNineteenIsReported) {
  Card card;
  for (int k = 1; k <= kMaxLines + 1; ++k) {
    card.line(k) = makeLine(purchase(1, -10.0));
  }
  const TotalsFindings findings = Sub_totals(card);

  ASSERT_TRUE(findings.consistencyError.has_value());
  EXPECT_EQ(*findings.consistencyError, "Card-Error:  zend >= 19");
  EXPECT_EQ(card.zend, 18);
  EXPECT_EQ(card.sumanz, 18);
  EXPECT_EQ(card.sumPurchases, -180.0f);
}

TEST(CardCount, EighteenLinesAreSound) {
  Card card;
  for (int k = 1; k <= kMaxLines; ++k) {
    card.line(k) = makeLine(purchase(1, -10.0));
  }
  EXPECT_FALSE(Sub_countlines(card).has_value());
  EXPECT_EQ(card.zend, 18);
}

// Counts outside the 16-bit range come only from damaged files; they are clamped, never
// wrapped, so that a held card stays held and a positive count stays positive.
TEST(CardTotals, ShareCountBeyondSixteenBitsIsClamped) {
  struct Case {
    const char* name;
    std::vector<LineFields> lines;
    std::int16_t sumanz;
    bool clamped;
    float effAvgPrice;
  };
  const Case cases[] = {
      {"at the upper limit", {purchase(32767, -32767.0)}, 32767, false, -1.0f},
      {"one above", {purchase(32767, -32767.0), purchase(1, -1.0)}, 32767, true, -1.0f},
      {"would wrap to 0",
       {purchase(32767, -32767.0), purchase(32767, -32767.0), purchase(2, -2.0)},
       32767,
       true,
       -1.0f},
      {"at the lower limit",
       {purchase(1, -1.0), sale(32767, 0.0), sale(2, 0.0)},
       -32768,
       false,
       0.0f},
      {"below", {sale(32767, 0.0), sale(32767, 0.0)}, -32768, true, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Card card;
    int place = 1;
    for (const LineFields& fields : c.lines) {
      card.line(place++) = makeLine(fields);
    }
    const TotalsFindings findings = Sub_totals(card);
    EXPECT_EQ(card.sumanz, c.sumanz);
    EXPECT_EQ(findings.sharesClamped, c.clamped);
    EXPECT_FALSE(findings.consistencyError.has_value());
    // The price divides by the true count of shares.
    EXPECT_EQ(card.effAvgPrice, c.effAvgPrice);
  }
}

TEST(CardTotals, LineWithoutSharesHasAverageZero) {
  Card card = makeCard({purchase(0, -100.0), dividend(0, 5.0)});
  ASSERT_TRUE(Sub_totals(card).sound());

  EXPECT_EQ(card.line(1).average, 0.0);
  EXPECT_EQ(card.line(2).average, 0.0);
  EXPECT_EQ(card.sumanz, 0);
  EXPECT_EQ(card.cardTotal, -95.0f);
  EXPECT_EQ(card.effAvgPrice, 0.0f);
}

TEST(CardTotals, RecomputingReplacesStaleFigures) {
  Card card = makeCard({purchase(10, -1000.0)});
  card.sumSales = 55.0f;
  card.sumanz = 99;
  card.line(1).average = 7.0;
  card.line(5).average = 3.0; // an emptied place keeps no average
  Sub_totals(card);

  EXPECT_EQ(card.sumSales, 0.0f);
  EXPECT_EQ(card.sumanz, 10);
  EXPECT_EQ(card.line(1).average, -100.0);
  EXPECT_EQ(card.line(5).average, 0.0);
}

} // namespace
} // namespace zarvo
