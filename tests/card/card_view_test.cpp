/*
 * Checks what the card window shows for a card: line cells, totals area, yield rows, title, card
 * number, path and the state of the commands. Most tests build a card, pass it through show, which
 * makes the totals and then calls Sub_showcard, and compare the resulting texts with literal ones.
 * Regional settings are fixed objects, so the expected numbers and dates don't depend on the
 * machine. Only the price ratio is tested directly on a card, without a view.
 */
#include "card/card_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "card/card_fixtures.h"
#include "card/card_totals.h"
#include "testing/fixed_regional_settings.h"

namespace zarvo {
namespace {

using fixture::carryOver;
using fixture::dividend;
using fixture::makeCard;
using fixture::makeLine;
using fixture::purchase;
using fixture::sale;

// Sub_totals has to run first, because the view shows figures that it writes into the card, such
// as the sums, the share count and the average price. The card is taken by value, so the caller's
// card keeps its old figures and a const card can be passed. Tests that don't care about pasting
// leave the clipboard without text.
CardView show(Card card, const RegionalSettings& settings,
              ClipboardContent clipboard = ClipboardContent::NoText) {
  Sub_totals(card);
  return Sub_showcard(card, "C:\\DEPOT.ZRV", settings, clipboard);
}

// Copies the totals labels into a vector so that a whole area can be compared at once. Index 0
// holds lblS(1), so a label's index is its number less one.
std::vector<std::string> totalsOf(const CardView& view) {
  return {view.totals.begin(), view.totals.end()};
}

// Every kind of line, with a fee, on a card that still holds shares.
Card mixedCard() {
  // The totals follow by hand: 80 - 1000.5 + 480 + 20 = -420.5 for the card, 10 - 4 = 6 shares,
  // and -420.5 / 6 = -70.083 as the effective price. The 20 is the dividend of 25 less the fee of
  // 5.
  return makeCard({carryOver(80.0), purchase(10, -1000.5, 1995, 1, 1),
                   dividend(10, 25.0, 1995, 6, 30), dividend(1, -5.0, 1995, 6, 30),
                   sale(4, 480.0, 1996, 1, 15)});
}

TEST(CardView, LineCellsInTwoLocales) {
  struct Case {
    const char* name;
    FixedRegionalSettings settings;
    std::vector<CardRowCells> rows;
  };
  // Cells are kind, number, date, average and amount. Averages have three decimals and amounts
  // two: -1000.5 / 10 gives -100.050. The fee row leaves its average blank, although the dividend
  // above it shows 25 / 10 = 2.500, and a carry-over shows its amount only.
  const Case cases[] = {
      {"full stop, month first",
       FixedRegionalSettings::usStyle(),
       {
           {"Carry-over", "", "", "", "80.00"},
           {"Purchase", "10", "1/1/1995", "-100.050", "-1000.50"},
           {"Dividend/Fee", "10", "6/30/1995", "2.500", "25.00"},
           {"Dividend/Fee", "1", "6/30/1995", "", "-5.00"},
           {"Sale", "4", "1/15/1996", "120.000", "480.00"},
       }},
      {"decimal comma, day first",
       FixedRegionalSettings::germanStyle(),
       {
           {"Carry-over", "", "", "", "80,00"},
           {"Purchase", "10", "01.01.1995", "-100,050", "-1000,50"},
           {"Dividend/Fee", "10", "30.06.1995", "2,500", "25,00"},
           {"Dividend/Fee", "1", "30.06.1995", "", "-5,00"},
           {"Sale", "4", "15.01.1996", "120,000", "480,00"},
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CardView view = show(mixedCard(), c.settings);
    for (int i = 1; i <= kMaxLines; ++i) {
      SCOPED_TRACE("row " + std::to_string(i));
      const std::size_t k = static_cast<std::size_t>(i - 1);
      // Places beyond the expected rows must equal a default CardRowCells, so a text left in an
      // unused row fails the test as well.
      EXPECT_EQ(view.row(i), k < c.rows.size() ? c.rows[k] : CardRowCells{});
    }
  }
}

TEST(CardView, TotalsAreaInTwoLocales) {
  // The first nine entries are the sums, the share count, the effective price and the card total.
  // The other twelve are the yield rows, blank here because the card has no yield set.
  const std::vector<std::string> us = {"80.00",
                                       "-1000.50",
                                       "480.00",
                                       "20.00",
                                       "SHARES TOTAL:",
                                       "6",
                                       "effect. avrg. price",
                                       "-70.083",
                                       "-420.50",
                                       "",
                                       "",
                                       "",
                                       "",
                                       "",
                                       "",
                                       "",
                                       "",
                                       "",
                                       "",
                                       "",
                                       ""};
  const std::vector<std::string> german = {"80,00",
                                           "-1000,50",
                                           "480,00",
                                           "20,00",
                                           "SHARES TOTAL:",
                                           "6",
                                           "effect. avrg. price",
                                           "-70,083",
                                           "-420,50",
                                           "",
                                           "",
                                           "",
                                           "",
                                           "",
                                           "",
                                           "",
                                           "",
                                           "",
                                           "",
                                           "",
                                           ""};
  EXPECT_EQ(totalsOf(show(mixedCard(), FixedRegionalSettings::usStyle())), us);
  EXPECT_EQ(totalsOf(show(mixedCard(), FixedRegionalSettings::germanStyle())), german);
}

TEST(CardView, EmptyCardShowsOnlyTheSharesTotalRow) {
  const CardView view = show(Card{}, FixedRegionalSettings::usStyle());
  // With no shares the count still shows as 0, but both the price caption and the price are blank,
  // since there is nothing to divide by.
  const std::vector<std::string> expected = {"0.00", "0.00", "0.00", "0.00", "SHARES TOTAL:",
                                             "0",    "",     "",     "0.00", "",
                                             "",     "",     "",     "",     "",
                                             "",     "",     "",     "",     "",
                                             ""};
  EXPECT_EQ(totalsOf(view), expected);
  for (int i = 1; i <= kMaxLines; ++i) {
    EXPECT_EQ(view.row(i), CardRowCells{}) << "row " << i;
  }
}

TEST(CardView, CompleteAndOversoldCards) {
  const FixedRegionalSettings us = FixedRegionalSettings::usStyle();

  // 10 bought and 10 sold leave 0 shares, so the price caption and price disappear while the
  // result, -1000 + 1100 = 100.00, stays.
  const CardView complete = show(makeCard({purchase(10, -1000.0), sale(10, 1100.0)}), us);
  EXPECT_EQ(complete.lblS(6), "0");
  EXPECT_EQ(complete.lblS(7), "");
  EXPECT_EQ(complete.lblS(8), "");
  EXPECT_EQ(complete.lblS(9), "100.00");

  // A negative count still gives a price: 3 - 5 = -2 shares and -300 + 600 = 300, so 300 / -2 =
  // -150.000. Only a count of exactly 0 hides the price.
  const CardView oversold = show(makeCard({purchase(3, -300.0), sale(5, 600.0)}), us);
  EXPECT_EQ(oversold.lblS(6), "-2");
  EXPECT_EQ(oversold.lblS(7), "effect. avrg. price");
  EXPECT_EQ(oversold.lblS(8), "-150.000");
}

TEST(CardView, LineWithoutValidDateShowsQuestionMark) {
  // Only a damaged file holds a purchase without a date.
  const CardView view =
      show(makeCard({purchase(10, -1000.0, 0, 0, 0)}), FixedRegionalSettings::usStyle());
  EXPECT_EQ(view.row(1).lblDa, "?");
}

TEST(CardView, YieldRows) {
  const FixedRegionalSettings us = FixedRegionalSettings::usStyle();
  struct Case {
    const char* name;
    Card card;
    std::vector<std::string> rows; // lblS 10 to 21
  };
  // Ten shares bought at 100 remain held, and a positive sale day selects the rows for a sale on
  // paper. At a price of 110 the balance is 10 * 110 - 1000 = 100.00; at 90 it is -100.00.
  auto held = [](float price, float yield) {
    Card card = makeCard({purchase(10, -1000.0)});
    card.saleDay = 1;
    card.saleMonth = 1;
    card.saleYear = 1996;
    card.salePrice = price;
    card.yieldPa = yield;
    return card;
  };
  // Everything is sold here, so the sale day serves as a state: -1 shows the yield, while 0 and -2
  // leave all twelve rows blank even though yieldPa is set.
  auto complete = [](std::int16_t saleDay, float yield) {
    Card card = makeCard({purchase(10, -1000.0), sale(10, 1100.0)});
    card.saleDay = saleDay;
    card.yieldPa = yield;
    return card;
  };
  const Case cases[] = {
      {"sale on paper with a gain",
       held(110.0f, 10.0f),
       {"BALANCE with sale on", "1/1/1996", "for", "110.00", "/share", "100.00", "",
        "P/S-RATIO and YIELD p.a. would be", "10.00", "%", "10.00", "%"}},
      {"sale on paper with a loss",
       held(90.0f, -10.0f),
       {"BALANCE with sale on", "1/1/1996", "for", "90.00", "/share", "-100.00", "",
        "P/S-RATIO and YIELD p.a. would be", "-10.00", "%", "-10.00", "%"}},
      {"complete card",
       complete(-1, 12.34f),
       {"YIELD p.a.", "", "", "", "", "12.34", "%", "", "", "", "", ""}},
      {"complete card at the limit",
       complete(-1, 99999.99f),
       {"YIELD p.a.", "", "", "", "", "99999.99", "%", "", "", "", "", ""}},
      {"no yield", complete(0, 12.34f), std::vector<std::string>(12)},
      {"unknown state", complete(-2, 12.34f), std::vector<std::string>(12)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::string> all = totalsOf(show(c.card, us));
    // Skipping nine entries starts the comparison at lblS(10), the first yield row.
    EXPECT_EQ(std::vector<std::string>(all.begin() + 9, all.end()), c.rows);
  }
}

TEST(CardView, PriceRatio) {
  struct Case {
    const char* name;
    float effAvgPrice;
    float salePrice;
    double ratio;
  };
  // The ratio is the gain in percent of the cost per share, rounded to two decimals. A cost is
  // negative, so -8 and 9 give (9 - 8) / 8 = 12.5, and -3 and 4 give 33.33. An average of 0 or
  // above means there is no cost to divide by, and the ratio becomes 99999.99.
  const Case cases[] = {
      {"gain", -100.0f, 110.0f, 10.0},       {"loss", -100.0f, 90.0f, -10.0},
      {"exact", -8.0f, 9.0f, 12.5},          {"rounded gain", -3.0f, 4.0f, 33.33},
      {"rounded loss", -3.0f, 2.0f, -33.33}, {"no cost", 0.0f, 5.0f, 99999.99},
      {"a credit", 12.5f, 5.0f, 99999.99},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Card card;
    // The price is set by hand and Sub_totals is not called, because on this card without lines it
    // would put the price back to 0.
    card.effAvgPrice = c.effAvgPrice;
    card.salePrice = c.salePrice;
    EXPECT_DOUBLE_EQ(priceRatio(card), c.ratio);
  }
}

TEST(CardView, TitleShowsEveryAmpersandLiterally) {
  struct Case {
    const char* title;
    const char* shown;
  };
  // A Windows label takes a single ampersand as the mark of an access key, so each one must be
  // doubled to appear as a character. Padding blanks stay in the shown title, and the doubling
  // works on bytes without converting them.
  const Case cases[] = {
      {"AT&T", "AT&&T"},
      {"&&", "&&&&"},
      {"Procter & Gamble          ", "Procter && Gamble          "},
      {"M\xFC"
       "ller&S\xF6hne",
       "M\xFC"
       "ller&&S\xF6hne"}, // Windows-1252 bytes pass unchanged
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    Card card;
    card.title = c.title;
    EXPECT_EQ(show(card, FixedRegionalSettings::usStyle()).lblT, c.shown);
  }
}

TEST(CardView, CardNumberAndPath) {
  struct Case {
    const char* name;
    std::int32_t satz;
    std::int16_t changed;
    const char* shown;
  };
  // The shown number is satz divided by 7: 21 gives 3 and 84 gives 12. A satz of 0 is a card that
  // has no place in the file yet, and any changed card gets a star in front.
  const Case cases[] = {
      {"stored card", 21, 0, "3"},
      {"changed card", 21, 1, "* 3"},
      {"new card", 0, 1, "* 0"},
      {"two digits", 84, 0, "12"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Card card;
    card.satz = c.satz;
    card.changed = c.changed;
    const CardView view = show(card, FixedRegionalSettings::usStyle());
    EXPECT_EQ(view.lblsz, c.shown);
    EXPECT_EQ(view.lblpd, "C:\\DEPOT.ZRV");
  }
}

TEST(CardCommands, AvailabilityRules) {
  // Only purchases, so a card with at least one line still holds shares and the yield caption is
  // the one with dots.
  auto lines = [](int count) {
    Card card;
    for (int k = 1; k <= count; ++k) {
      card.line(k) = makeLine(purchase(1, -10.0));
    }
    return card;
  };
  // A satz other than 0 makes the card count as stored, which is what enables deleting it.
  auto saved = [](Card card, std::int16_t changed) {
    card.satz = 14;
    card.changed = changed;
    return card;
  };
  struct Case {
    const char* name;
    Card card;
    const char* closeCaption;
    const char* yieldCaption;
    bool yieldEnabled;
    bool addLineEnabled;
    int lineItemsOffered;
    bool deleteCardEnabled;
  };
  const char* close = "Clo&se Card           ESC,";
  const char* closeAsking = "Clo&se Card ...       ESC,";
  const char* yieldComplete = "Calculate &Yield";
  const char* yieldAsking = "Calculate &Yield ...";
  // The close caption gets its dots from the changed mark, the yield caption from shares still
  // held. The yield needs something besides a carry-over line: that line alone leaves it disabled,
  // one dividend more enables it. Adding a line is possible up to 17 lines and ends at 18, and the
  // line items offered match the line count.
  const Case cases[] = {
      {"new empty card", Card{}, close, yieldComplete, false, true, 0, false},
      {"only the carry-over line", saved(makeCard({carryOver(50.0)}), 0), close, yieldComplete,
       false, true, 1, true},
      {"carry-over and a dividend", saved(makeCard({carryOver(50.0), dividend(1, 2.0)}), 0), close,
       yieldComplete, true, true, 2, true},
      {"one purchase, changed", saved(lines(1), 1), closeAsking, yieldAsking, true, true, 1, true},
      {"complete card", saved(makeCard({purchase(2, -2.0), sale(2, 3.0)}), 0), close, yieldComplete,
       true, true, 2, true},
      {"17 lines", saved(lines(17), 0), close, yieldAsking, true, true, 17, true},
      {"18 lines", saved(lines(18), 0), close, yieldAsking, true, false, 18, true},
      {"never saved", lines(3), close, yieldAsking, true, true, 3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CardCommands commands = show(c.card, FixedRegionalSettings::usStyle()).commands;
    EXPECT_EQ(commands.closeCaption, c.closeCaption);
    EXPECT_EQ(commands.yieldCaption, c.yieldCaption);
    EXPECT_EQ(commands.yieldEnabled, c.yieldEnabled);
    EXPECT_EQ(commands.addLineEnabled, c.addLineEnabled);
    EXPECT_EQ(commands.lineItemsOffered, c.lineItemsOffered);
    EXPECT_EQ(commands.deleteCardEnabled, c.deleteCardEnabled);
  }
}

TEST(CardCommands, PasteFollowsClipboard) {
  const FixedRegionalSettings us = FixedRegionalSettings::usStyle();
  // Only the clipboard decides about pasting; an empty card accepts it too.
  EXPECT_TRUE(show(Card{}, us, ClipboardContent::Text).commands.pasteEnabled);
  EXPECT_FALSE(show(Card{}, us, ClipboardContent::NoText).commands.pasteEnabled);
}

TEST(CardCommands, CombineItemsPairPurchaseWithLaterSaleAndCarryWithDividend) {
  const Card card =
      makeCard({carryOver(50.0), purchase(10, -100.0), dividend(10, 5.0), sale(2, 30.0),
                dividend(10, -1.0), purchase(1, -10.0), sale(1, 12.0)});
  const std::vector<CombineItem> expected = {
      {1, 3, " 1 with  3"}, {1, 5, " 1 with  5"}, {2, 4, " 2 with  4"},
      {2, 7, " 2 with  7"}, {6, 7, " 6 with  7"},
  };
  EXPECT_EQ(show(card, FixedRegionalSettings::usStyle()).commands.combineItems, expected);
}

TEST(CardCommands, CombineCaptionsOfTwoDigitLines) {
  Card card;
  for (int k = 1; k <= 9; ++k) {
    card.line(k) = makeLine(dividend(1, 1.0));
  }
  card.line(10) = makeLine(purchase(1, -1.0));
  card.line(11) = makeLine(dividend(1, 1.0));
  card.line(12) = makeLine(sale(1, 2.0));
  // Each number keeps its leading blank whatever its width, so two digits make the caption longer
  // instead of using up the blank.
  const std::vector<CombineItem> expected = {{10, 12, " 10 with  12"}};
  EXPECT_EQ(show(card, FixedRegionalSettings::usStyle()).commands.combineItems, expected);
}

TEST(CardCommands, NoCombineItemsForSaleBeforePurchase) {
  // Neither rule finds a pair: the sale comes before the purchase, and the dividend has no
  // carry-over line to go with.
  const Card card = makeCard({sale(2, 30.0), purchase(10, -100.0), dividend(1, 1.0)});
  EXPECT_TRUE(show(card, FixedRegionalSettings::usStyle()).commands.combineItems.empty());
}

} // namespace
} // namespace zarvo
