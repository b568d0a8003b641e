/*
 * Checks how the yearly yield of a card is found, from the questions asked to the twelve rows the
 * card window shows. A card is built from lines, totalled and handed to Sub_yield. If its shares
 * are all sold the run finishes at once, if shares are left it asks for a sale date and then a
 * price, and if the share count is unusable it refuses. The run writes into the card it was given
 * while answers come in, so that card must outlive the run, and the tests read results from both.
 * The last test saves a yield and reads it back.
 */
#include "card/yield.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "card/card_fixtures.h"
#include "card/card_totals.h"
#include "card/card_view.h"
#include "core/number_reading.h"
#include "core/portfolio_file.h"
#include "core/portfolio_fixtures.h"
#include "core/posix_file_system.h"
#include "testing/fixed_regional_settings.h"

namespace zarvo {
namespace {

using fixture::carryOver;
using fixture::dividend;
using fixture::makeCard;
using fixture::purchase;
using fixture::sale;

// Needs a real calendar date, because the result of fromYmd is dereferenced without a check.
Date ymd(int year, int month, int day) {
  return *Date::fromYmd(year, month, day);
}

// A card as a command leaves it: counted and totalled.
Card totalled(Card card) {
  // Works on a copy, so the const cards in the case tables stay as built. The findings are dropped
  // here, so Sub_yield has to recognise a clamped share count from the card alone.
  Sub_totals(card);
  return card;
}

// The lblS elements 10 to 21 that the card window shows after the run.
std::vector<std::string> yieldRows(const Card& card, const RegionalSettings& settings) {
  // totals holds element 1 at index 0, so starting at index 9 gives element 10 first. In the tests
  // rows[0] is therefore element 10 and rows[5] is element 15.
  const CardView view = Sub_showcard(card, "C:\\DEPOT.ZRV", settings, ClipboardContent::NoText);
  return {view.totals.begin() + 9, view.totals.end()};
}

// Answers the questions in turn; the run ends Finished or Cancelled, or keeps asking.
void answerAll(YieldRun& run, const std::vector<std::string>& answers) {
  for (const std::string& text : answers) {
    // A failed ASSERT leaves only this helper, not the test that called it, so callers check the
    // stage themselves afterwards.
    ASSERT_EQ(run.stage(), YieldStage::Asking) << "before the answer " << text;
    run.answer(text);
  }
}

// Fixes today for the tests, whatever day they run on. It lies after the last line of the cards
// used with it, so the proposed sale date is then 6/15/2020 itself.
const FixedClock kLateClock(ymd(2020, 6, 15));

// Ten shares bought for 1000.00 on 1 January 1995.
Card tenSharesFor1000() {
  // The average price is -100.00 a share and a sale on 1 January 1996 lies exactly 360 days later,
  // so a balance of 100 reads directly as 10 percent a year.
  return totalled(makeCard({purchase(10, -1000.0, 1995, 1, 1)}));
}

// Ten shares at 110 bring 1100, which leaves a balance of 100 on a capital of 1000 over 360 days,
// so 10 percent. At 90 the balance is -100 and the yield -10. The locale changes how answers are
// read and rows are written, not the figures.
TEST(Yield, SaleOnPaperInTwoLocales) {
  struct Case {
    const char* name;
    FixedRegionalSettings settings;
    std::vector<std::string> answers;
    float yieldPa;
    float balance;
    // The sale price against the average price in percent: (110 - 100) / 100 gives 10. It equals
    // the yearly yield here only because the sale lies exactly one year of 360 days after the
    // purchase.
    double priceRatio;
    std::vector<std::string> rows;
  };
  const Case cases[] = {
      {"gain, full stop",
       FixedRegionalSettings::usStyle(),
       {"1/1/1996", "110"},
       10.0f,
       100.0f,
       10.0,
       {"BALANCE with sale on", "1/1/1996", "for", "110.00", "/share", "100.00", "",
        "P/S-RATIO and YIELD p.a. would be", "10.00", "%", "10.00", "%"}},
      {"loss, full stop",
       FixedRegionalSettings::usStyle(),
       {"1/1/1996", "90.00"},
       -10.0f,
       -100.0f,
       -10.0,
       {"BALANCE with sale on", "1/1/1996", "for", "90.00", "/share", "-100.00", "",
        "P/S-RATIO and YIELD p.a. would be", "-10.00", "%", "-10.00", "%"}},
      {"gain, decimal comma",
       FixedRegionalSettings::germanStyle(),
       {"01.01.1996", "110,00"},
       10.0f,
       100.0f,
       10.0,
       {"BALANCE with sale on", "01.01.1996", "for", "110,00", "/share", "100,00", "",
        "P/S-RATIO and YIELD p.a. would be", "10,00", "%", "10,00", "%"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Card card = tenSharesFor1000();
    YieldRun run = Sub_yield(card, c.settings, kLateClock);
    answerAll(run, c.answers);
    ASSERT_EQ(run.stage(), YieldStage::Finished);
    EXPECT_EQ(run.figures().days, 360);
    // Capital carries the sign of the card's amounts, in which money spent is negative.
    EXPECT_EQ(run.figures().averageCapital, -1000.0f);
    EXPECT_EQ(run.figures().balance, c.balance);
    EXPECT_EQ(card.yieldPa, c.yieldPa);
    // The imagined sale must not enter the totals: the average price is still that of the ten
    // shares held.
    EXPECT_EQ(card.effAvgPrice, -100.0f);
    EXPECT_EQ(priceRatio(card), c.priceRatio);
    EXPECT_EQ(saleBalance(card), c.balance);
    EXPECT_EQ(yieldRows(card, c.settings), c.rows);
    // A sale on paper is no change of the card.
    EXPECT_EQ(card.changed, 0);
  }
}

// With no shares left there is nothing to ask, so the run is already finished when Sub_yield
// returns and needs no answer.
TEST(Yield, CompleteCardGetsItsYieldAtOnce) {
  const FixedRegionalSettings us = FixedRegionalSettings::usStyle();
  struct Case {
    const char* name;
    Card card;
    float yieldPa;
    const char* shown;
  };
  // The usual yield is the balance divided by the capital, scaled to 360 days. Where no days pass
  // or no capital was at stake that division has no usable divisor, so the sign of the balance
  // decides: a profit gives kYieldLimit, a loss its negative, and a balance of 0 gives 0.
  const Case cases[] = {
      {"a year, 10 percent",
       makeCard({purchase(10, -1000.0, 1995, 1, 1), sale(10, 1100.0, 1996, 1, 1)}), 10.0f, "10.00"},
      // 100 / 3000 per 70 days is 17.142857... a year; the stored figure is the single nearest
      // to 17.14.
      {"rounded to two decimals",
       makeCard({purchase(3, -3000.0, 1995, 1, 1), sale(3, 3100.0, 1995, 3, 11)}), toSingle(17.14),
       "17.14"},
      // The 31st and the 1st of the next month lie one day apart, so a profit of 1 on 1000
      // over one day is 0.1 percent a day, 36 a year, not an infinite yield.
      {"from the 31st to the 1st",
       makeCard({purchase(10, -1000.0, 1995, 1, 31), sale(10, 1001.0, 1995, 2, 1)}), toSingle(36.0),
       "36.00"},
      // The carry-over of 100 counts as invested from the purchase on: the capital is 1000
      // for a year, as without it, and the balance 200.
      {"carry-over dated from the first dated line",
       makeCard(
           {carryOver(100.0), purchase(10, -1100.0, 1995, 1, 1), sale(10, 1200.0, 1996, 1, 1)}),
       20.0f, "20.00"},
      {"same date, profit",
       makeCard({purchase(10, -1000.0, 1995, 5, 5), sale(10, 1100.0, 1995, 5, 5)}),
       toSingle(kYieldLimit), "99999.99"},
      {"same date, loss",
       makeCard({purchase(10, -1000.0, 1995, 5, 5), sale(10, 900.0, 1995, 5, 5)}),
       toSingle(-kYieldLimit), "-99999.99"},
      {"same date, neither",
       makeCard({purchase(10, -1000.0, 1995, 5, 5), dividend(10, 50.0, 1995, 5, 5),
                 sale(10, 950.0, 1995, 5, 5)}),
       0.0f, "0.00"},
      // A carry-over that keeps the running balance at or above 0: nothing was at stake.
      {"no capital at stake, profit",
       makeCard({carryOver(100.0), purchase(10, -50.0, 1995, 1, 1), sale(10, 80.0, 1996, 1, 1)}),
       toSingle(kYieldLimit), "99999.99"},
      {"no capital at stake, loss",
       makeCard({carryOver(10.0), purchase(10, -5.0, 1995, 1, 1), sale(10, 5.0, 1995, 6, 1),
                 dividend(1, -20.0, 1996, 1, 1)}),
       toSingle(-kYieldLimit), "-99999.99"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Card card = totalled(c.card);
    YieldRun run = Sub_yield(card, us, kLateClock);
    ASSERT_EQ(run.stage(), YieldStage::Finished);
    EXPECT_EQ(card.yieldPa, c.yieldPa);
    // A saleDay of -1 marks the yield of a complete card. A sale on paper stores its real day
    // there, and 0 means that there is nothing to show.
    EXPECT_EQ(card.saleDay, -1);
    // This yield belongs to the card and is saved with it, so the card counts as changed, unlike
    // after a sale on paper.
    EXPECT_EQ(card.changed, 1);
    EXPECT_EQ(run.figures().balance, card.cardTotal);
    const std::vector<std::string> rows = yieldRows(card, us);
    // A complete card uses just elements 10, 15 and 16 for its heading, figure and percent sign;
    // the sale date and price places have nothing to show.
    EXPECT_EQ(rows[0], "YIELD p.a.");
    EXPECT_EQ(rows[5], c.shown);
    EXPECT_EQ(rows[6], "%");
  }
}

// Amounts as a card loaded from the file holds them, each case chosen so that one of the
// roundings to single precision decides the second decimal: of A after every addition (kept
// in double, or rounded only once after the sum, it gives 16.02), of A after the division
// (26.05 without it), and of the yield before it is rounded to two decimals (30.17).
TEST(Yield, AverageCapitalAndYieldAreRoundedAsSingles) {
  const FixedRegionalSettings us = FixedRegionalSettings::usStyle();
  struct Case {
    const char* name;
    Card card;
    double shown;
  };
  // The unrounded yields lie almost exactly on half a hundredth, near 16.015, 26.055 and 30.175,
  // so a tiny difference in an intermediate value tips the second decimal. In the first case
  // 122819.33 is tied up for 384 days and 383975.30 for 175, about 204576.56 on average over 559
  // days. Changing an amount or a date here makes the case lose its purpose.
  const Case cases[] = {
      {"A after each addition",
       makeCard({purchase(100, -122819.328125, 1995, 1, 1),
                 purchase(100, -261155.96875, 1996, 1, 25), sale(200, 434848.875, 1996, 7, 20)}),
       16.01},
      {"A after the division",
       makeCard({purchase(100, -860026.0, 1995, 1, 1), purchase(100, -373959.34375, 1995, 4, 4),
                 sale(200, 1443699.125, 1995, 9, 24)}),
       26.06},
      {"the yield before its rounding",
       makeCard({purchase(100, -231429.9375, 1995, 1, 1), purchase(100, -686764.1875, 1995, 2, 11),
                 sale(200, 1085265.875, 1995, 9, 8)}),
       30.18},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Card card = totalled(c.card);
    const YieldRun run = Sub_yield(card, us, kLateClock);
    ASSERT_EQ(run.stage(), YieldStage::Finished);
    EXPECT_EQ(card.yieldPa, toSingle(c.shown));
  }
}

// The balance before the sale is 100 - 50 = 50, never below 0, so no capital was at stake. Ten
// shares at 1 raise it to 60, and a profit without capital gives the limit, as on a complete card.
TEST(Yield, SaleOnPaperWithoutCapitalAtStakeGivesTheLimit) {
  const FixedRegionalSettings us = FixedRegionalSettings::usStyle();
  Card card = totalled(makeCard({carryOver(100.0), purchase(10, -50.0, 1995, 1, 1)}));
  YieldRun run = Sub_yield(card, us, kLateClock);
  answerAll(run, {"1/1/1996", "1"});
  ASSERT_EQ(run.stage(), YieldStage::Finished);
  EXPECT_EQ(run.figures().balance, 60.0f);
  EXPECT_EQ(card.yieldPa, toSingle(kYieldLimit));
}

TEST(Yield, DayCountsWithThe31stRule) {
  struct Case {
    const char* name;
    Card card;
    std::vector<std::int32_t> counts; // t(1) to t(zend), relative to 1 January 1995
  };
  // Counting from 1 January makes the expected numbers readable: months have 30 days, so 15 March
  // is 2 * 30 + 14 = 74. By plain counting 31 January and 1 February would both be 30, which is
  // why the earlier line moves to 29.
  const std::int32_t base = dayCount360(1, 1, 1995);
  const Case cases[] = {
      {"31 January before 1 February",
       makeCard({purchase(1, -1.0, 1995, 1, 31), sale(1, 1.0, 1995, 2, 1)}),
       {29, 30}},
      {"31 December before 1 January",
       makeCard({purchase(1, -1.0, 1995, 12, 31), sale(1, 1.0, 1996, 1, 1)}),
       {359, 360}},
      {"two lines on the 31st stay together",
       makeCard({purchase(1, -1.0, 1995, 1, 31), purchase(1, -1.0, 1995, 1, 31)}),
       {30, 30}},
      // Only the line directly before the 1st moves: the 30th and the 31st then meet.
      {"30th, 31st, 1st",
       makeCard({purchase(1, -1.0, 1995, 1, 30), purchase(1, -1.0, 1995, 1, 31),
                 sale(2, 2.0, 1995, 2, 1)}),
       {29, 29, 30}},
      {"carry-over takes the first dated line's count",
       makeCard({carryOver(5.0), purchase(1, -1.0, 1995, 3, 15), sale(1, 1.0, 1995, 4, 1)}),
       {74, 74, 90}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Card card = totalled(c.card);
    const YieldDayCounts t = yieldDayCounts(card);
    ASSERT_EQ(static_cast<std::size_t>(card.zend), c.counts.size());
    for (std::size_t i = 0; i < c.counts.size(); ++i) {
      // Day counts are indexed by line number from 1, while the expected values start at index 0.
      EXPECT_EQ(t[i + 1] - base, c.counts[i]) << "line " << i + 1;
    }
  }
}

// The proposal is today, but at the earliest the first day that counts as later than the last
// line. After a 31st that is the 2nd, since the 1st counts as the same day.
TEST(Yield, DefaultSaleDate) {
  const FixedRegionalSettings us = FixedRegionalSettings::usStyle();
  struct Case {
    const char* name;
    Date lastLine;
    Date today;
    const char* proposal;
  };
  const Case cases[] = {
      {"today after the last line", ymd(1995, 3, 15), ymd(1995, 4, 20), "4/20/1995"},
      {"today on the last line", ymd(1995, 3, 15), ymd(1995, 3, 15), "3/16/1995"},
      {"today before the last line", ymd(1995, 3, 15), ymd(1990, 1, 1), "3/16/1995"},
      {"31st, today the day after", ymd(1995, 1, 31), ymd(1995, 2, 1), "2/2/1995"},
      {"31st, today two days after", ymd(1995, 1, 31), ymd(1995, 2, 2), "2/2/1995"},
      {"31st, today later", ymd(1995, 1, 31), ymd(1995, 2, 9), "2/9/1995"},
      {"31st of December, today earlier", ymd(1995, 12, 31), ymd(1990, 1, 1), "1/2/1996"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The first purchase is years older, so a proposal taken from the wrong line would show.
    // Shares remain after the second one, which is what makes the run ask.
    Card card = totalled(
        makeCard({purchase(10, -1000.0, 1990, 1, 1),
                  purchase(5, -400.0, c.lastLine.year(), c.lastLine.month(), c.lastLine.day())}));
    const FixedClock clock(c.today);
    YieldRun run = Sub_yield(card, us, clock);
    ASSERT_EQ(run.stage(), YieldStage::Asking);
    EXPECT_EQ(run.prompt().question, YieldQuestion::SaleDate);
    EXPECT_EQ(run.prompt().defaultText, c.proposal);
    // The proposal is always a sale the question takes.
    run.answer(run.prompt().defaultText);
    EXPECT_EQ(run.prompt().question, YieldQuestion::SalePrice);
  }
}

TEST(Yield, QuestionsAndTheirCells) {
  const FixedRegionalSettings de = FixedRegionalSettings::germanStyle();
  Card card = totalled(makeCard({purchase(3, -350.0, 1995, 1, 31)}));
  // Today lies before the purchase on the 31st, so the proposal has to come from the last line: 2
  // February, not the 1st.
  const FixedClock clock(ymd(1995, 1, 1));
  YieldRun run = Sub_yield(card, de, clock);

  ASSERT_EQ(run.stage(), YieldStage::Asking);
  EXPECT_EQ(run.prompt().question, YieldQuestion::SaleDate);
  EXPECT_EQ(run.prompt().element, 11);
  EXPECT_EQ(run.prompt().widthTwips, 1695);
  EXPECT_EQ(run.prompt().defaultText, "02.02.1995");
  // The cells are the texts to show beside the input field. Element 11 is missing because the date
  // is being typed there.
  EXPECT_EQ(run.prompt().cells, (std::vector<YieldCellText>{{10, "BALANCE with sale on"}}));

  run.answer("02.02.1995");
  EXPECT_EQ(run.prompt().question, YieldQuestion::SalePrice);
  EXPECT_EQ(run.prompt().element, 13);
  EXPECT_EQ(run.prompt().widthTwips, 1500);
  // The effective average price -116.667 as a price.
  EXPECT_EQ(run.prompt().defaultText, "116,67");
  // The accepted date has now become a plain cell, and element 13 is left out as the place where
  // the price is typed.
  EXPECT_EQ(run.prompt().cells,
            (std::vector<YieldCellText>{
                {10, "BALANCE with sale on"}, {11, "02.02.1995"}, {12, "for"}, {14, "/share"}}));
  run.answer(run.prompt().defaultText);
  ASSERT_EQ(run.stage(), YieldStage::Finished);
  // The accepted proposal is used as its two-decimal text reads, 116.67, and not as the finer
  // average price of 116.667 behind it.
  EXPECT_EQ(card.salePrice, toSingle(116.67));
}

// A refused date leaves the run at the same question with the same proposal, and the reason stays
// readable until a date is accepted.
TEST(Yield, WrongSaleDatesAreAskedAgain) {
  const FixedRegionalSettings us = FixedRegionalSettings::usStyle();
  struct Case {
    const char* answer;
    YieldRejection rejection;
  };
  // The last line is on 31 January 1995.
  const Case cases[] = {
      {"abc", YieldRejection::NotADate},
      {"2/30/1995", YieldRejection::NotADate},
      {"1/15/1995", YieldRejection::NotAfterLastLine},
      {"1/31/1995", YieldRejection::NotAfterLastLine},
      // The 1st counts as the 31st before it.
      {"2/1/1995", YieldRejection::NotAfterLastLine},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    Card card = totalled(makeCard({purchase(10, -1000.0, 1995, 1, 31)}));
    YieldRun run = Sub_yield(card, us, kLateClock);
    run.answer(c.answer);
    ASSERT_EQ(run.stage(), YieldStage::Asking);
    EXPECT_EQ(run.prompt().question, YieldQuestion::SaleDate);
    EXPECT_EQ(run.lastRejection(), c.rejection);
    EXPECT_EQ(run.prompt().defaultText, "6/15/2020");
    // Nothing of a refused date may reach the card, or the window would show a sale that was never
    // accepted.
    EXPECT_EQ(card.saleDay, 0);
    // An empty answer is no answer at all.
    run.answer("");
    EXPECT_EQ(run.lastRejection(), c.rejection);
    run.answer("2/2/1995");
    EXPECT_EQ(run.prompt().question, YieldQuestion::SalePrice);
    EXPECT_EQ(run.lastRejection(), YieldRejection::None);
  }
}

TEST(Yield, SalePriceIsRoundedAndNeverNegative) {
  const FixedRegionalSettings us = FixedRegionalSettings::usStyle();
  struct Case {
    const char* answer;
    float price; // 0: asked again
  };
  // The sign is dropped, text after the number is ignored, and the price is rounded to two
  // decimals: 109.996 becomes 110 and 12.345 becomes 12.35. What rounds to 0.00 is asked again,
  // and so are text without a number and a number too large to hold.
  const Case cases[] = {
      {"110", 110.0f},    {"-110", 110.0f}, {"109.996", 110.0f}, {"12.345", toSingle(12.35)},
      {"7.50 EUR", 7.5f}, {"0.004", 0.0f},  {"-0.004", 0.0f},    {"abc", 0.0f},
      {"1e999", 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    Card card = tenSharesFor1000();
    YieldRun run = Sub_yield(card, us, kLateClock);
    run.answer("1/1/1996");
    run.answer(c.answer);
    if (c.price == 0.0f) {
      ASSERT_EQ(run.stage(), YieldStage::Asking);
      EXPECT_EQ(run.prompt().question, YieldQuestion::SalePrice);
      EXPECT_EQ(run.lastRejection(), YieldRejection::PriceRoundsToNothing);
      // The proposal is still the average price, not the refused answer.
      EXPECT_EQ(run.prompt().defaultText, "100.00");
    } else {
      ASSERT_EQ(run.stage(), YieldStage::Finished);
      EXPECT_EQ(card.salePrice, c.price);
    }
  }
}

// Cancelling has to take the earlier sale off the window at both questions, but how much of the
// card is cleared depends on how far the run got.
TEST(Yield, EscapeAtEitherQuestion) {
  const FixedRegionalSettings us = FixedRegionalSettings::usStyle();
  // A card that shows an earlier sale on paper, as the previous run left it.
  Card shown = tenSharesFor1000();
  {
    YieldRun earlier = Sub_yield(shown, us, kLateClock);
    answerAll(earlier, {"1/1/1996", "110"});
    ASSERT_EQ(earlier.stage(), YieldStage::Finished);
  }

  // Each run gets its own copy, because a run changes its card and both must start from the same
  // earlier sale.
  Card atDate = shown;
  YieldRun dateRun = Sub_yield(atDate, us, kLateClock);
  dateRun.answer("ESC");
  EXPECT_EQ(dateRun.stage(), YieldStage::Cancelled);
  EXPECT_EQ(atDate.saleDay, 0);
  // Only the day goes: nothing of the sale is shown any more.
  EXPECT_EQ(atDate.yieldPa, 10.0f);
  EXPECT_EQ(atDate.salePrice, 110.0f);
  // With saleDay at 0 all twelve rows are empty, although the old yield and price are still in the
  // card.
  EXPECT_EQ(yieldRows(atDate, us), std::vector<std::string>(12));

  Card atPrice = shown;
  YieldRun priceRun = Sub_yield(atPrice, us, kLateClock);
  // The accepted date starts a new sale, so cancelling at the price clears the whole date and the
  // yield of 10 from the earlier run, which would not fit the new date.
  answerAll(priceRun, {"3/1/1996", "ESC"});
  EXPECT_EQ(priceRun.stage(), YieldStage::Cancelled);
  EXPECT_EQ(atPrice.saleDay, 0);
  EXPECT_EQ(atPrice.saleMonth, 0);
  EXPECT_EQ(atPrice.saleYear, 0);
  EXPECT_EQ(atPrice.yieldPa, 0.0f);
  EXPECT_EQ(atPrice.changed, 0);

  // A finished run takes no more answers.
  Card done = tenSharesFor1000();
  YieldRun doneRun = Sub_yield(done, us, kLateClock);
  answerAll(doneRun, {"1/1/1996", "110"});
  doneRun.answer("ESC");
  EXPECT_EQ(doneRun.stage(), YieldStage::Finished);
  EXPECT_EQ(done.saleDay, 1);
}

// A refusal must come before anything is written to the card. Selling 5 of 3 shares leaves -2, and
// 40000 shares exceed the 32767 that the count can hold.
TEST(Yield, RefusedCardsStayAsTheyWere) {
  const FixedRegionalSettings us = FixedRegionalSettings::usStyle();
  struct Case {
    const char* name;
    Card card;
    std::string_view refusal;
  };
  const Case cases[] = {
      {"more sold than bought",
       makeCard({purchase(3, -300.0, 1995, 1, 1), sale(5, 600.0, 1996, 1, 1)}),
       kNegativeSharesError},
      // Two purchases that a damaged file or a pasted text can hold: 40000 shares.
      {"more shares than the count holds",
       makeCard({purchase(20000, -1000.0, 1995, 1, 1), purchase(20000, -1000.0, 1995, 2, 1)}),
       kShareCountOverflowError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Card card = totalled(c.card);
    // Planted marks of an earlier yield: if the run cleared or recomputed anything before
    // refusing, these values or the rows would differ.
    card.saleDay = -1;
    card.yieldPa = 5.0f;
    const std::vector<std::string> before = yieldRows(card, us);
    YieldRun run = Sub_yield(card, us, kLateClock);
    EXPECT_EQ(run.stage(), YieldStage::Refused);
    EXPECT_EQ(run.refusal(), c.refusal);
    EXPECT_EQ(card.changed, 0);
    EXPECT_EQ(card.saleDay, -1);
    EXPECT_EQ(card.yieldPa, 5.0f);
    EXPECT_EQ(yieldRows(card, us), before);
  }
}

TEST(Yield, CompleteCardsYieldIsStoredAndShownWhenLoadedAgain) {
  // Declared first so that it is destroyed last, after both portfolio states that use the file in
  // it.
  TempFolder folder;
  PosixFileSystem fs;
  const FixedRegionalSettings us = FixedRegionalSettings::usStyle();
  PortfolioState state;
  state.CurrentFile = folder.file("DEPOT.ZRV");
  ASSERT_TRUE(Sub_valdatei(state, fs, CreateFlag::Create).ok());

  state.card = totalled(makeCard({purchase(3, -3000.0, 1995, 1, 1), sale(3, 3100.0, 1995, 3, 11)}));
  state.card.title = "Omega";
  YieldRun run = Sub_yield(state.card, us, kLateClock);
  ASSERT_EQ(run.stage(), YieldStage::Finished);
  // Kept for the comparison after loading, which is exact: the single must come back from the file
  // unchanged.
  const float computed = state.card.yieldPa;
  ASSERT_EQ(computed, toSingle(17.14));
  ASSERT_EQ(state.card.changed, 1);
  ASSERT_TRUE(Sub_speichern(state).ok());
  // Taken after saving; it tells the second state which card to read.
  const std::int32_t satz = state.card.satz;

  PortfolioState again;
  again.CurrentFile = state.CurrentFile;
  // The first state lets go of the file before the second opens it, so what is read next comes
  // from the file and not from the card in memory.
  closePortfolio(state);
  ASSERT_TRUE(Sub_valdatei(again, fs, CreateFlag::Open).ok());
  again.card.satz = satz;
  ASSERT_TRUE(
      Sub_readcard(again, us, ymd(100, 1, 1), ymd(9999, 12, 31), CarryOverRule::KeepSoleCarryOver)
          .ok());
  // Loading is followed by totalling, as for any card to be shown. This must leave the stored
  // yield and its mark of -1 alone, since no new run computes them.
  Sub_totals(again.card);
  EXPECT_EQ(again.card.yieldPa, computed);
  EXPECT_EQ(again.card.saleDay, -1);
  // A card just read matches the file, so showing its stored yield gives no reason to save it
  // again.
  EXPECT_EQ(again.card.changed, 0);
  EXPECT_EQ(
      yieldRows(again.card, us),
      (std::vector<std::string>{"YIELD p.a.", "", "", "", "", "17.14", "%", "", "", "", "", ""}));
}

} // namespace
} // namespace zarvo
