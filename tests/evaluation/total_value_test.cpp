/*
 * Drives TotalValueRun through whole dialogs over small portfolios and checks its phases, view
 * texts, valued stocks and running total. A run is made on an opened portfolio's state and begun
 * with start(); then answers go in singly, a price and then a rate for a stock, until the phase is
 * Ending. The run and the portfolio share that state, so a cancel can also come in through satz,
 * and two runs compared side by side need a portfolio apiece. Amounts are compared as exact
 * singles, so it matters where a product or sum is rounded.
 */
#include "evaluation/total_value.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "core/number_reading.h"
#include "evaluation/walk_fixtures.h"
#include "testing/fixed_regional_settings.h"

namespace zarvo {
namespace {

// Card 1 held (effective average price -97.55), 2 deleted, 3 complete, 4 held with a sale
// after the date, 5 with more shares sold than bought.
Bytes heldStocks() {
  // Alpha Steel: -1000.5 + 25 = -975.5 over 10 shares gives -97.55. Beta & Co sells its 5 shares
  // in 1997, which leaves 0 and so no question. Gamma's sale of 2001 lies after the fixture's date
  // of 12/31/1999 and does not count, leaving 20 shares at 2400 / 20 = 120. Oversold has 5 - 8 =
  // -3 shares and -50 + 96 = 46. Changing a slot shifts the numbers the tests expect.
  return FileBuilder()
      .card("Alpha Steel", {slot('K', 10, 15, 3, 1995, -1000.5f), slot('D', 10, 1, 6, 1995, 25.0f)})
      .deletedCard()
      .card("Beta & Co", {slot('K', 5, 2, 1, 1996, -500.0f), slot('V', 5, 3, 4, 1997, 650.0f)})
      .card("Gamma", {slot('K', 20, 1, 2, 1998, -2400.0f), slot('V', 20, 1, 3, 2001, 3000.0f)})
      .card("Oversold", {slot('K', 5, 1, 1, 1995, -50.0f), slot('V', 8, 1, 1, 1996, 96.0f)})
      .bytes();
}

std::string padded(std::string title) {
  // resize() would also cut a title longer than 26 characters; the titles passed here are shorter,
  // so they only gain blanks.
  title.resize(26, ' ');
  return title;
}

TEST(TotalValue, AcceptingBothProposalsValuesEachStockAtItsAveragePrice) {
  const auto settings = FixedRegionalSettings::usStyle();
  OpenedPortfolio portfolio(heldStocks());
  // The fixture left the path of its temporary folder here. A fixed name, set before the run is
  // made, gives the caption and lbl3 a text that can be compared.
  portfolio.state.CurrentFile = "C:\\DEPOT\\TEST.ZRV";
  TotalValueRun run(portfolio.state, settings);
  EXPECT_EQ(run.view().caption, "Zarvo-Total Value - C:\\DEPOT\\TEST.ZRV");
  EXPECT_EQ(run.view().lbl14, "TOTAL as of 12/31/1999, so far   $");
  EXPECT_EQ(run.view().cmdAbb, "Cancel");

  ASSERT_EQ(run.start().value(), TotalValuePhase::AskingPrice);
  TotalValueView view = run.view();
  EXPECT_EQ(view.lbl2, "5");
  EXPECT_EQ(view.lbl3, "C:\\DEPOT\\TEST.ZRV");
  EXPECT_EQ(view.lbl7, "1");
  EXPECT_EQ(view.lbl8, padded("Alpha Steel"));
  EXPECT_EQ(view.lbl9, "10");
  EXPECT_EQ(view.lbl10, "Selling price:   ");
  // The average is negative because money paid out is; the proposal drops the sign.
  EXPECT_EQ(view.txt1, "97.55");
  EXPECT_TRUE(view.txt1Enabled);
  EXPECT_EQ(view.focus, TotalValueBox::Price);
  // No card is finished yet: zero percent comes out as a bare percent sign, without a digit.
  EXPECT_EQ(view.progress->text, "%");

  ASSERT_EQ(run.answer(view.txt1).value(), TotalValuePhase::AskingRate);
  view = run.view();
  // The answered box shows the number that was read, with a blank in front, and not the text
  // handed in.
  EXPECT_EQ(view.txt1, " 97.55");
  EXPECT_FALSE(view.txt1Enabled);
  EXPECT_EQ(view.lbl11, "x  Foreign exchange rate (1 foreign unit = ):");
  EXPECT_EQ(view.txt2, "1");
  EXPECT_TRUE(view.txt2Enabled);
  EXPECT_EQ(view.focus, TotalValueBox::Rate);

  // The complete card 3 and the deleted card 2 are passed over without a question.
  ASSERT_EQ(run.answer(view.txt2).value(), TotalValuePhase::AskingPrice);
  view = run.view();
  EXPECT_EQ(view.lbl12, "Total for   " + padded("Alpha Steel") + "   $");
  // 10 shares x 97.55 x rate 1 = 975.50; with one stock valued, the sum so far in lbl15 is the
  // same.
  EXPECT_EQ(view.lbl13, "975.50");
  EXPECT_EQ(view.lbl14, "TOTAL as of 12/31/1999, so far   $");
  EXPECT_EQ(view.lbl15, "975.50");
  // One card of five is finished, 1 / 5 = 20%. Passing over cards 2 and 3 has not moved the
  // figure, though the question is already at card 4.
  EXPECT_EQ(view.progress->text, "20%");
  EXPECT_EQ(view.lbl7, "4");
  EXPECT_EQ(view.lbl9, "20");
  EXPECT_EQ(view.txt1, "120.00");
  // The rate of the stock before must not linger: its box is emptied and locked until the new
  // price is in.
  EXPECT_FALSE(view.txt2Enabled);
  EXPECT_EQ(view.txt2, "");
  EXPECT_EQ(view.lbl11, "");

  ASSERT_EQ(run.answer(view.txt1).value(), TotalValuePhase::AskingRate);
  view = run.view();
  ASSERT_EQ(run.answer(view.txt2).value(), TotalValuePhase::AskingPrice);
  view = run.view();
  // 46 for -3 shares: the proposal is the absolute effective average price, 15.333.
  EXPECT_EQ(view.lbl7, "5");
  EXPECT_EQ(view.lbl9, "-3");
  EXPECT_EQ(view.txt1, "15.33");
  // Gamma has added 20 x 120 = 2400 to the 975.50.
  EXPECT_EQ(view.lbl15, "3375.50");

  ASSERT_EQ(run.answer(view.txt1).value(), TotalValuePhase::AskingRate);
  view = run.view();
  ASSERT_EQ(run.answer(view.txt2).value(), TotalValuePhase::Ending);
  view = run.view();
  // -3 x 15.33 = -45.99: a stock sold beyond what was bought lowers the total, 3375.50 - 45.99 =
  // 3329.51. The rounded price in the box counts here, not the longer average behind it.
  EXPECT_EQ(view.lbl13, "-45.99");
  EXPECT_EQ(view.lbl14, "GRAND TOTAL as of 12/31/1999:   $");
  EXPECT_EQ(view.lbl15, "3329.51");
  EXPECT_EQ(view.cmdAbb, "Done");
  // Ending is a pause: the result is shown, but the button stays locked and the progress visible
  // until endPause() is called.
  EXPECT_FALSE(view.cmdAbbEnabled);
  EXPECT_TRUE(view.progressShown);
  EXPECT_EQ(view.focus, TotalValueBox::None);

  run.endPause();
  EXPECT_EQ(run.phase(), TotalValuePhase::Done);
  view = run.view();
  EXPECT_EQ(view.cmdAbb, "Close");
  EXPECT_TRUE(view.cmdAbbEnabled);
  EXPECT_FALSE(view.progressShown);

  ASSERT_EQ(run.stocks().size(), 3u);
  const struct {
    std::int32_t card;
    std::int16_t sumanz;
    float price;
    float value;
  } expected[] = {{1, 10, 97.55f, 975.5f},
                  {4, 20, 120.0f, 2400.0f},
                  {5, -3, 15.33f, toSingle(-3.0 * static_cast<double>(15.33f))}};
  // The last value is the stored price times the shares in double, rounded once: one step
  // of a single away from the single nearest to -45.99.
  ASSERT_NE(expected[2].value, -45.99f);
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(expected[i].card);
    const ValuedStock& stock = run.stocks()[i];
    EXPECT_EQ(stock.card, expected[i].card);
    EXPECT_EQ(stock.sumanz, expected[i].sumanz);
    EXPECT_EQ(stock.price, expected[i].price);
    EXPECT_EQ(stock.rate, 1.0f);
    EXPECT_EQ(stock.value, expected[i].value);
  }
  EXPECT_EQ(run.runningTotal(), 3329.51f);
}

Bytes oneHeldStock() {
  // 10 shares bought for 100: the proposal is 10.00, and an answered stock is worth 10 x price x
  // rate.
  return FileBuilder().card("Only", {slot('K', 10, 1, 1, 1995, -100.0f)}).bytes();
}

// An answer is read up to the first character that cannot belong to the number, and its sign is
// dropped. Text without a number counts as 0 and still moves on to the rate, even a single blank,
// unlike an empty text. A comma ends the number under the US settings, so 12,5 is 12 there, while
// the German ones take both 12,5 and 12.5 as 12.5.
TEST(TotalValue, AnswersAreTheirLeadingNumberMadePositive) {
  const auto us = FixedRegionalSettings::usStyle();
  const auto german = FixedRegionalSettings::germanStyle();
  const struct {
    const char* answer;
    // A reference to the base type, so that both kinds of settings fit in one table without a
    // copy; the objects must outlive the table.
    const RegionalSettings& settings;
    float price;
    const char* shown; // the price box after the answer
  } cases[] = {
      {"12.5abc", us, 12.5f, " 12.5"},
      {"abc", us, 0.0f, " 0"},
      {"-20", us, 20.0f, " 20"},
      {" 7 ", us, 7.0f, " 7"},
      {" ", us, 0.0f, " 0"},
      {"1e3", us, 1000.0f, " 1000"},
      {"0.1", us, 0.1f, " 0.1"},
      {"12,5", us, 12.0f, " 12"},
      {"12,5", german, 12.5f, " 12.5"},
      {"12.5", german, 12.5f, " 12.5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    OpenedPortfolio portfolio(oneHeldStock());
    TotalValueRun run(portfolio.state, c.settings);
    ASSERT_EQ(run.start().value(), TotalValuePhase::AskingPrice);
    ASSERT_EQ(run.answer(c.answer).value(), TotalValuePhase::AskingRate);
    // The box shows a point as decimal mark under the German settings too, where 12,5 comes back
    // as 12.5.
    EXPECT_EQ(run.view().txt1, c.shown);
    // The rate is read the same way.
    ASSERT_EQ(run.answer("-2").value(), TotalValuePhase::Ending);
    ASSERT_EQ(run.stocks().size(), 1u);
    EXPECT_EQ(run.stocks()[0].price, c.price);
    EXPECT_EQ(run.stocks()[0].rate, 2.0f);
    // The product is formed in double and rounded to single once at the end: for 12.5 it is 10 x
    // 12.5 x 2 = 250.
    EXPECT_EQ(run.stocks()[0].value, toSingle(10.0 * c.price * 2.0));
  }
}

TEST(TotalValue, AnEmptyAnswerLeavesTheQuestionOpen) {
  const auto settings = FixedRegionalSettings::usStyle();
  OpenedPortfolio portfolio(oneHeldStock());
  TotalValueRun run(portfolio.state, settings);
  ASSERT_EQ(run.start().value(), TotalValuePhase::AskingPrice);
  // An empty text is no error: the call succeeds, the phase stays and the proposal of 100 / 10 is
  // left in the box.
  EXPECT_EQ(run.answer("").value(), TotalValuePhase::AskingPrice);
  EXPECT_EQ(run.view().txt1, "10.00");
  ASSERT_EQ(run.answer("11").value(), TotalValuePhase::AskingRate);
  EXPECT_EQ(run.answer("").value(), TotalValuePhase::AskingRate);
  // A stock is stored once its rate is answered, so an accepted price alone leaves the list empty.
  EXPECT_TRUE(run.stocks().empty());
}

// With no stock to ask about, start() itself gets through the cards and returns Ending, so
// answer() is not needed before endPause().
TEST(TotalValue, WithoutHeldStocksGoesStraightToTheGrandTotal) {
  const auto settings = FixedRegionalSettings::usStyle();
  // In the second file Sold comes to 5 - 5 = 0 shares and Later is bought in 2005, after the date,
  // so neither has shares to value.
  const struct {
    const char* name;
    Bytes bytes;
    const char* progress; // nullptr: the box stays blank
  } cases[] = {
      {"no cards", FileBuilder().bytes(), nullptr},
      {"only complete cards and a hole",
       FileBuilder()
           .card("Sold", {slot('K', 5, 2, 1, 1996, -500.0f), slot('V', 5, 3, 4, 1997, 650.0f)})
           .deletedCard()
           .card("Later", {slot('K', 5, 2, 1, 2005, -500.0f)})
           .bytes(),
       "%"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OpenedPortfolio portfolio(c.bytes);
    TotalValueRun run(portfolio.state, settings);
    ASSERT_EQ(run.start().value(), TotalValuePhase::Ending);
    const TotalValueView& view = run.view();
    EXPECT_EQ(view.lbl14, "GRAND TOTAL as of 12/31/1999:   $");
    EXPECT_EQ(view.lbl15, "0.00");
    EXPECT_EQ(view.lbl7, "");
    EXPECT_FALSE(view.txt1Enabled);
    // Without cards there is nothing to take a percentage of, and progress holds no value; with
    // cards that were passed over it holds the text for zero.
    EXPECT_EQ(view.progress.has_value(), c.progress != nullptr);
    if (view.progress && c.progress) {
      EXPECT_EQ(view.progress->text, c.progress);
    }
    EXPECT_TRUE(run.stocks().empty());
    run.endPause();
    EXPECT_EQ(run.view().cmdAbb, "Close");
  }
}

TEST(TotalValue, CancelWhileAskingStopsWithoutTouchingTheWindow) {
  const auto settings = FixedRegionalSettings::usStyle();
  // The answers given first are price and rate in turn: after none the run is at card 1's price,
  // after one at its rate, after two at card 4's price with one stock already stored.
  const struct {
    const char* name;
    int answersFirst; // questions answered before the cancel
    bool throughSatz; // the signal written straight into satz instead of cancel()
  } cases[] = {
      {"at the first price", 0, false},
      {"at the rate", 1, false},
      {"at the second price", 2, false},
      {"through satz", 1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OpenedPortfolio portfolio(heldStocks());
    TotalValueRun run(portfolio.state, settings);
    ASSERT_TRUE(run.start().ok());
    for (int i = 0; i < c.answersFirst; ++i) {
      ASSERT_TRUE(run.answer("5").ok());
    }
    // A copy, so that the checks after the cancel do not compare the view with itself.
    const TotalValueView before = run.view();
    const std::size_t valued = run.stocks().size();
    if (c.throughSatz) {
      // No method of the run is called for this write; the run has to find the -1 when the next
      // answer comes in, and cancel instead of taking the 7.
      portfolio.state.card.satz = -1;
    } else {
      run.cancel();
      EXPECT_EQ(run.phase(), TotalValuePhase::Cancelled);
    }
    EXPECT_EQ(run.answer("7").value(), TotalValuePhase::Cancelled);
    // Asked a second time to see that a cancelled run stays cancelled and does not reopen its
    // question.
    EXPECT_EQ(run.answer("7").value(), TotalValuePhase::Cancelled);
    EXPECT_EQ(run.view().txt1, before.txt1);
    EXPECT_EQ(run.view().lbl15, before.lbl15);
    EXPECT_EQ(run.view().cmdAbb, "Cancel");
    // Stocks valued before the cancel stay in the list, and none is added by the refused answers.
    EXPECT_EQ(run.stocks().size(), valued);
    EXPECT_EQ(portfolio.state.card.satz, -1);
  }
}

// The window looks at the view after every answer, zrvtool only now and then: the view is made
// from what the run keeps, so that after any stretch of answers it shows what a run looked at
// after every step shows, also once the run is cancelled or has reached its end.
TEST(TotalValue, TheViewIsTheSameHoweverSeldomItIsLookedAt) {
  const auto settings = FixedRegionalSettings::usStyle();
  // A missing progress becomes a word of its own, so that it cannot pass for the bare percent
  // sign.
  const auto texts = [](const TotalValueView& view) {
    return std::vector<std::string>{view.lbl7,
                                    view.lbl8,
                                    view.lbl9,
                                    view.lbl10,
                                    view.txt1,
                                    view.lbl11,
                                    view.txt2,
                                    view.lbl12,
                                    view.lbl13,
                                    view.lbl14,
                                    view.lbl15,
                                    view.cmdAbb,
                                    view.progress ? view.progress->text : std::string("none")};
  };
  // Answers go in pairs of price and rate, but the empty third one leaves the second stock's price
  // open. So 12.5 and 2 value Alpha Steel, 7 and 0.5 Gamma, 3 and 1.25 Oversold, and the seventh
  // answer reaches the end.
  const char* answers[] = {"12.5", "2", "", "7", "0.5", "3", "1.25"};
  for (const bool cancelled : {false, true}) {
    // Cancelled while the second stock's rate is asked.
    const std::size_t answered = cancelled ? 4 : std::size(answers);
    // When lookAt equals answered, the check inside the loop is not reached, and the first look at
    // the seldom run comes after the last answer or the cancel.
    for (std::size_t lookAt = 0; lookAt <= answered; ++lookAt) {
      SCOPED_TRACE(testing::Message() << "first look after " << lookAt << " answers"
                                      << (cancelled ? ", then cancelled" : ""));
      // A cancel is written into the portfolio's state, so two runs on one portfolio would disturb
      // each other and the comparison would mean nothing.
      OpenedPortfolio watched(heldStocks());
      OpenedPortfolio unwatched(heldStocks());
      TotalValueRun everyStep(watched.state, settings);
      TotalValueRun seldom(unwatched.state, settings);
      ASSERT_TRUE(everyStep.start().ok());
      ASSERT_TRUE(seldom.start().ok());
      for (std::size_t i = 0; i < answered; ++i) {
        if (i == lookAt) {
          EXPECT_EQ(texts(seldom.view()), texts(everyStep.view()));
        }
        ASSERT_TRUE(everyStep.answer(answers[i]).ok());
        (void)everyStep.view();
        ASSERT_TRUE(seldom.answer(answers[i]).ok());
      }
      if (cancelled) {
        everyStep.cancel();
        seldom.cancel();
      }
      EXPECT_EQ(seldom.phase(), everyStep.phase());
      EXPECT_EQ(texts(seldom.view()), texts(everyStep.view()));
    }
  }
}

// A single holds whole numbers without gaps only up to 2^24 = 16777216; one more falls halfway to
// the next and rounds back. The order of the cards matters: 1 + 1 first would give 2, and 16777218
// can be held.
TEST(TotalValue, RunningTotalIsRoundedToSingleAfterEachStock) {
  const auto settings = FixedRegionalSettings::usStyle();
  OpenedPortfolio portfolio(FileBuilder()
                                .card("Big", {slot('K', 1, 1, 1, 1995, -1.0f)})
                                .card("Small", {slot('K', 1, 1, 1, 1995, -1.0f)})
                                .card("Small too", {slot('K', 1, 1, 1, 1995, -1.0f)})
                                .bytes());
  TotalValueRun run(portfolio.state, settings);
  ASSERT_TRUE(run.start().ok());
  for (const char* price : {"16777216", "1", "1"}) {
    ASSERT_TRUE(run.answer(price).ok());
    ASSERT_TRUE(run.answer("1").ok());
  }
  ASSERT_EQ(run.phase(), TotalValuePhase::Ending);
  // In double the three would make 16777218; each stored sum drops the 1 again.
  EXPECT_EQ(run.runningTotal(), 16777216.0f);
  EXPECT_EQ(run.view().lbl15, "16777216.00");
}

// zrvtool reads its answers before the run and hands in numbers, and takes the proposals as
// numbers where a card has no line: the same values as the texts the window hands in.
TEST(TotalValue, ProposalNumbersAreWhatTheProposalTextsReadAs) {
  const auto us = FixedRegionalSettings::usStyle();
  const auto german = FixedRegionalSettings::germanStyle();
  // A separator the short way does not take: the proposal's text is made and read.
  const FixedRegionalSettings arabic("d/M/yy", "\u066b", {"", "", "\u066c", "\u066b", 2});
  // Averages at the edges of two decimals: 0.125 is an exact tie between two cents, 0.005 lies
  // next to half a cent and 0.004999 a little under it. 16777217 is stored as 16777216, and the
  // largest have no cents left in a single.
  const float averages[] = {97.55f,
                            -97.55f,
                            0.125f,
                            2.675f,
                            0.005f,
                            0.004999f,
                            1e-30f,
                            0.0f,
                            -0.0f,
                            16777217.0f,
                            123456.789f,
                            3e15f,
                            1e17f,
                            std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN()};
  for (const RegionalSettings* settings :
       {static_cast<const RegionalSettings*>(&us), static_cast<const RegionalSettings*>(&german),
        static_cast<const RegionalSettings*>(&arabic)}) {
    for (const float average : averages) {
      SCOPED_TRACE(priceProposal(average, *settings));
      // NaN does not equal itself, so this also demands that both ways turn the NaN average into
      // something else. Zeros of either sign compare equal, so the sign of a zero is not checked.
      EXPECT_EQ(proposedPrice(average, settings->decimalSeparator(), *settings),
                readAnswer(priceProposal(average, *settings), *settings));
    }
  }

  // Runs the dialog to its end on a fresh portfolio, accepting the proposals as texts or as
  // numbers, and returns the finished stocks with the total.
  const auto valueAll = [&](bool numbers) {
    OpenedPortfolio portfolio(heldStocks());
    TotalValueRun run(portfolio.state, german);
    Result<TotalValuePhase> phase = run.start();
    std::vector<ValuedStock> stocks;
    while (phase.ok() && (phase.value() == TotalValuePhase::AskingPrice ||
                          phase.value() == TotalValuePhase::AskingRate)) {
      // Noted before the answer, since answering moves the phase on. An answered rate completes a
      // stock, so back() is then the new one; after a price the list could still be empty.
      const bool rate = phase.value() == TotalValuePhase::AskingRate;
      phase = numbers ? run.answerNumber(run.proposalNumber()) : run.answer(run.proposal());
      if (rate) {
        stocks.push_back(run.stocks().back());
      }
    }
    EXPECT_EQ(phase.value(), TotalValuePhase::Ending);
    // No question is open: a number changes nothing.
    EXPECT_EQ(run.answerNumber(5.0f).value(), TotalValuePhase::Ending);
    return std::make_pair(stocks, run.runningTotal());
  };
  const auto [texts, textTotal] = valueAll(false);
  const auto [numbers, numberTotal] = valueAll(true);
  ASSERT_EQ(numbers.size(), 3u);
  // The sizes must agree before the loop uses one index for both lists.
  ASSERT_EQ(numbers.size(), texts.size());
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    EXPECT_EQ(numbers[i].price, texts[i].price);
    EXPECT_EQ(numbers[i].rate, texts[i].rate);
    EXPECT_EQ(numbers[i].value, texts[i].value);
  }
  // Agreement alone would not show that the values are right: the German proposal 97,55 must not
  // be cut to 97 at its comma.
  EXPECT_EQ(numbers[0].price, 97.55f);
  EXPECT_EQ(numberTotal, textTotal);
}

} // namespace
} // namespace zarvo
