/*
 * Checks the exchange of a card with the clipboard as text: a title line, then one line of
 * tab-separated fields for each card line. Sub_clipbcopy writes the text, Sub_clipbpaste replaces
 * a card with what it reads, and the outcome tells whether the paste was complete, stopped at an
 * incompatible line or failed. Numbers and dates follow the regional settings, so a text must be
 * read with settings that fit those it was written with. Most paste tests start from a filled
 * card, so anything left over from before shows up.
 */
#include "card/clipboard_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "card/card_fixtures.h"
#include "card/card_totals.h"
#include "core/number_reading.h"
#include "testing/fixed_regional_settings.h"

namespace zarvo {
namespace {

using fixture::carryOver;
using fixture::dividend;
using fixture::LineFields;
using fixture::makeCard;
using fixture::purchase;
using fixture::sale;

// Narrows the amount to 32 bits and returns its bit pattern, so that a difference in the last
// place fails the comparison, and so does -0 against 0.
std::uint32_t bitsOf(double lineTotal) {
  return std::bit_cast<std::uint32_t>(toSingle(lineTotal));
}

// A card as the card window holds it after loading: the title padded to 26 bytes as stored,
// the lines in the card's order and the totals made.
Card storedCard() {
  // Amounts like 120.257 have no exact binary form, so the text must carry enough digits to give
  // the same 32-bit value when read again. The shares come to 5 + 3 - 8 = 0, a complete card.
  Card card = makeCard({carryOver(120.257), purchase(5, -500.125, 1996, 1, 2),
                        dividend(5, 12.5, 1996, 6, 30), dividend(1, -4.999, 1996, 6, 30),
                        purchase(3, -1234.567, 1997, 4, 3), sale(8, 1999.999, 1997, 4, 3)});
  // "Müller & Söhne €" in Windows-1252, padded with blanks.
  card.title = "M\xFCller & S\xF6hne \x80";
  // The 16 characters are filled up with ten blanks, which the copied title line has to keep.
  card.title.resize(kTitleLength, ' ');
  // Any value but 0 will do: it lets the paste tests see that satz is put back to 0.
  card.satz = 14;
  (void)Sub_totals(card);
  return card;
}

// Compares what a line stores. The average is left out because Sub_totals derives it from the
// amount and the number.
void expectSameLine(const CardLine& actual, const CardLine& expected) {
  EXPECT_EQ(actual.kind, expected.kind);
  EXPECT_EQ(actual.number, expected.number);
  EXPECT_EQ(actual.day, expected.day);
  EXPECT_EQ(actual.month, expected.month);
  EXPECT_EQ(actual.year, expected.year);
  // What the file will store, to the bit.
  EXPECT_EQ(bitsOf(actual.lineTotal), bitsOf(expected.lineTotal))
      << actual.lineTotal << " against " << expected.lineTotal;
}

TEST(ClipboardCopy, TextInTwoLocales) {
  struct Case {
    const char* name;
    FixedRegionalSettings settings;
    std::string text;
  };
  const std::string title = "M\u00FCller & S\u00F6hne \u20AC          \r\n";
  // Averages always have three decimals, so 1999.999 / 8 = 249.999875 becomes 250.000, while
  // amounts appear with just the digits they need, as in 12.5. Unlike the card window, the text
  // gives a fee its average too. A carry-over line has three empty fields before its amount.
  const Case cases[] = {
      {"full stop, month first", FixedRegionalSettings::usStyle(),
       title + "Carry-over\t\t\t\t120.257\r\n"
               "Purchase\t5\t1/2/1996\t-100.025\t-500.125\r\n"
               "Dividend/Fee\t5\t6/30/1996\t2.500\t12.5\r\n"
               "Dividend/Fee\t1\t6/30/1996\t-4.999\t-4.999\r\n"
               "Purchase\t3\t4/3/1997\t-411.522\t-1234.567\r\n"
               "Sale\t8\t4/3/1997\t250.000\t1999.999\r\n"},
      {"decimal comma, day first", FixedRegionalSettings::germanStyle(),
       title + "Carry-over\t\t\t\t120,257\r\n"
               "Purchase\t5\t02.01.1996\t-100,025\t-500,125\r\n"
               "Dividend/Fee\t5\t30.06.1996\t2,500\t12,5\r\n"
               "Dividend/Fee\t1\t30.06.1996\t-4,999\t-4,999\r\n"
               "Purchase\t3\t03.04.1997\t-411,522\t-1234,567\r\n"
               "Sale\t8\t03.04.1997\t250,000\t1999,999\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Sub_clipbcopy(storedCard(), c.settings), c.text);
  }
}

TEST(ClipboardCopy, EmptyCardIsTheTitleLineAlone) {
  Card card;
  card.title = "Empty";
  (void)Sub_totals(card);
  // No lines follow, yet the title line still ends in CR LF.
  EXPECT_EQ(Sub_clipbcopy(card, FixedRegionalSettings::usStyle()), "Empty\r\n");
}

TEST(ClipboardExchange, CopyThenPasteGivesTheSameCardAsANewOne) {
  const FixedRegionalSettings locales[] = {FixedRegionalSettings::usStyle(),
                                           FixedRegionalSettings::germanStyle()};
  for (const FixedRegionalSettings& settings : locales) {
    SCOPED_TRACE("decimal separator " + settings.decimalSeparator());
    const Card original = storedCard();
    PortfolioState state;
    state.card = storedCard();
    // The same settings serve both directions; a text written day first would not be read properly
    // with month first.
    const PasteOutcome outcome = Sub_clipbpaste(state, Sub_clipbcopy(original, settings), settings);

    EXPECT_EQ(outcome.end, PasteEnd::Complete);
    EXPECT_TRUE(outcome.notices.empty());
    const Card& pasted = state.card;
    // Equal with all 26 bytes, so the padding blanks survive the round trip.
    EXPECT_EQ(pasted.title, original.title);
    // A pasted card counts as new and unsaved: it loses its place in the file and is marked as
    // changed, even if its content equals the old one.
    EXPECT_EQ(pasted.satz, 0);
    EXPECT_EQ(pasted.changed, 1);
    // Stops here if the counts differ, as comparing line by line would only repeat the same
    // failure.
    ASSERT_EQ(pasted.zend, original.zend);
    for (int i = 1; i <= original.zend; ++i) {
      SCOPED_TRACE("line " + std::to_string(i));
      expectSameLine(pasted.line(i), original.line(i));
    }
    EXPECT_EQ(pasted.sumanz, original.sumanz);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(pasted.cardTotal),
              std::bit_cast<std::uint32_t>(original.cardTotal));
    // Pasting the pasted card's text again changes nothing.
    EXPECT_EQ(Sub_clipbcopy(pasted, settings), Sub_clipbcopy(original, settings));
  }
}

// One paste of a text, and the card it must leave.
struct PasteCase {
  const char* name;
  std::string text;
  PasteEnd end;
  int incompatibleLine; // PartlyPasted only
  std::string title;
  // The lines in the order the card must hold them, which may differ from their order in the text.
  std::vector<LineFields> lines;
};

// Pastes over a filled card and checks outcome, notices and the whole card. A partly pasted card
// keeps the title and the lines before the incompatible one, and must carry one refusal naming
// that line; a complete paste gives no notice.
void expectPaste(const PasteCase& c, const RegionalSettings& settings) {
  SCOPED_TRACE(c.name);
  Card card = storedCard();
  const PasteOutcome outcome = Sub_clipbpaste(card, c.text, settings);
  EXPECT_EQ(outcome.end, c.end);
  if (c.end == PasteEnd::PartlyPasted) {
    EXPECT_EQ(outcome.incompatibleLine, c.incompatibleLine);
    // Must hold before the notice is read by index below.
    ASSERT_EQ(outcome.notices.size(), 1u);
    EXPECT_EQ(outcome.notices[0].kind, PasteNoticeKind::Refusal);
    EXPECT_EQ(outcome.notices[0].text, incompatibilityMessage(c.incompatibleLine));
  } else {
    EXPECT_TRUE(outcome.notices.empty());
  }
  EXPECT_EQ(card.title, c.title);
  EXPECT_EQ(card.satz, 0);
  EXPECT_EQ(card.changed, 1);
  ASSERT_EQ(card.zend, static_cast<int>(c.lines.size()));
  // Goes one place past the 18 lines, so a line written into place 19 or left from the old card
  // fails too.
  for (int i = 1; i <= kMaxLines + 1; ++i) {
    SCOPED_TRACE("line " + std::to_string(i));
    const std::size_t k = static_cast<std::size_t>(i - 1);
    expectSameLine(card.line(i), k < c.lines.size() ? fixture::makeLine(c.lines[k]) : CardLine{});
  }
}

std::string manyPurchases(int count) {
  std::string text = "Many\r\n";
  for (int i = 1; i <= count; ++i) {
    // The line number serves as day of January and as amount, which makes every line distinct. A
    // count above 31 would produce invalid dates.
    text += "Purchase\t1\t1/" + std::to_string(i) + "/1995\t0\t" + std::to_string(-i) + "\r\n";
  }
  return text;
}

// The counterpart of manyPurchases: day and amount must be built the same way in both.
std::vector<LineFields> manyPurchaseLines(int count) {
  std::vector<LineFields> lines;
  for (int i = 1; i <= count; ++i) {
    lines.push_back(purchase(1, -i, 1995, 1, i));
  }
  return lines;
}

// A data line has five fields: kind, number, date, average and amount. An empty or blank kind
// field, or the 18th line, ends the paste as complete, whereas an unknown kind word, a misplaced
// carry-over, an invalid date or a last line without its line end stops it as partly pasted.
TEST(ClipboardPaste, ReadingRules) {
  // Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4, while 0.4 gives 0 and is
  // refused. In the rounding case the purchases add up to 2 + 4 + 8 + 32767 = 32781 shares; the
  // sale of 32767 brings them down to 14, without which the count would overflow and the paste
  // would fail. Lines are sorted by date, and within one day purchases come before dividends and
  // those before sales.
  const PasteCase cases[] = {
      {"signs: a purchase is a payment, a sale a receipt, a dividend or fee as written",
       "Signs\r\n"
       "Purchase\t10\t3/1/1995\t-100\t1000\r\n"
       "Dividend/Fee\t10\t3/2/1995\t0\t-5.5\r\n"
       "Sale\t4\t3/3/1995\t0\t-480.25\r\n",
       PasteEnd::Complete,
       0,
       "Signs",
       {purchase(10, -1000, 1995, 3, 1), dividend(10, -5.5, 1995, 3, 2),
        sale(4, 480.25, 1995, 3, 3)}},
      {"the average column is not read",
       "Avg\r\nPurchase\t10\t3/1/1995\t-999999.999\t-1000\r\nSale\t10\t3/2/1995\tabc\t1100\r\n",
       PasteEnd::Complete,
       0,
       "Avg",
       {purchase(10, -1000, 1995, 3, 1), sale(10, 1100, 1995, 3, 2)}},
      {"a carry-over line's number and date are anything and are not kept",
       "Carry\r\nCarry-over\t17\tnot a date\t\t-80.5\r\nPurchase\t2\t3/1/1995\t\t-10\r\n",
       PasteEnd::Complete,
       0,
       "Carry",
       {carryOver(-80.5), purchase(2, -10, 1995, 3, 1)}},
      {"numbers round to the nearest, halves to the even neighbour, signs dropped",
       "Round\r\n"
       "Purchase\t2.5\t3/1/1995\t\t-1\r\n"
       "Purchase\t3.5\t3/2/1995\t\t-1\r\n"
       "Purchase\t-7.6\t3/3/1995\t\t-1\r\n"
       "Purchase\t32767.4\t3/4/1995\t\t-1\r\n"
       "Sale\t32767\t3/5/1995\t\t1\r\n",
       PasteEnd::Complete,
       0,
       "Round",
       {purchase(2, -1, 1995, 3, 1), purchase(4, -1, 1995, 3, 2), purchase(8, -1, 1995, 3, 3),
        purchase(32767, -1, 1995, 3, 4), sale(32767, 1, 1995, 3, 5)}},
      {"lines come out in the card's order",
       "Order\r\n"
       "Sale\t1\t5/1/1996\t\t110\r\n"
       "Dividend/Fee\t1\t5/1/1996\t\t2\r\n"
       "Purchase\t1\t5/1/1996\t\t-100\r\n"
       "Purchase\t1\t1/1/1996\t\t-90\r\n"
       "Dividend/Fee\t1\t7/1/1996\t\t3\r\n"
       "Sale\t1\t7/1/1996\t\t120\r\n"
       "Purchase\t1\t7/1/1996\t\t-95\r\n",
       PasteEnd::Complete,
       0,
       "Order",
       {purchase(1, -90, 1996, 1, 1), purchase(1, -100, 1996, 5, 1), dividend(1, 2, 1996, 5, 1),
        sale(1, 110, 1996, 5, 1), purchase(1, -95, 1996, 7, 1), dividend(1, 3, 1996, 7, 1),
        sale(1, 120, 1996, 7, 1)}},
      {"text ending after the title line",
       "Only a title\r\n",
       PasteEnd::Complete,
       0,
       "Only a title",
       {}},
      {"an empty kind field ends the data",
       "Rows\r\nPurchase\t1\t3/1/1995\t\t-1\r\n\t\t\t\t\r\nSale\t1\t3/2/1995\t\t1\r\n",
       PasteEnd::Complete,
       0,
       "Rows",
       {purchase(1, -1, 1995, 3, 1)}},
      {"a kind field of one blank ends the data",
       "Rows\r\nPurchase\t1\t3/1/1995\t\t-1\r\n \t\t\t\t\r\n",
       PasteEnd::Complete,
       0,
       "Rows",
       {purchase(1, -1, 1995, 3, 1)}},
      {"more than 18 lines: the rest is ignored", manyPurchases(20), PasteEnd::Complete, 0, "Many",
       manyPurchaseLines(18)},
      {"a kind word in lower case",
       "Kinds\r\nSale\t1\t3/1/1995\t\t1\r\npurchase\t1\t3/2/1995\t\t-1\r\n",
       PasteEnd::PartlyPasted,
       2,
       "Kinds",
       {sale(1, 1, 1995, 3, 1)}},
      {"carry-over only as the first line",
       "Kinds\r\nPurchase\t1\t3/1/1995\t\t-1\r\nCarry-over\t\t\t\t5\r\n",
       PasteEnd::PartlyPasted,
       2,
       "Kinds",
       {purchase(1, -1, 1995, 3, 1)}},
      {"an invalid date on a sale line",
       "Dates\r\nPurchase\t1\t3/1/1995\t\t-1\r\nSale\t1\t2/30/1995\t\t1\r\n",
       PasteEnd::PartlyPasted,
       2,
       "Dates",
       {purchase(1, -1, 1995, 3, 1)}},
      {"a share number of 0",
       "Zero\r\nPurchase\t0.4\t3/1/1995\t\t-1\r\n",
       PasteEnd::PartlyPasted,
       1,
       "Zero",
       {}},
      {"no line feed at all: the title is cut to 26 characters",
       "A title that runs on beyond twenty-six characters",
       PasteEnd::PartlyPasted,
       0,
       "A title that runs on beyon",
       {}},
      {"the last line without its CR LF",
       "End\r\nPurchase\t1\t3/1/1995\t\t-1\r\nSale\t1\t3/2/1995\t\t1",
       PasteEnd::PartlyPasted,
       2,
       "End",
       {purchase(1, -1, 1995, 3, 1)}},
      {"lines ending in LF alone keep their last letter and digit",
       "Alpha Steel\nPurchase\t10\t3/15/1995\t-100.05\t-1000.5\nSale\t10\t3/16/1995\t\t1234\n",
       PasteEnd::Complete,
       0,
       "Alpha Steel",
       {purchase(10, -1000.5, 1995, 3, 15), sale(10, 1234, 1995, 3, 16)}},
      {"a spreadsheet's title row with empty cells",
       "Sheet\t\t\t\t\nCarry-over\t\t\t\t7\n",
       PasteEnd::Complete,
       0,
       "Sheet",
       {carryOver(7)}},
  };
  const FixedRegionalSettings us = FixedRegionalSettings::usStyle();
  for (const PasteCase& c : cases) {
    expectPaste(c, us);
  }
}

TEST(ClipboardPaste, DecimalCommaLocaleReadsBothSeparators) {
  const PasteCase cases[] = {
      {"decimal comma and full stop",
       "Komma\r\nPurchase\t10\t15.03.1995\t-100,050\t-1000,5\r\nSale\t2,5\t16.03.1995\t\t480."
       "25\r\n",
       PasteEnd::Complete,
       0,
       "Komma",
       {purchase(10, -1000.5, 1995, 3, 15), sale(2, 480.25, 1995, 3, 16)}},
      {"a date in another locale's order",
       "Datum\r\nPurchase\t1\t3/15/1995\t\t-1\r\n",
       PasteEnd::PartlyPasted,
       1,
       "Datum",
       {}},
  };
  const FixedRegionalSettings german = FixedRegionalSettings::germanStyle();
  for (const PasteCase& c : cases) {
    expectPaste(c, german);
  }
}

TEST(ClipboardPaste, TitleCharactersTheFileCannotStore) {
  struct Case {
    const char* name;
    std::string text;
    std::string title; // Windows-1252 bytes
  };
  // Where titleFromTyped refuses a character without a Windows-1252 byte, the paste puts one
  // question mark in its place, also for an emoji of four UTF-8 bytes. Each stray byte counts as
  // one character, so 30 of them are cut to 26 marks. The cut counts characters: 26 letters of two
  // bytes each all stay, and XYZ falls away.
  const Case cases[] = {
      {"Windows-1252 letters", "\u00C4pfel \u20AC \u0160koda\r\n", "\xC4pfel \x80 \x8Akoda"},
      {"no byte for Greek or emoji", "\u03A9mega \U0001F600 AG\r\n", "?mega ? AG"},
      {"malformed UTF-8", "Bad \xC3 byte\r\n", "Bad ? byte"},
      {"26 characters, not 26 bytes", std::string(30, '\xC3') + "\r\n", std::string(26, '?')},
      {"cut after 26 characters of two bytes each",
       "\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9"
       "\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9XYZ\r\n",
       std::string(26, '\xE9')},
      // The save refuses this title; the paste keeps it so the user can edit it first.
      {"starting with the character of code 255", "\u00FFber\r\n",
       "\xFF"
       "ber"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Card card;
    const PasteOutcome outcome = Sub_clipbpaste(card, c.text, FixedRegionalSettings::usStyle());
    EXPECT_EQ(outcome.end, PasteEnd::Complete);
    EXPECT_EQ(card.title, c.title);
  }
}

TEST(ClipboardPaste, FigureTheCardCannotHoldClearsTheCard) {
  struct Case {
    const char* name;
    std::string text;
  };
  // The held shares 20000 + 20000 = 40000 exceed 32767, and 3e38 + 3e38 = 6e38 exceeds the largest
  // 32-bit float, about 3.4e38, though each line alone would fit. 32767.5 goes to the even 32768,
  // one too many. The number on a carry-over line is not kept, but it must still fit the count.
  const Case cases[] = {
      {"a share number beyond 32767", "Big\r\nPurchase\t40000\t3/1/1995\t\t-1\r\n"},
      {"32767.5 rounds beyond the count", "Big\r\nPurchase\t32767.5\t3/1/1995\t\t-1\r\n"},
      {"also on the carry-over line", "Big\r\nCarry-over\t99999\t\t\t5\r\n"},
      {"an amount beyond the 32-bit float", "Big\r\nSale\t1\t3/1/1995\t\t1e39\r\n"},
      {"shares held beyond the 16-bit count",
       "Big\r\nPurchase\t20000\t3/1/1995\t\t-1\r\nPurchase\t20000\t3/2/1995\t\t-1\r\n"},
      {"a sum beyond the 32-bit float",
       "Big\r\nSale\t1\t3/1/1995\t\t3e38\r\nSale\t1\t3/2/1995\t\t3e38\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PortfolioState state;
    // The card starts filled and marked as changed, so that the values checked below can only come
    // from clearing it.
    state.card = storedCard();
    state.card.changed = 1;
    const PasteOutcome outcome = Sub_clipbpaste(state, c.text, FixedRegionalSettings::usStyle());
    EXPECT_EQ(outcome.end, PasteEnd::Failed);
    EXPECT_EQ(outcome.failure, (Error{kErrorOverflow, "Overflow"}));
    ASSERT_EQ(outcome.notices.size(), 1u);
    EXPECT_EQ(outcome.notices[0].kind, PasteNoticeKind::ErrorReport);
    EXPECT_EQ(outcome.notices[0].text, "Sub_clipbpaste:  Error 1006,  'Overflow'");
    // Unlike a partly pasted card, nothing read before the failure is kept, not even the title,
    // and the card does not count as changed.
    EXPECT_EQ(state.card.title, "");
    EXPECT_EQ(state.card.satz, 0);
    EXPECT_EQ(state.card.changed, 0);
    EXPECT_EQ(state.card.zend, 0);
    EXPECT_EQ(state.card.sumanz, 0);
    EXPECT_FALSE(state.card.line(1).used());
  }
}

TEST(ClipboardPaste, IncompatibilityMessageNamesTheLineInStrForm) {
  EXPECT_EQ(incompatibilityMessage(0),
            "Not all clipboard data is pasted, due to an incompatibility with the Zarvo-format "
            "in line 0.");
  EXPECT_EQ(incompatibilityMessage(12),
            "Not all clipboard data is pasted, due to an incompatibility with the Zarvo-format "
            "in line 12.");
}

TEST(ClipboardClear, LeavesANewEmptyCard) {
  Card card = storedCard();
  card.changed = 1;
  // The stored card has no yield, so these two fields are set here to make their return to 0
  // visible.
  card.yieldPa = 12.5f;
  card.saleDay = -1;
  Sub_clearcard(card);
  EXPECT_EQ(card.title, "");
  EXPECT_EQ(card.satz, 0);
  EXPECT_EQ(card.changed, 0);
  EXPECT_EQ(card.zend, 0);
  EXPECT_EQ(card.yieldPa, 0.0f);
  EXPECT_EQ(card.saleDay, 0);
  EXPECT_EQ(card.cardTotal, 0.0f);
  EXPECT_EQ(card.sumanz, 0);
  for (int i = 1; i <= kMaxLines; ++i) {
    // A line count of 0 is not enough: Sub_totals counts the places anew, so a line left in place
    // would come back.
    EXPECT_FALSE(card.line(i).used()) << "line " << i;
    EXPECT_EQ(card.line(i).lineTotal, 0.0) << "line " << i;
  }
}

} // namespace
} // namespace zarvo
