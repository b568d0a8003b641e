/*
 * Exercises the editing of a card's lines: adding, changing, deleting, combining, swapping and
 * sorting them. Most tests place lines on a card, run Sub_totals or Sub_countlines so that zend
 * and the sums fit those lines, and then give a command. Typed input runs through a LineInput that
 * asks for kind, number, date and amount in that order, skips number and date for a carry-over
 * line, and ends as Stored or Cancelled. The tests then read the same card back, where a stored
 * line is already sorted and totalled. The fixture fixes today's date and the regional style, so
 * proposals and typed dates mean the same on any machine.
 */
#include "card/line_editing.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "card/card_fixtures.h"
#include "card/card_totals.h"
#include "core/clock.h"
#include "core/value_format.h"
#include "testing/fixed_regional_settings.h"

namespace zarvo {
namespace {

using fixture::carryOver;
using fixture::dividend;
using fixture::LineFields;
using fixture::makeCard;
using fixture::purchase;
using fixture::sale;

// Gives the place of a kind among lines of one date; a lower rank comes first. Only the order of
// the results matters, since expectLineRules compares them with each other. The return after the
// switch covers a value that matches no case and ranks it last, like None.
int kindRank(LineKind kind) {
  switch (kind) {
  case LineKind::CarryOver:
    return 0;
  case LineKind::Purchase:
    return 1;
  case LineKind::DividendFee:
    return 2;
  case LineKind::Sale:
    return 3;
  case LineKind::None:
    return 4;
  }
  return 4;
}

// The rules every line command keeps: no gaps, zend counted, the carry-over line first and
// undated, the others by date and within a date purchase, dividend/fee, sale.
void expectLineRules(const Card& card, const RegionalSettings& settings) {
  // Counts the used places up to the first gap. The scan may go one place past kMaxLines, so a
  // line pushed into that extra place raises the count to kMaxLines + 1 and fails the check below
  // instead of going unnoticed.
  int used = 0;
  while (used < kMaxLines + 1 && card.line(used + 1).used()) {
    ++used;
  }
  EXPECT_LE(used, kMaxLines);
  EXPECT_EQ(card.zend, used);
  // Any used place found here lies behind a gap, because the count stopped at the first unused
  // one. This is what proves that the lines are contiguous.
  for (int k = used + 1; k <= kMaxLines + 1; ++k) {
    EXPECT_FALSE(card.line(k).used()) << "place " << k;
  }
  const bool hasCarryOver = card.line(1).kind == LineKind::CarryOver;
  if (hasCarryOver) {
    const CardLine& carry = card.line(1);
    EXPECT_EQ(carry.number, 0);
    EXPECT_EQ(carry.day + carry.month + carry.year, 0);
  }
  // Compares neighbours only, which is enough because order carries over from pair to pair. An
  // undated carry-over line is left out of the date comparison, and the loop stops before the last
  // used line, which has no successor.
  for (int k = hasCarryOver ? 2 : 1; k < used; ++k) {
    const CardLine& line = card.line(k);
    const CardLine& next = card.line(k + 1);
    EXPECT_NE(next.kind, LineKind::CarryOver) << "line " << k + 1;
    const auto date = MakeDate(line.day, line.month, line.year, settings);
    const auto nextDate = MakeDate(next.day, next.month, next.year, settings);
    EXPECT_LE(date, nextDate) << "lines " << k << " and " << k + 1;
    if (date == nextDate) {
      EXPECT_LE(kindRank(line.kind), kindRank(next.kind)) << "lines " << k << " and " << k + 1;
    }
  }
}

// Reads only up to zend, so a wrong zend shows up as a list that is too short or too long.
std::vector<LineKind> kindsOf(const Card& card) {
  std::vector<LineKind> kinds;
  for (int k = 1; k <= card.zend; ++k) {
    kinds.push_back(card.line(k).kind);
  }
  return kinds;
}

// The tests give lines distinct totals where they need to tell them apart, so this list shows
// order and amounts at once. The values are compared as exact doubles.
std::vector<double> totalsOf(const Card& card) {
  std::vector<double> totals;
  for (int k = 1; k <= card.zend; ++k) {
    totals.push_back(card.line(k).lineTotal);
  }
  return totals;
}

// Works on its own copy, so the card passed in keeps its old sums and the caller must use the
// returned one.
Card totalled(Card card) {
  Sub_totals(card);
  return card;
}

// A card that shows a hypothetical sale, so that clearing it can be seen.
Card withSaleShown(Card card) {
  card.saleDay = 1;
  card.saleMonth = 6;
  card.saleYear = 2000;
  // 12.5 and 7.25 are exact in binary, so a test can compare the float with == to see that it was
  // left alone.
  card.salePrice = 12.5f;
  card.yieldPa = 7.25f;
  return card;
}

class LineEditing : public ::testing::Test {
protected:
  FixedRegionalSettings us = FixedRegionalSettings::usStyle();
  // Today is May 10, 2024 for the whole fixture. It is the date proposed for new lines,
  // "5/10/2024" in the US style, and the day against which a last line dated 2030 counts as later
  // than today.
  FixedClock clock{*Date::fromYmd(2024, 5, 10)};

  // Types the answers one after the other and gives the state after the last.
  static InputState type(LineInput& input, std::initializer_list<std::string_view> answers) {
    // Starting from the current state makes an empty list of answers return that state. The loop
    // does not stop when the conversation ends; answers after the end leave the state as it is.
    InputState state = input.state();
    for (const std::string_view answer : answers) {
      state = input.answer(answer);
    }
    return state;
  }

  // Adds a line through the whole conversation.
  InputState addTyped(Card& card, std::initializer_list<std::string_view> answers) {
    std::optional<LineInput> input = addLine(card, us, clock);
    // An empty result means that no line can be added, as on a full card. The failure is recorded
    // here without ending the test, so the next line must avoid using the empty optional;
    // Cancelled then also fails a caller that expects Stored.
    EXPECT_TRUE(input.has_value());
    return input ? type(*input, answers) : InputState::Cancelled;
  }
};

// Each stored line is sorted in at once, so the later entries move ahead of the earlier ones: the
// sale takes place 2, the dividend pushes it to 3, and the purchase pushes both back by one. The
// shares held come to 5 - 3 + 2 = 4, as the dividend's 5 do not count.
TEST_F(LineEditing, SameDateLinesEnteredInReverseOrderEndPurchaseFirst) {
  Card card = totalled(makeCard({purchase(5, -500.0, 1995, 1, 1)}));
  EXPECT_EQ(addTyped(card, {"s", "3", "6/1/1995", "330"}), InputState::Stored);
  EXPECT_EQ(addTyped(card, {"d", "5", "6/1/1995", "12.5"}), InputState::Stored);
  EXPECT_EQ(addTyped(card, {"p", "2", "6/1/1995", "210"}), InputState::Stored);

  EXPECT_EQ(kindsOf(card), (std::vector<LineKind>{LineKind::Purchase, LineKind::Purchase,
                                                  LineKind::DividendFee, LineKind::Sale}));
  EXPECT_EQ(totalsOf(card), (std::vector<double>{-500.0, -210.0, 12.5, 330.0}));
  EXPECT_EQ(card.sumanz, 4);
  expectLineRules(card, us);
}

TEST_F(LineEditing, SortOrdersCarryOverDatesAndKinds) {
  struct Case {
    const char* name;
    std::vector<LineFields> lines;
    std::vector<double> expectedTotals; // the amounts identify the lines
  };
  const Case cases[] = {
      {"carry-over entered last moves to the top",
       {purchase(1, -1.0, 1995, 1, 1), sale(1, 2.0, 1996, 1, 1), carryOver(3.0)},
       {3.0, -1.0, 2.0}},
      {"dates ascending across years and months",
       {sale(1, 1.0, 1999, 3, 1), purchase(1, -2.0, 1995, 12, 31), dividend(1, 3.0, 1999, 2, 28)},
       {-2.0, 3.0, 1.0}},
      {"within a date: purchase, dividend/fee, sale",
       {sale(1, 1.0, 1995, 6, 1), dividend(1, -2.0, 1995, 6, 1), purchase(1, -3.0, 1995, 6, 1),
        dividend(1, 4.0, 1995, 5, 1)},
       {4.0, -3.0, -2.0, 1.0}},
      {"a sale before a dividend of its date",
       {purchase(1, -1.0, 1995, 1, 1), sale(1, 1.0, 1995, 6, 1), dividend(1, 2.0, 1995, 6, 1)},
       {-1.0, 2.0, 1.0}},
      // The exchange sort does not keep the entry order of equal lines; files written by the
      // program have always had this order, so it stays.
      {"equal dates and kinds in the order the exchange sort leaves",
       {purchase(1, -1.0, 1996, 1, 1), purchase(1, -2.0, 1996, 1, 1),
        purchase(1, -3.0, 1995, 1, 1)},
       {-3.0, -2.0, -1.0}},
      {"a line without a date (damaged file) goes before the dated ones",
       {purchase(1, -1.0, 1995, 1, 1), purchase(1, -2.0, 1995, 2, 30)},
       {-2.0, -1.0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Card card;
    int place = 1;
    for (const LineFields& fields : c.lines) {
      card.line(place++) = fixture::makeLine(fields);
    }
    // The lines were written straight into their places, so zend has to be counted before the sort
    // and before totalsOf can read the card.
    Sub_countlines(card);
    Sub_sortlines(card, us);
    EXPECT_EQ(totalsOf(card), c.expectedTotals);
  }
}

// The leading number of the answer is read and the text after it ignored, so " 7 shares" gives 7.
// Fractions are cut off, 12.9 to 12, but the range counts before the cut: 32767.5 is refused
// although it would become 32767. 0.9 is refused too, as no whole share is left, and 1e999 is
// beyond even a double.
TEST_F(LineEditing, NumberAnswers) {
  struct Case {
    const char* answer;
    bool accepted;
    int number;
  };
  const Case cases[] = {
      {"12.9", true, 12},  {"-5", false, 0},       {"abc", false, 0},
      {"40000", false, 0}, {"32767", true, 32767}, {"32767.5", false, 0},
      {"0.9", false, 0},   {" 7 shares", true, 7}, {"1e999", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    Card card;
    std::optional<LineInput> input = addLine(card, us, clock);
    ASSERT_TRUE(input);
    ASSERT_EQ(input->answer("p"), InputState::Asking);
    // Kept as a copy, because the question must be compared with itself after the next answer has
    // been handled.
    const LineQuestion asked = input->question();
    ASSERT_EQ(asked.field, LineField::Number);

    EXPECT_EQ(input->answer(c.answer), InputState::Asking);
    if (c.accepted) {
      EXPECT_EQ(input->question().field, LineField::Date);
      EXPECT_EQ(input->enteredCells().lblAn, std::to_string(c.number));
      // The card gets the number only with the stored line, so the conversation is finished with a
      // valid date and amount before the line is read.
      ASSERT_EQ(type(*input, {"1/2/1995", "100"}), InputState::Stored);
      EXPECT_EQ(card.line(1).number, c.number);
    } else {
      // Asked again, with the same proposal in the same place.
      EXPECT_EQ(input->question(), asked);
      EXPECT_FALSE(input->enteredCells().lblAn);
    }
  }
}

// Amounts are rounded to three decimals: 12.3456 becomes 12.346 and 25.0004 becomes 25. The kind
// then decides the sign: a purchase is stored negative and a sale positive whatever was typed,
// while a dividend/fee and a carry-over keep the typed sign. Text without a number counts as 0
// here, whereas the number question would ask again.
TEST_F(LineEditing, AmountRoundingAndSigns) {
  struct Case {
    const char* kind;
    const char* amount;
    double stored;
  };
  const Case cases[] = {
      {"p", "12.3456", -12.346}, {"p", "1000", -1000.0},   {"p", "-1000", -1000.0},
      {"s", "-480", 480.0},      {"s", "12.3455", 12.346}, {"d", "-5", -5.0},
      {"d", "25.0004", 25.0},    {"c", "-80", -80.0},      {"p", "abc", 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + " " + c.amount);
    Card card;
    std::optional<LineInput> input = addLine(card, us, clock);
    ASSERT_TRUE(input);
    // A carry-over line is complete after kind and amount. With the longer list, "4" would be
    // taken as its amount and the remaining answers ignored.
    const bool carry = std::string_view(c.kind) == "c";
    const InputState state = carry ? type(*input, {c.kind, c.amount})
                                   : type(*input, {c.kind, "4", "3/1/1995", c.amount});
    ASSERT_EQ(state, InputState::Stored);
    EXPECT_EQ(card.line(1).lineTotal, c.stored);
  }
}

TEST_F(LineEditing, AmountTooLargeForTheFileIsAskedAgain) {
  Card card;
  std::optional<LineInput> input = addLine(card, us, clock);
  ASSERT_TRUE(input);
  // The largest 4-byte float is about 3.4028e38, so 1e39 does not fit and 3.4e38 just does. Only
  // the amount is asked again; the kind, number and date already given stay valid.
  ASSERT_EQ(type(*input, {"d", "1", "1/1/1995", "1e39"}), InputState::Asking);
  EXPECT_EQ(input->question().field, LineField::Amount);
  EXPECT_EQ(input->answer("3.4e38"), InputState::Stored);
}

TEST_F(LineEditing, LocaleDecimalCommaInAmountProposalAndAnswer) {
  const FixedRegionalSettings german = FixedRegionalSettings::germanStyle();
  Card card = totalled(makeCard({dividend(4, 12.5, 1995, 3, 1)}));
  std::optional<LineInput> input = editLine(card, 1, german, clock);
  ASSERT_TRUE(input);
  // The German style puts the day first, so this is March 1, the date the line already has. The
  // line's total of 12.5 is then proposed with a decimal comma, and the answer is read with the
  // same style.
  ASSERT_EQ(type(*input, {"d", " 4", "01.03.1995"}), InputState::Asking);
  EXPECT_EQ(input->question().defaultText, "12,5");
  EXPECT_EQ(input->answer("7,25"), InputState::Stored);
  EXPECT_EQ(card.line(1).lineTotal, 7.25);
}

TEST_F(LineEditing, KindAnswers) {
  struct Case {
    const char* name;
    std::vector<LineFields> lines;
    int line; // the line entered; zend + 1 for a new one
    const char* answer;
    bool accepted;
  };
  const Case cases[] = {
      {"upper case is taken as lower case", {}, 1, "P", true},
      {"unknown letter", {}, 1, "x", false},
      {"a word is no letter", {}, 1, "purchase", false},
      {"the prompt itself", {}, 1, "(p/s/d/c/ESC)", false},
      {"c on a new line of a card without carry-over", {purchase(1, -1.0)}, 2, "c", true},
      {"c on a new line of a card with carry-over", {carryOver(5.0)}, 2, "C", false},
      {"c on line 1 that is the carry-over line", {carryOver(5.0)}, 1, "c", true},
      {"c on another line of a card with carry-over",
       {carryOver(5.0), purchase(1, -1.0)},
       2,
       "c",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Card card;
    int place = 1;
    for (const LineFields& fields : c.lines) {
      card.line(place++) = fixture::makeLine(fields);
    }
    // Brings zend and the sums up to date for the lines placed by hand. Sub_lineinput needs them
    // to tell an existing line from the next free place.
    Sub_totals(card);
    std::optional<LineInput> input = Sub_lineinput(card, c.line, us, clock);
    ASSERT_TRUE(input);
    EXPECT_EQ(input->answer(c.answer), InputState::Asking);
    EXPECT_EQ(input->question().field == LineField::Kind, !c.accepted);
    EXPECT_EQ(input->enteredCells().lblVg.has_value(), c.accepted);
  }
}

TEST_F(LineEditing, CarryOverSkipsNumberAndDateAndIsSortedFirst) {
  Card card = totalled(makeCard({purchase(10, -1000.0, 1995, 1, 1), sale(4, 480.0)}));
  std::optional<LineInput> input = editLine(card, 2, us, clock);
  ASSERT_TRUE(input);
  ASSERT_EQ(input->answer("c"), InputState::Asking);
  EXPECT_EQ(input->enteredCells().lblVg, "Carry-over");
  EXPECT_EQ(input->question().field, LineField::Amount);
  // The proposal still comes from the sale being edited, although its kind has already been
  // changed.
  EXPECT_EQ(input->question().defaultText, "480");
  ASSERT_EQ(input->answer("80"), InputState::Stored);

  EXPECT_EQ(kindsOf(card), (std::vector<LineKind>{LineKind::CarryOver, LineKind::Purchase}));
  EXPECT_EQ(card.line(1).lineTotal, 80.0);
  // The sale's 4 shares no longer count once it is a carry-over line, so the shares held rise from
  // 10 - 4 = 6 to 10.
  EXPECT_EQ(card.sumanz, 10);
  expectLineRules(card, us);
}

TEST_F(LineEditing, QuestionsOfANewLine) {
  Card card = totalled(makeCard({carryOver(5.0), purchase(10, -1000.0, 1995, 1, 1)}));
  std::optional<LineInput> input = addLine(card, us, clock);
  ASSERT_TRUE(input);
  EXPECT_EQ(input->line(), 3);

  // The kind prompt leaves out "c" because this card already has a carry-over line. The number
  // proposed is the shares held, 10, with a blank in front. The amount of a new line has no
  // proposal.
  const LineQuestion expected[] = {
      {LineField::Kind, 3, 960, 1080, "(p/s/d/ESC)"},
      {LineField::Number, 3, 2280, 1080, " 10"},
      {LineField::Date, 3, 3600, 1080, "5/10/2024"},
      {LineField::Amount, 3, 7440, 1080, ""},
  };
  const char* answers[] = {"s", "4", "6/1/1995", "480"};
  // Each question is compared before it is answered, since the answer replaces it. The fourth
  // answer stores the line, so the loop must not ask for a question after it.
  for (std::size_t k = 0; k < std::size(expected); ++k) {
    SCOPED_TRACE(answers[k]);
    EXPECT_EQ(input->question(), expected[k]);
    input->answer(answers[k]);
  }
  EXPECT_EQ(input->state(), InputState::Stored);
}

TEST_F(LineEditing, QuestionsOfAnExistingLine) {
  Card card = totalled(makeCard({purchase(10, -1000.5, 1995, 1, 15), sale(4, 480.0)}));
  std::optional<LineInput> input = editLine(card, 1, us, clock);
  ASSERT_TRUE(input);

  // An existing line proposes its own values instead of the shares held and today's date. The
  // purchase amount is shown with its minus sign, and typing it back must not turn the sign round.
  const LineQuestion expected[] = {
      {LineField::Kind, 1, 960, 600, "p"},
      {LineField::Number, 1, 2280, 600, " 10"},
      {LineField::Date, 1, 3600, 600, "1/15/1995"},
      {LineField::Amount, 1, 7440, 600, "-1000.5"},
  };
  for (const LineQuestion& question : expected) {
    SCOPED_TRACE(question.defaultText);
    EXPECT_EQ(input->question(), question);
    // Enter on each proposal keeps the line as it was.
    input->answer(question.defaultText);
  }
  ASSERT_EQ(input->state(), InputState::Stored);
  EXPECT_EQ(card.line(1).lineTotal, -1000.5);
  EXPECT_EQ(card.line(1).number, 10);
  EXPECT_EQ(card.line(1).day, 15);
}

TEST_F(LineEditing, ProposalsDependOnTheCard) {
  struct Case {
    const char* name;
    std::vector<LineFields> lines;
    int line;
    const char* kind;
    const char* number; // nullptr: the carry-over kind skips number and date
    const char* numberDefault;
    const char* dateDefault;
  };
  const Case cases[] = {
      {"no shares held: no number proposed", {}, 1, "p", "1", "", "5/10/2024"},
      {"sold out: no number proposed",
       {purchase(3, -3.0), sale(3, 4.0)},
       3,
       "s",
       "1",
       "",
       "5/10/2024"},
      {"more sold than bought: no number proposed",
       {purchase(3, -3.0), sale(5, 4.0)},
       3,
       "p",
       "1",
       "",
       "5/10/2024"},
      {"last line later than today: no date proposed",
       {purchase(3, -3.0, 2030, 1, 1)},
       2,
       "s",
       "1",
       " 3",
       ""},
      {"a carry-over line made a purchase: no number, no date",
       {carryOver(5.0)},
       1,
       "p",
       "1",
       "",
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Card card;
    int place = 1;
    for (const LineFields& fields : c.lines) {
      card.line(place++) = fixture::makeLine(fields);
    }
    // The number proposal depends on these sums: 3 - 3 = 0 and 3 - 5 = -2 shares give no proposal,
    // while 3 shares held give " 3". An existing line proposes its own data instead, and a former
    // carry-over line has neither number nor date to offer.
    Sub_totals(card);
    std::optional<LineInput> input = Sub_lineinput(card, c.line, us, clock);
    ASSERT_TRUE(input);
    input->answer(c.kind);
    EXPECT_EQ(input->question().defaultText, c.numberDefault);
    input->answer(c.number);
    EXPECT_EQ(input->question().defaultText, c.dateDefault);
  }
}

TEST_F(LineEditing, EscMidLineRestoresTheLine) {
  const Card before = withSaleShown(totalled(makeCard(
      {purchase(10, -1000.0, 1995, 1, 1), dividend(10, 20.0, 1995, 3, 1), sale(4, 480.0)})));
  const std::vector<std::vector<std::string_view>> typedBeforeEsc = {
      {}, {"s"}, {"c"}, {"s", "3"}, {"p", "7", "1/1/2001"}};
  for (const auto& typed : typedBeforeEsc) {
    SCOPED_TRACE(typed.size());
    // Every round starts from a fresh copy, so one cancelled input cannot hide damage done by
    // another. The rounds leave the conversation at different questions, up to the amount.
    Card card = before;
    std::optional<LineInput> input = editLine(card, 2, us, clock);
    ASSERT_TRUE(input);
    for (const std::string_view answer : typed) {
      ASSERT_EQ(input->answer(answer), InputState::Asking);
    }
    EXPECT_EQ(input->answer("ESC"), InputState::Cancelled);

    EXPECT_EQ(totalsOf(card), totalsOf(before));
    EXPECT_EQ(kindsOf(card), kindsOf(before));
    EXPECT_EQ(card.line(2).number, 10);
    EXPECT_EQ(card.line(2).month, 3);
    // Cancelling must not count as a change, and the sale shown must survive, since both are
    // touched only by a stored line.
    EXPECT_EQ(card.changed, 0);
    EXPECT_EQ(card.saleDay, 1);
    EXPECT_EQ(card.yieldPa, 7.25f);
    // Answers after the end are ignored.
    EXPECT_EQ(input->answer("p"), InputState::Cancelled);
  }
}

TEST_F(LineEditing, EscOnANewLineLeavesNoLine) {
  Card card = totalled(makeCard({purchase(10, -1000.0)}));
  std::optional<LineInput> input = addLine(card, us, clock);
  ASSERT_TRUE(input);
  ASSERT_EQ(type(*input, {"s", "4", "6/1/1995"}), InputState::Asking);
  // Ends the input without typing ESC. The sale of 4 never reaches the sums, so 10 shares remain,
  // not 6.
  EXPECT_EQ(input->cancel(), InputState::Cancelled);
  EXPECT_EQ(card.zend, 1);
  EXPECT_FALSE(card.line(2).used());
  EXPECT_EQ(card.sumanz, 10);
}

TEST_F(LineEditing, EmptyAnswerIsNoAnswer) {
  Card card;
  std::optional<LineInput> input = addLine(card, us, clock);
  ASSERT_TRUE(input);
  const LineQuestion asked = input->question();
  EXPECT_EQ(input->answer(""), InputState::Asking);
  EXPECT_EQ(input->question(), asked);
  EXPECT_FALSE(input->enteredCells().lblVg);
}

TEST_F(LineEditing, StoredLineMarksTheCardAndClearsTheSale) {
  Card card = withSaleShown(totalled(makeCard({purchase(10, -1000.0)})));
  ASSERT_EQ(addTyped(card, {"s", "4", "6/1/1995", "480"}), InputState::Stored);
  EXPECT_EQ(card.changed, 1);
  EXPECT_EQ(card.saleDay, 0);
  EXPECT_EQ(card.saleMonth, 0);
  EXPECT_EQ(card.saleYear, 0);
  EXPECT_EQ(card.yieldPa, 0.0f);
  // The totals are made again at the end of the input.
  EXPECT_EQ(card.sumanz, 6);
  EXPECT_EQ(card.sumSales, 480.0f);
  // The average is the line total per share, 480 / 4 = 120.
  EXPECT_EQ(card.line(2).average, 120.0);
}

TEST_F(LineEditing, EighteenLinesAtMost) {
  Card card;
  // Leaves exactly one place free, with dates that all lie in January.
  for (int k = 1; k <= kMaxLines - 1; ++k) {
    card.line(k) = fixture::makeLine(purchase(1, -1.0, 1995, 1, k));
  }
  Sub_totals(card);
  // Only an existing line or the next free place can be entered; 19 lies beyond both, and places
  // are numbered from 1.
  EXPECT_FALSE(Sub_lineinput(card, 19, us, clock));
  EXPECT_FALSE(Sub_lineinput(card, 0, us, clock));

  // February 1 in the US style, later than the other lines, so the new line stays in the last
  // place. The card is now full: adding is refused, but editing still works, and deleting one line
  // makes room again.
  ASSERT_EQ(addTyped(card, {"p", "1", "2/1/1995", "1"}), InputState::Stored);
  EXPECT_EQ(card.zend, kMaxLines);
  EXPECT_FALSE(addLine(card, us, clock));
  EXPECT_FALSE(editLine(card, kMaxLines + 1, us, clock));
  EXPECT_TRUE(editLine(card, kMaxLines, us, clock));
  expectLineRules(card, us);

  ASSERT_EQ(deleteLine(card, 3).change, LineChange::Applied);
  EXPECT_TRUE(addLine(card, us, clock));
}

// The shares held must stay from -32768 to 32767: 32000 + 768 is one too many, 32000 + 767 just
// fits, and -32000 - 769 is one too few. For an edited line the old effect is taken out first, so
// a sale of 20000 turned into a purchase gives 40000, not 20000. A card already at 60000 may go
// down to 30001 but not up to 60001.
TEST_F(LineEditing, SharesHeldStayWithinTheirRange) {
  struct Case {
    const char* name;
    std::vector<LineFields> lines;
    int line;
    std::vector<std::string_view> answers; // the last one is checked
    bool accepted;
  };
  const Case cases[] = {
      {"a purchase beyond 32767 shares held", {purchase(32000, -1.0)}, 2, {"p", "768"}, false},
      {"a purchase up to 32767 shares held", {purchase(32000, -1.0)}, 2, {"p", "767"}, true},
      {"a sale beyond -32768 shares held", {sale(32000, 1.0)}, 2, {"s", "769"}, false},
      {"a dividend never moves the shares", {purchase(32767, -1.0)}, 2, {"d", "32767"}, true},
      {"a sale edited into a purchase",
       {purchase(20000, -1.0), sale(20000, 1.0)},
       2,
       {"p", "20000"},
       false},
      {"a sale made the carry-over line",
       {purchase(20000, -1.0), purchase(20000, -1.0), sale(20000, 1.0)},
       3,
       {"c"},
       false},
      {"a damaged card may be brought back towards the range",
       {purchase(30000, -1.0), purchase(30000, -1.0)},
       2,
       {"p", "1"},
       true},
      {"but not farther out", {purchase(30000, -1.0), purchase(30000, -1.0)}, 3, {"p", "1"}, false},
      {"a damaged card still takes a dividend",
       {purchase(30000, -1.0), purchase(30000, -1.0)},
       3,
       {"d", "5"},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Card card;
    int place = 1;
    for (const LineFields& fields : c.lines) {
      card.line(place++) = fixture::makeLine(fields);
    }
    Sub_totals(card);
    std::optional<LineInput> input = Sub_lineinput(card, c.line, us, clock);
    ASSERT_TRUE(input);
    // Gives all answers but the last. Writing k + 1 on the left avoids subtracting from an
    // unsigned size, and with a single answer the loop does not run.
    for (std::size_t k = 0; k + 1 < c.answers.size(); ++k) {
      input->answer(c.answers[k]);
    }
    // Read before the last answer, because a refusal shows only as the same field being asked
    // again. For the carry-over case that field is the kind, as the shares change with the letter
    // alone.
    const LineField asked = input->question().field;
    input->answer(c.answers.back());
    EXPECT_EQ(input->question().field == asked, !c.accepted);
  }
}

TEST_F(LineEditing, DeletingALineKeepsSharesWithinTheirRange) {
  Card card = totalled(
      makeCard({purchase(20000, -1.0), purchase(20000, -1.0, 1995, 2, 1), sale(20000, 1.0)}));
  const Card before = card;
  // Without the sale 40000 shares would be held, so the deletion is refused and the card stays
  // untouched. Deleting a purchase instead leaves 20000 - 20000 = 0.
  EXPECT_EQ(deleteLine(card, 3).change, LineChange::Refused);
  EXPECT_EQ(totalsOf(card), totalsOf(before));
  EXPECT_EQ(card.changed, 0);
  EXPECT_EQ(deleteLine(card, 1).change, LineChange::Applied);
  EXPECT_EQ(card.sumanz, 0);
}

TEST_F(LineEditing, CombineMenuOffersPurchaseSaleAndCarryOverDividendPairs) {
  Card card = totalled(makeCard({carryOver(5.0), purchase(10, -1.0, 1995, 1, 1),
                                 dividend(1, 2.0, 1995, 2, 1), sale(2, 3.0, 1995, 3, 1),
                                 purchase(1, -4.0, 1995, 4, 1), sale(1, 5.0, 1995, 5, 1)}));
  std::vector<CombineItem> expected = {
      {1, 3, " 1 with  3"}, {2, 4, " 2 with  4"}, {2, 6, " 2 with  6"}, {5, 6, " 5 with  6"}};
  EXPECT_EQ(Sub_combimenu(card), expected);

  Card longCard;
  for (int k = 1; k <= 12; ++k) {
    longCard.line(k) =
        fixture::makeLine(k == 12 ? sale(1, 1.0, 1996, 1, 1) : dividend(1, 1.0, 1995, 1, k));
  }
  // Replaces the dividend of the same day, so the card stays in date order. Two-digit numbers keep
  // the same blanks in the text, so these are not padding to a fixed width. Without a carry-over
  // line the dividends give no pairs.
  longCard.line(10) = fixture::makeLine(purchase(1, -1.0, 1995, 1, 10));
  Sub_totals(longCard);
  expected = {{10, 12, " 10 with  12"}};
  EXPECT_EQ(Sub_combimenu(longCard), expected);
}

TEST_F(LineEditing, CombiningPurchaseWithSale) {
  struct Case {
    const char* name;
    std::vector<LineFields> lines;
    int a;
    int b;
    std::vector<LineKind> kinds;
    std::vector<double> totals;
    std::vector<int> numbers;
  };
  // The smaller number of shares is closed and its gain goes to the carry-over line. With 10
  // bought at 100 and 4 sold at 120, that is 480 - 400 = 80, and 6 shares at 100 remain, -600.
  // With 4 bought and 10 sold, the gain is again 80 and 6 sold shares at 120 remain, 720. An
  // existing carry-over of -20 becomes 60. A dividend is added whole to the carry-over line: 50 +
  // 25 = 75.
  const Case cases[] = {
      {"more bought than sold, no carry-over yet",
       {purchase(10, -1000.0), sale(4, 480.0)},
       1,
       2,
       {LineKind::CarryOver, LineKind::Purchase},
       {80.0, -600.0},
       {0, 6}},
      {"more sold than bought",
       {purchase(4, -400.0), sale(10, 1200.0)},
       1,
       2,
       {LineKind::CarryOver, LineKind::Sale},
       {80.0, 720.0},
       {0, 6}},
      {"as many sold as bought: both lines go",
       {purchase(10, -1000.0), dividend(10, 30.0), sale(10, 900.0)},
       1,
       3,
       {LineKind::CarryOver, LineKind::DividendFee},
       {-100.0, 30.0},
       {0, 10}},
      {"the result adds to an existing carry-over line",
       {carryOver(-20.0), purchase(10, -1000.0), sale(4, 480.0)},
       2,
       3,
       {LineKind::CarryOver, LineKind::Purchase},
       {60.0, -600.0},
       {0, 6}},
      {"the carry-over line takes a dividend",
       {carryOver(50.0), purchase(10, -1000.0), dividend(10, 25.0)},
       1,
       3,
       {LineKind::CarryOver, LineKind::Purchase},
       {75.0, -1000.0},
       {0, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Card card;
    int place = 1;
    for (const LineFields& fields : c.lines) {
      card.line(place++) = fixture::makeLine(fields);
    }
    card = withSaleShown(totalled(card));

    const LineCommandResult result = Sub_combine(card, c.a, c.b);
    EXPECT_EQ(result.change, LineChange::Applied);
    EXPECT_EQ(kindsOf(card), c.kinds);
    EXPECT_EQ(totalsOf(card), c.totals);
    std::vector<int> numbers;
    for (int k = 1; k <= card.zend; ++k) {
      numbers.push_back(card.line(k).number);
    }
    EXPECT_EQ(numbers, c.numbers);
    EXPECT_EQ(card.changed, 1);
    EXPECT_EQ(card.saleDay, 0);
    EXPECT_EQ(card.yieldPa, 0.0f);
    expectLineRules(card, us);
  }
}

TEST_F(LineEditing, CombiningOnAFullCardLosesNoLine) {
  Card card;
  card.line(1) = fixture::makeLine(purchase(10, -1000.0, 1995, 1, 1));
  for (int k = 2; k < kMaxLines; ++k) {
    card.line(k) = fixture::makeLine(dividend(10, k, 1995, 2, k));
  }
  card.line(kMaxLines) = fixture::makeLine(sale(4, 480.0, 1995, 3, 1));
  Sub_totals(card);

  // The new carry-over line needs a place while the card has none free; the sale that disappears
  // provides it. The card therefore stays full, and the last dividend moves from place kMaxLines -
  // 1 to kMaxLines without being pushed off the end.
  ASSERT_EQ(Sub_combine(card, 1, kMaxLines).change, LineChange::Applied);
  EXPECT_EQ(card.zend, kMaxLines);
  EXPECT_EQ(card.line(1).lineTotal, 80.0);
  EXPECT_EQ(card.line(2).lineTotal, -600.0);
  EXPECT_EQ(card.line(kMaxLines).lineTotal, kMaxLines - 1.0);
  EXPECT_FALSE(card.line(kMaxLines + 1).used());
  expectLineRules(card, us);
}

TEST_F(LineEditing, CombiningKeepsAveragesOfTheRemainingShares) {
  // 3 shares for 100.00: the 2 left keep a third of it each, in double until the save.
  Card card = totalled(makeCard({purchase(3, -100.0), sale(1, 40.0)}));
  ASSERT_EQ(Sub_combine(card, 1, 2).change, LineChange::Applied);
  // Must equal the unrounded product. Rounding to three decimals, as for typed amounts, would give
  // -66.667 and fail.
  EXPECT_EQ(card.line(2).lineTotal, 2 * (-100.0 / 3));
  EXPECT_EQ(card.line(1).lineTotal, 40.0 + -100.0 / 3);
  // The sum is a float, so the expected double is narrowed in the same way before the comparison.
  EXPECT_EQ(card.sumPurchases, static_cast<float>(2 * (-100.0 / 3)));
}

TEST_F(LineEditing, CombiningRefusesPairsTheMenuDoesNotOffer) {
  const Card before = totalled(makeCard({carryOver(5.0), purchase(10, -1.0, 1995, 1, 1),
                                         sale(2, 3.0, 1995, 3, 1), dividend(1, 2.0, 1995, 4, 1)}));
  // In order: the sale before its purchase, a line with itself, a purchase with a dividend, the
  // carry-over line with a sale, a place below 1, an unused place, and a sale with a dividend.
  const int pairs[][2] = {{3, 2}, {2, 2}, {2, 4}, {1, 3}, {0, 3}, {2, 5}, {3, 4}};
  for (const auto& pair : pairs) {
    SCOPED_TRACE(std::to_string(pair[0]) + " with " + std::to_string(pair[1]));
    Card card = before;
    EXPECT_EQ(Sub_combine(card, pair[0], pair[1]).change, LineChange::Refused);
    EXPECT_EQ(totalsOf(card), totalsOf(before));
    EXPECT_EQ(card.changed, 0);
  }
}

TEST_F(LineEditing, RemovingLinesClosesTheGap) {
  Card card = totalled(makeCard({carryOver(5.0), purchase(10, -1.0, 1995, 1, 1),
                                 dividend(1, 2.0, 1995, 2, 1), sale(2, 3.0, 1995, 3, 1)}));
  Sub_removeline(card, 2);
  EXPECT_EQ(card.zend, 4); // left for the caller to count
  Sub_countlines(card);
  EXPECT_EQ(totalsOf(card), (std::vector<double>{5.0, 2.0, 3.0}));
  // The place freed at the end must be emptied; otherwise the last line would remain there as a
  // second copy after the others moved up.
  EXPECT_EQ(card.line(4).lineTotal, 0.0);
  EXPECT_EQ(card.line(4).number, 0);
  expectLineRules(card, us);

  Sub_removeline(card, 3);
  Sub_removeline(card, 4); // beyond zend: nothing
  Sub_removeline(card, 0);
  Sub_countlines(card);
  EXPECT_EQ(totalsOf(card), (std::vector<double>{5.0, 2.0}));
}

TEST_F(LineEditing, DeletingTheOnlyLineLeavesAnEmptyCard) {
  Card card = withSaleShown(totalled(makeCard({purchase(10, -1000.0)})));
  const LineCommandResult result = deleteLine(card, 1);
  EXPECT_EQ(result.change, LineChange::Applied);
  EXPECT_TRUE(result.findings.sound());
  EXPECT_EQ(card.zend, 0);
  EXPECT_EQ(card.sumanz, 0);
  EXPECT_EQ(card.sumPurchases, 0.0f);
  EXPECT_EQ(card.cardTotal, 0.0f);
  EXPECT_EQ(card.changed, 1);
  EXPECT_EQ(card.saleDay, 0);
  EXPECT_EQ(card.yieldPa, 0.0f);
  EXPECT_EQ(deleteLine(card, 1).change, LineChange::Refused);
}

TEST_F(LineEditing, SwappingExchangesWholeLines) {
  Card card = makeCard({purchase(10, -1000.0, 1995, 1, 2), sale(4, 480.0, 1996, 3, 4)});
  // Set by hand because no totals are run here; they show that the swap also moves values that are
  // calculated rather than entered.
  card.line(1).average = -100.0;
  card.line(2).average = 120.0;
  Sub_countlines(card);
  // Copies, not references: a reference to a place would show the other line after the swap, and
  // the checks would compare each line with itself.
  const CardLine first = card.line(1);
  const CardLine second = card.line(2);
  Sub_swaplines(card, 1, 2);
  EXPECT_EQ(card.line(1).kind, second.kind);
  EXPECT_EQ(card.line(1).number, second.number);
  EXPECT_EQ(card.line(1).year, second.year);
  EXPECT_EQ(card.line(1).average, second.average);
  EXPECT_EQ(card.line(2).lineTotal, first.lineTotal);
  EXPECT_EQ(card.line(2).day, first.day);
  // Sorting undoes the swap, since the purchase of 1995 belongs before the sale of 1996.
  Sub_sortlines(card, us);
  EXPECT_EQ(card.line(1).lineTotal, -1000.0);
}

} // namespace
} // namespace zarvo
