#include "evaluation/sum_statistics.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "evaluation/walk_fixtures.h"
#include "testing/fixed_regional_settings.h"

namespace zarvo {

void PrintTo(const SumStatistics& s, std::ostream* out) {
  *out << "{incomplete " << s.incompleteCount << ", shares " << s.sharesTotal << ", carry "
       << s.carryTotal << ", purchases " << s.purchasesTotal << ", sales " << s.salesTotal
       << ", dividends " << s.dividendsTotal << ", grand " << s.incompleteGrandTotal
       << ", complete " << s.completeCount << ", complete grand " << s.completeGrandTotal << "}";
}

namespace {

// Held and complete cards, a deleted hole, lines after the evaluation date, a card bought
// after it (with a carry-over line) and one with more shares sold than bought.
Bytes mixedPortfolio() {
  return FileBuilder()
      .card("Held", {slot('K', 10, 15, 3, 1995, -1000.5f), slot('D', 10, 1, 6, 1995, 25.0f)})
      .deletedCard()
      .card("Sold before", {slot('K', 5, 2, 1, 1996, -500.0f), slot('V', 5, 3, 4, 1997, 650.0f)})
      .card("Sold after",
            {slot('K', 20, 1, 2, 1998, -2468.25f), slot('V', 20, 1, 3, 2001, 3000.0f)})
      .card("Bought after", {carryOverSlot(120.25f), slot('K', 5, 2, 1, 2000, -500.0f)})
      .card("Oversold", {slot('K', 5, 1, 1, 1995, -50.0f), slot('V', 8, 1, 1, 1996, 96.0f)})
      .card("Carried", {carryOverSlot(-30.0f), slot('K', 4, 1, 1, 1999, -40.0f)})
      .bytes();
}

Result<SumStatistics> statisticsAt(const Bytes& bytes, Date until) {
  const auto settings = FixedRegionalSettings::usStyle();
  OpenedPortfolio portfolio(bytes, until);
  return Sub_sumstats(portfolio.state, settings);
}

TEST(SumStatistics, FiguresOfIncompleteAndCompleteCardsAtTheDate) {
  const struct {
    const char* name;
    Date until;
    SumStatistics expected;
  } cases[] = {
      // "Sold after" is still held and "Bought after" has no line yet: a complete card with 0.
      // "Oversold" counts as incomplete and its -3 shares lower the total.
      {"before the later sale",
       ymd(1999, 12, 31),
       {4, 10 + 20 - 3 + 4, -30.0f, -3558.75f, 96.0f, 25.0f, -3467.75f, 2, 150.0f}},
      // Now "Sold after" is complete with its final total, and "Bought after" is held with its
      // carry-over.
      {"after it",
       ymd(2001, 12, 31),
       {4, 10 + 5 - 3 + 4, 90.25f, -1590.5f, 96.0f, 25.0f, -1379.25f, 2, 150.0f + 531.75f}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Result<SumStatistics> sums = statisticsAt(mixedPortfolio(), c.until);
    ASSERT_TRUE(sums.ok());
    EXPECT_EQ(sums.value(), c.expected);
  }
}

TEST(SumStatistics, RunningSumsAreRoundedToSingleAfterEachAddition) {
  // Above 2^24 a single steps by 2: each added 1 is lost again when stored, while a sum kept
  // in double and rounded once would come to 16777218.
  const Bytes bytes =
      FileBuilder()
          .card("Big", {slot('K', 1, 1, 1, 1995, -16777216.0f)})
          .card("Small 1", {slot('K', 1, 1, 1, 1995, -1.0f)})
          .card("Small 2", {slot('K', 1, 1, 1, 1995, -1.0f)})
          .card("Sold big",
                {slot('K', 1, 1, 1, 1995, -4.0f), slot('V', 1, 1, 2, 1995, 16777220.0f)})
          .card("Sold small 1", {slot('K', 1, 1, 1, 1995, -1.0f), slot('V', 1, 1, 2, 1995, 2.0f)})
          .card("Sold small 2", {slot('K', 1, 1, 1, 1995, -1.0f), slot('V', 1, 1, 2, 1995, 2.0f)})
          .bytes();
  const Result<SumStatistics> sums = statisticsAt(bytes, ymd(1999, 12, 31));
  ASSERT_TRUE(sums.ok());
  EXPECT_EQ(sums.value().purchasesTotal, -16777216.0f);
  EXPECT_EQ(sums.value().incompleteGrandTotal, -16777216.0f);
  EXPECT_EQ(sums.value().completeGrandTotal, 16777216.0f);
}

TEST(SumStatistics, IncompleteGrandTotalIsOneExpressionRoundedOnce) {
  // Carry 2^24, purchases -2, sales 3, dividends 1. Added in double the four give 16777218,
  // which a single holds; chaining single additions would stop at 16777216 twice on the way.
  const Bytes bytes =
      FileBuilder()
          .card("Mixed", {carryOverSlot(16777216.0f), slot('K', 2, 1, 1, 1995, -2.0f),
                          slot('V', 1, 1, 2, 1995, 3.0f), slot('D', 1, 1, 3, 1995, 1.0f)})
          .bytes();
  const Result<SumStatistics> sums = statisticsAt(bytes, ymd(1999, 12, 31));
  ASSERT_TRUE(sums.ok());
  EXPECT_EQ(sums.value().carryTotal, 16777216.0f);
  EXPECT_EQ(sums.value().incompleteGrandTotal, 16777218.0f);
}

TEST(SumStatisticsRun, WindowTextsWhileRunningAndWhenDone) {
  const auto german = FixedRegionalSettings::germanStyle();
  OpenedPortfolio portfolio(mixedPortfolio(), ymd(1999, 12, 31));
  portfolio.state.CurrentFile = "C:\\DEPOT\\TEST.ZRV";
  portfolio.state.CurrencyUnit = "€";
  SumStatisticsRun run(portfolio.state, german);

  // The window as it opens: zeros, no card, a blank progress box.
  SumStatisticsView view = run.view();
  EXPECT_EQ(view.caption, "Zarvo-Sum Statistics - C:\\DEPOT\\TEST.ZRV");
  EXPECT_EQ(view.file, "C:\\DEPOT\\TEST.ZRV");
  EXPECT_EQ(view.evalUntil, "31.12.1999");
  EXPECT_EQ(view.cardNumber, "");
  EXPECT_EQ(view.incompleteCount, "0");
  EXPECT_EQ(view.incompleteGrandTotal, "0,00");
  EXPECT_FALSE(view.progress.has_value());

  ASSERT_EQ(run.step().value(), WalkOutcome::CardLoaded);
  view = run.view();
  EXPECT_TRUE(view.readingShown);
  EXPECT_EQ(view.cardTitle, "Held                      ");
  EXPECT_EQ(view.cardNumber, "1");
  EXPECT_EQ(view.incompleteCount, "1");
  EXPECT_EQ(view.sharesTotal, "10");
  EXPECT_EQ(view.purchasesTotal, "-1000,50");
  EXPECT_EQ(view.incompleteGrandTotal, "-975,50");
  ASSERT_TRUE(view.progress.has_value());
  EXPECT_EQ(view.progress->text, "14%"); // 7 of 49
  EXPECT_EQ(view.cancelCaption, "Cancel");
  EXPECT_FALSE(view.printEnabled);
  EXPECT_FALSE(view.cancelIsDefault);

  // The deleted card 2 is passed over: the number jumps to 3.
  ASSERT_EQ(run.step().value(), WalkOutcome::CardLoaded);
  EXPECT_EQ(run.view().cardNumber, "3");
  EXPECT_EQ(run.view().completeCount, "1");
  EXPECT_EQ(run.view().completeGrandTotal, "150,00");

  Result<WalkOutcome> outcome = run.step();
  while (outcome.ok() && outcome.value() == WalkOutcome::CardLoaded) {
    outcome = run.step();
  }
  ASSERT_TRUE(outcome.ok());
  EXPECT_EQ(outcome.value(), WalkOutcome::EndReached);
  view = run.view();
  EXPECT_TRUE(run.done());
  EXPECT_FALSE(view.readingShown);
  EXPECT_FALSE(view.progressShown);
  EXPECT_EQ(view.progress->text, "100%");
  EXPECT_EQ(view.cancelCaption, "Close");
  EXPECT_TRUE(view.cancelIsDefault);
  EXPECT_TRUE(view.printEnabled);
  EXPECT_EQ(view.incompleteGrandTotal, "-3467,75");
  EXPECT_EQ(view.completeCount, "2");
  EXPECT_EQ(view.unit, "€");
}

TEST(SumStatisticsRun, FileWithoutCardsEndsWithZeros) {
  const auto settings = FixedRegionalSettings::usStyle();
  OpenedPortfolio portfolio(FileBuilder().bytes());
  SumStatisticsRun run(portfolio.state, settings);
  ASSERT_EQ(run.step().value(), WalkOutcome::EndReached);
  const SumStatisticsView view = run.view();
  EXPECT_EQ(run.figures(), SumStatistics{});
  EXPECT_EQ(view.completeGrandTotal, "0.00");
  EXPECT_EQ(view.sharesTotal, "0");
  EXPECT_FALSE(view.progress.has_value());
  EXPECT_TRUE(view.printEnabled);
}

TEST(SumStatisticsRun, CancelMidWalkReadsNoFurtherCard) {
  const auto settings = FixedRegionalSettings::usStyle();
  OpenedPortfolio portfolio(mixedPortfolio());
  SumStatisticsRun run(portfolio.state, settings);
  ASSERT_EQ(run.step().value(), WalkOutcome::CardLoaded);
  ASSERT_EQ(run.step().value(), WalkOutcome::CardLoaded);
  const SumStatisticsView before = run.view();
  run.cancel();
  EXPECT_EQ(run.step().value(), WalkOutcome::Cancelled);
  EXPECT_FALSE(run.done());
  EXPECT_EQ(run.figures().incompleteCount, 1);
  EXPECT_EQ(run.figures().completeCount, 1);
  EXPECT_EQ(run.view().cardNumber, before.cardNumber);
  EXPECT_EQ(run.view().cancelCaption, "Cancel");
  EXPECT_EQ(portfolio.state.card.satz, -1);
}

} // namespace
} // namespace zarvo
