/*
 * Steps an EvaluationWalk through small portfolios and checks what each step leaves in the shared
 * PortfolioState. Each successful next() loads one card into state.card, so its contents have to
 * be read before the following step replaces them. The position in satz serves three ends: it
 * selects the card, gives the progress fraction against lesatz and, set to -1, cancels the walk.
 * Damaged counts, read errors and a missing file are covered as well. The last tests check how
 * Sub_progress turns a fraction into a text and a placed bar.
 */
#include "evaluation/evaluation_walk.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/faulty_file_system.h"
#include "evaluation/walk_fixtures.h"
#include "testing/fixed_regional_settings.h"

namespace zarvo {
namespace {

// What the walk gave at each step: the position and title of the loaded card.
struct Visit {
  std::int32_t satz;
  std::string title;
  double fraction;
};

// Runs the walk to its end and copies what each step showed, since the next step overwrites the
// card. Any outcome other than a loaded card must be EndReached, so a cancelled or failed walk
// fails the test here.
std::vector<Visit> walkToEnd(EvaluationWalk& walk, PortfolioState& state) {
  std::vector<Visit> visits;
  // The bound stops a walk that never ends. In that case 100 visits come back, and the caller's
  // check of the count fails.
  for (int guard = 0; guard < 100; ++guard) {
    const Result<WalkOutcome> outcome = walk.next();
    EXPECT_TRUE(outcome.ok());
    if (!outcome.ok() || outcome.value() != WalkOutcome::CardLoaded) {
      EXPECT_TRUE(outcome.ok() && outcome.value() == WalkOutcome::EndReached);
      break;
    }
    std::string title = state.card.title;
    // Cuts the blanks that pad a title. For a title of blanks alone the search gives npos, and
    // npos + 1 is 0, so the whole text is erased.
    title.erase(title.find_last_not_of(' ') + 1);
    visits.push_back({state.card.satz, title, walk.fraction()});
  }
  return visits;
}

TEST(EvaluationWalk, VisitsEveryCardAndPassesOverDeletedOnes) {
  const auto settings = FixedRegionalSettings::usStyle();
  // Deleted positions between cards, two in a row, and one at the top that lesatz still counts.
  OpenedPortfolio portfolio(FileBuilder()
                                .card("One", {slot('K', 1, 1, 1, 1995, -10.0f)})
                                .deletedCard()
                                .card("Three", {slot('K', 3, 1, 1, 1995, -30.0f)})
                                .deletedCard()
                                .deletedCard()
                                .card("Six", {slot('K', 6, 1, 1, 1995, -60.0f)})
                                .deletedCard()
                                .bytes());
  EvaluationWalk walk(portfolio.state, settings);
  const std::vector<Visit> visits = walkToEnd(walk, portfolio.state);
  ASSERT_EQ(visits.size(), 3u);
  // Positions go up by 7 per card, so seven positions make 49. Deleted ones count in the total
  // although they are not visited: the fraction jumps from 7/49 to 21/49 and is 42/49, not 1, at
  // the last card.
  const Visit expected[] = {{7, "One", 7.0 / 49}, {21, "Three", 21.0 / 49}, {42, "Six", 42.0 / 49}};
  for (std::size_t i = 0; i < visits.size(); ++i) {
    SCOPED_TRACE(expected[i].title);
    EXPECT_EQ(visits[i].satz, expected[i].satz);
    EXPECT_EQ(visits[i].title, expected[i].title);
    EXPECT_DOUBLE_EQ(visits[i].fraction, expected[i].fraction);
  }
  // The end is final: a further step reads nothing and ends again.
  EXPECT_EQ(walk.next().value(), WalkOutcome::EndReached);
}

TEST(EvaluationWalk, FileWithoutCardsEndsAtOnce) {
  const auto settings = FixedRegionalSettings::usStyle();
  OpenedPortfolio portfolio(FileBuilder().bytes());
  // -1 is also the cancel signal, so a walk that did not set the position anew would report a
  // cancellation here and not the end.
  portfolio.state.card.satz = -1; // left over from an evaluation cancelled before
  EvaluationWalk walk(portfolio.state, settings);
  const Result<WalkOutcome> outcome = walk.next();
  ASSERT_TRUE(outcome.ok());
  EXPECT_EQ(outcome.value(), WalkOutcome::EndReached);
  EXPECT_EQ(portfolio.state.card.satz, 7);
  EXPECT_EQ(walk.fraction(), 0.0);
}

// Cancelling is not acted on at once: the following next() notices it, loads nothing and gives
// Cancelled, and so does each of the two steps checked. The loaded card stays in the state with
// only its position changed to -1.
TEST(EvaluationWalk, CancelStopsAtTheNextStep) {
  const auto settings = FixedRegionalSettings::usStyle();
  const Bytes bytes = FileBuilder()
                          .card("One", {slot('K', 1, 1, 1, 1995, -10.0f)})
                          .card("Two", {slot('K', 2, 1, 1, 1995, -20.0f)})
                          .bytes();
  // The window's cancel button, and the program's own signal written straight into satz.
  const struct {
    const char* name;
    void (*cancel)(EvaluationWalk&, PortfolioState&);
  } ways[] = {
      {"cancel()", [](EvaluationWalk& walk, PortfolioState&) { walk.cancel(); }},
      {"satz = -1", [](EvaluationWalk&, PortfolioState& state) { state.card.satz = -1; }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.name);
    // Opened anew for each way, because the first one leaves its state cancelled.
    OpenedPortfolio portfolio(bytes);
    EvaluationWalk walk(portfolio.state, settings);
    ASSERT_EQ(walk.next().value(), WalkOutcome::CardLoaded);
    way.cancel(walk, portfolio.state);
    EXPECT_EQ(walk.next().value(), WalkOutcome::Cancelled);
    EXPECT_EQ(walk.next().value(), WalkOutcome::Cancelled);
    // No further card was loaded, and the progress bar is left alone.
    EXPECT_EQ(portfolio.state.card.title.substr(0, 3), "One");
    EXPECT_EQ(portfolio.state.card.satz, -1);
    // With satz at -1 the fraction falls below 0, a value for which Sub_progress gives no bar.
    EXPECT_FALSE(Sub_progress(walk.fraction(), settings).has_value());
  }
}

// The totals must cover only the lines up to 31 December 1999. The first card keeps its purchase
// of 20 and loses the sale of 2001, so one line and -2468.25 remain. In the second the only dated
// line is too late, which also removes the carry-over of 120.25 and leaves no lines at all.
TEST(EvaluationWalk, LoadsTheLinesOfTheEvaluationPeriodWithTheirTotals) {
  const auto settings = FixedRegionalSettings::usStyle();
  OpenedPortfolio portfolio(
      FileBuilder()
          // A sale after the period: the card is still held at the date.
          .card("Sold later",
                {slot('K', 20, 1, 2, 1998, -2468.25f), slot('V', 20, 1, 3, 2001, 3000)})
          // The first dated line lies after the period: the carry-over goes with it.
          .card("Bought later", {carryOverSlot(120.25f), slot('K', 5, 2, 1, 2000, -500.0f)})
          .bytes(),
      ymd(1999, 12, 31));
  EvaluationWalk walk(portfolio.state, settings);
  // A reference into the state, so the same name shows the second card after the second step.
  const Card& card = portfolio.state.card;

  ASSERT_EQ(walk.next().value(), WalkOutcome::CardLoaded);
  EXPECT_EQ(card.zend, 1);
  EXPECT_EQ(card.sumanz, 20);
  EXPECT_EQ(card.cardTotal, -2468.25f);

  ASSERT_EQ(walk.next().value(), WalkOutcome::CardLoaded);
  EXPECT_EQ(card.zend, 0);
  EXPECT_EQ(card.sumCarry, 0.0f);
  EXPECT_EQ(card.cardTotal, 0.0f);
}

// The count is the largest multiple of 7 that fits into 32 bits, 2147483646. Walking on until that
// position would take millions of steps, and one more step of 7 would overflow, so the end of the
// file has to end the walk.
TEST(EvaluationWalk, DamagedCountBeyondTheFileEndsAfterTheLastCard) {
  const auto settings = FixedRegionalSettings::usStyle();
  OpenedPortfolio portfolio(FileBuilder()
                                .card("One", {slot('K', 1, 1, 1, 1995, -10.0f)})
                                .card("Two", {slot('K', 2, 1, 1, 1995, -20.0f)})
                                .lesatz(std::numeric_limits<std::int32_t>::max() / 7 * 7)
                                .bytes());
  EvaluationWalk walk(portfolio.state, settings);
  const std::vector<Visit> visits = walkToEnd(walk, portfolio.state);
  ASSERT_EQ(visits.size(), 2u);
  EXPECT_EQ(visits[1].satz, 14);
}

TEST(EvaluationWalk, ReadFailureEndsTheWalkWithTheError) {
  const auto settings = FixedRegionalSettings::usStyle();
  PosixFileSystem real;
  // Declared before the portfolio, which gets a pointer to it: locals are destroyed in reverse
  // order, so the file system outlives its user.
  FaultyFileSystem faulty(real);
  OpenedPortfolio portfolio(FileBuilder()
                                .card("One", {slot('K', 1, 1, 1, 1995, -10.0f)})
                                .card("Two", {slot('K', 2, 1, 1, 1995, -20.0f)})
                                .bytes(),
                            ymd(1999, 12, 31), &faulty);
  EvaluationWalk walk(portfolio.state, settings);
  ASSERT_EQ(walk.next().value(), WalkOutcome::CardLoaded);
  faulty.clearLog();
  // Set only after the first card is loaded, so that opening the portfolio and the first step read
  // normally and the failure hits the second card.
  faulty.failNth(FsCall::Read, 1);
  const Result<WalkOutcome> failed = walk.next();
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error(), FaultyFileSystem::injectedError());
  // The walk does not go on as if the card were not there.
  const Result<WalkOutcome> again = walk.next();
  ASSERT_FALSE(again.ok());
  EXPECT_EQ(again.error(), FaultyFileSystem::injectedError());
}

TEST(EvaluationWalk, WithoutAnOpenFileIsAFailure) {
  const auto settings = FixedRegionalSettings::usStyle();
  PortfolioState state;
  // The count claims one card, so the walk has a position to read and must report the missing
  // file, not an early end.
  state.lesatz = 7;
  EvaluationWalk walk(state, settings);
  EXPECT_FALSE(walk.next().ok());
}

// 0 and 1 both belong to the range; anything outside it and NaN give no bar. Only the text is
// rounded: at 0.995 it says "100%" while the bar keeps the exact fraction. The text is the same
// under both locales, as a whole percentage has no decimal separator.
TEST(Progress, TextAndRangeOfTheFraction) {
  const auto us = FixedRegionalSettings::usStyle();
  const auto german = FixedRegionalSettings::germanStyle();
  const struct {
    double fraction;
    const char* text; // nullptr: nothing is drawn
  } cases[] = {
      {0.0, "%"},    {7.0 / 49, "14%"},   {0.5, "50%"},      {0.995, "100%"},
      {1.0, "100%"}, {-1.0 / 7, nullptr}, {1.0001, nullptr}, {std::nan(""), nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fraction);
    for (const RegionalSettings* settings : {static_cast<const RegionalSettings*>(&us),
                                             static_cast<const RegionalSettings*>(&german)}) {
      const std::optional<ProgressBar> bar = Sub_progress(c.fraction, *settings);
      // An ASSERT, so that a missing bar ends the test here and a case without a text never
      // reaches the comparison with nullptr.
      ASSERT_EQ(bar.has_value(), c.text != nullptr);
      if (bar) {
        EXPECT_EQ(bar->text, c.text);
        EXPECT_EQ(bar->fraction, c.fraction);
      }
    }
  }
}

TEST(Progress, TextCentredByWholeUnitsAndBarFromTheLeft) {
  const auto settings = FixedRegionalSettings::usStyle();
  const ProgressBar bar = *Sub_progress(0.25, settings);
  // A box of 297 x 17 pixels, a text of 28 x 12: half the free space is 134.5 and 2.5,
  // rounded down.
  const ProgressBar::Placement odd = bar.place(297, 17, 28, 12);
  EXPECT_EQ(odd.textLeft, 134);
  EXPECT_EQ(odd.textTop, 2);
  // The bar is not rounded as the text position is: 0.25 of 297 stays 74.25.
  EXPECT_EQ(odd.barWidth, 74.25);
  EXPECT_EQ(odd.barHeight, 17);
  // A text wider than the box starts left of it, rounded down too.
  const ProgressBar::Placement wide = bar.place(10, 10, 15, 11);
  // Half of 10 - 15 is -2.5 and goes down to -3; half of 10 - 11 is -0.5 and goes down to -1.
  // Integer division in C++ cuts towards zero and would give -2 and 0.
  EXPECT_EQ(wide.textLeft, -3);
  EXPECT_EQ(wide.textTop, -1);
}

} // namespace
} // namespace zarvo
