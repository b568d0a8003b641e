// The two ways a card is loaded from the file: as the card window shows it and as the
// evaluations see it at a date. They differ only for a card holding nothing but its carry-over
// line, and each caller must get its own rule.
#include <gtest/gtest.h>

#include "card/card_view.h"
#include "core/portfolio_fixtures.h"
#include "core/stored_card.h"
#include "evaluation/walk_fixtures.h"
#include "testing/fixed_regional_settings.h"

namespace zarvo {
namespace {

struct LoadCase {
  const char* what;
  int card;
  Date until;
  int zend;
  float sumCarry;
  float cardTotal;
};

class CardLoad : public ::testing::Test {
protected:
  const FixedRegionalSettings settings = FixedRegionalSettings::usStyle();
  OpenedPortfolio portfolio{
      FileBuilder()
          .card("Carried Only", {carryOverSlot(50.0f)})
          .card("Carried And Bought", {carryOverSlot(120.25f), slot('K', 5, 2, 1, 2000, -500.0f)})
          .bytes()};
};

TEST_F(CardLoad, AsEvaluatedDropsASoleCarryOverLineAndAsShownKeepsIt) {
  const LoadCase evaluated[] = {
      {"only the carry-over line", 1, ymd(2000, 1, 1), 0, 0.0f, 0.0f},
      {"only the carry-over line, at the last date", 1, kLastDate, 0, 0.0f, 0.0f},
      {"carry-over before a line inside the period", 2, ymd(2000, 1, 2), 2, 120.25f, -379.75f},
      {"carry-over before a line after the period", 2, ymd(1999, 12, 31), 0, 0.0f, 0.0f},
  };
  for (const LoadCase& c : evaluated) {
    SCOPED_TRACE(c.what);
    portfolio.state.card.satz = headRecordOfCard(c.card);
    const Result<TotalsFindings> loaded =
        loadCardAsEvaluated(portfolio.state, settings, kFirstDate, c.until);
    ASSERT_TRUE(loaded.ok());
    EXPECT_EQ(portfolio.state.card.zend, c.zend);
    EXPECT_EQ(portfolio.state.card.sumCarry, c.sumCarry);
    EXPECT_EQ(portfolio.state.card.cardTotal, c.cardTotal);
  }

  portfolio.state.card.satz = headRecordOfCard(1);
  ASSERT_TRUE(loadCardAsShown(portfolio.state, settings).ok());
  EXPECT_EQ(portfolio.state.card.zend, 1);
  EXPECT_EQ(portfolio.state.card.sumCarry, 50.0f);
}

// The one-year development loads a card read once; it must see what the walk sees.
TEST_F(CardLoad, AStoredCardLoadsAsTheWalkLoadsIt) {
  const DateMaker dates(settings);
  for (int number : {1, 2}) {
    for (const Date until : {ymd(1999, 12, 31), ymd(2000, 1, 2)}) {
      SCOPED_TRACE(number);
      StoredCard stored;
      ASSERT_TRUE(
          readStoredCard(*portfolio.state.file, headRecordOfCard(number), dates, stored).value());
      Card fromStored;
      (void)loadCardAsEvaluated(stored, slotsWithin(stored, kFirstDate, until), fromStored);
      portfolio.state.card.satz = headRecordOfCard(number);
      ASSERT_TRUE(loadCardAsEvaluated(portfolio.state, dates, kFirstDate, until).ok());
      EXPECT_EQ(fromStored.zend, portfolio.state.card.zend);
      EXPECT_EQ(fromStored.sumCarry, portfolio.state.card.sumCarry);
      EXPECT_EQ(fromStored.cardTotal, portfolio.state.card.cardTotal);
    }
  }
}

} // namespace
} // namespace zarvo
