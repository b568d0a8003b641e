/*
 * Checks how a card title passes from UTF-8 text typed by the user to Windows-1252 bytes in the
 * card, and back to text for editing. titleFromTyped returns either the bytes or a TitleProblem,
 * so one table covers accepted texts and another the refused ones. The last test goes through
 * Sub_edittitle, which touches the card only when the text is accepted.
 */
#include "card/card_title.h"

#include <gtest/gtest.h>

#include <string>

namespace zarvo {
namespace {

TEST(CardTitle, TypedTextBecomesTitleBytes) {
  struct Case {
    const char* name;
    std::string typed; // UTF-8
    std::string bytes; // Windows-1252
  };
  const Case cases[] = {
      {"plain text", "Siemens AG", "Siemens AG"},
      {"blanks are kept", "  Bayer  ", "  Bayer  "},
      {"an ampersand is a character", "Procter & Gamble", "Procter & Gamble"},
      {"umlaut and euro sign",
       "M\xC3\xBC"
       "nchener R\xC3\xBC"
       "ck \xE2\x82\xAC",
       "M\xFCnchener R\xFC"
       "ck \x80"},
      {"cut at 26", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123", "ABCDEFGHIJKLMNOPQRSTUVWXYZ"},
      {"ÿ after the first place", "x\xC3\xBF", "x\xFF"},
      {"a byte without a character, as the windows show it", "A\xC2\x81", "A\x81"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto title = titleFromTyped(c.typed);
    // Stops at a refused text, because value() on the next line needs a result that holds bytes.
    ASSERT_TRUE(title.ok());
    EXPECT_EQ(title.value(), c.bytes);
  }
}

TEST(CardTitle, TextsThatCannotBeATitle) {
  struct Case {
    const char* name;
    std::string typed;
    TitleProblem problem;
  };
  const Case cases[] = {
      {"empty", "", TitleProblem::Empty},
      {"ÿ first would mark the card deleted",
       "\xC3\xBF"
       "dland",
       TitleProblem::DeletedMarkFirst},
      {"ÿ first after cutting too", "\xC3\xBF", TitleProblem::DeletedMarkFirst},
      {"a character Windows-1252 lacks", "Tokyo \xE6\x9D\xB1", TitleProblem::NotStorable},
      {"a tab", "A\tB", TitleProblem::NotStorable},
      {"a line break", "A\nB", TitleProblem::NotStorable},
      {"DEL", "A\x7F", TitleProblem::NotStorable},
      {"no UTF-8", "A\xFF", TitleProblem::NotStorable},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto title = titleFromTyped(c.typed);
    ASSERT_FALSE(title.ok());
    EXPECT_EQ(title.error(), c.problem);
  }
}

TEST(CardTitle, EditingTheTitle) {
  Card card;
  card.title = "Old title                 ";
  EXPECT_EQ(titleForEditing(card), "Old title");

  // The text ESC leaves the card as it is, and so does a refused text: the padded title and the
  // changed mark must survive both calls.
  EXPECT_EQ(Sub_edittitle(card, "ESC"), TitleEdit::Unchanged);
  EXPECT_EQ(Sub_edittitle(card, "\xC3\xBFx"), TitleEdit::Refused);
  EXPECT_EQ(card.title, "Old title                 ");
  EXPECT_EQ(card.changed, 0);

  // An accepted title is held without padding blanks, and changed goes from 0 to 1.
  EXPECT_EQ(Sub_edittitle(card, "A & B"), TitleEdit::Changed);
  EXPECT_EQ(card.title, "A & B");
  EXPECT_EQ(card.changed, 1);

  card.title = "      ";
  EXPECT_EQ(titleForEditing(card), "");
}

} // namespace
} // namespace zarvo
