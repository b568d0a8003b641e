/*
 * Checks the decisions made when a card is closed or deleted. The functions do no asking, saving
 * or removing themselves: each returns the next step, and the outcome of that step goes into the
 * following call. Closing runs from Sub_closecard through closeWithAnswer to closeAfterSave,
 * deleting from Sub_deletecard to deleteAfterRemoval. In the paths checked here the card's changed
 * mark is cleared when the step is Close and kept otherwise.
 */
#include "card/card_closing.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <variant>

namespace zarvo {
namespace {

// A changed card showing a hypothetical sale.
Card changedCardWithSale() {
  Card card;
  // Any number but 0 makes this a saved card for Sub_deletecard; the test of a never saved card
  // sets it to 0.
  card.satz = 14;
  card.changed = 1;
  card.saleDay = 1;
  card.saleMonth = 6;
  card.saleYear = 2000;
  // Both fractions are exact in binary, so they can be compared with EXPECT_EQ.
  card.salePrice = 12.5f;
  card.yieldPa = 7.25f;
  return card;
}

// A card let go has lost its changed mark and the whole hypothetical sale, with the yield that
// belongs to it.
void expectLetGo(const Card& card) {
  EXPECT_EQ(card.changed, 0);
  EXPECT_EQ(card.saleDay, 0);
  EXPECT_EQ(card.saleMonth, 0);
  EXPECT_EQ(card.saleYear, 0);
  EXPECT_EQ(card.salePrice, 0.0f);
  EXPECT_EQ(card.yieldPa, 0.0f);
}

TEST(CardClosing, UnchangedCardClosesWithoutAsking) {
  Card card = changedCardWithSale();
  card.changed = 0;
  EXPECT_EQ(Sub_closecard(card), CloseStep::Close);
  expectLetGo(card);
}

TEST(CardClosing, ChangedCardAsksAndFollowsTheAnswer) {
  struct Case {
    SaveAnswer answer;
    CloseStep step;
    bool letGo;
  };
  const Case cases[] = {
      {SaveAnswer::Yes, CloseStep::Save, false},
      {SaveAnswer::No, CloseStep::Close, true},
      {SaveAnswer::Cancel, CloseStep::StayOpen, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.answer));
    Card card = changedCardWithSale();
    ASSERT_EQ(Sub_closecard(card), CloseStep::AskToSave);
    // Asking alone must alter nothing, since the answer may still be Cancel.
    EXPECT_EQ(card.changed, 1);
    EXPECT_EQ(closeWithAnswer(card, c.answer), c.step);
    // Yes does not let go yet: the save can fail, and the card must then still count as changed.
    if (c.letGo) {
      expectLetGo(card);
    } else {
      EXPECT_EQ(card.changed, 1);
      EXPECT_EQ(card.yieldPa, 7.25f);
    }
  }
}

TEST(CardClosing, FailedSaveKeepsTheCardOpen) {
  Card card = changedCardWithSale();
  EXPECT_EQ(closeAfterSave(card, FileReport::errorReport(kSpeichernPrefix, {28, "Disk full"})),
            CloseStep::StayOpen);
  EXPECT_EQ(card.changed, 1);

  // The same card is tried again after the failure; std::monostate is the report of a save without
  // error.
  EXPECT_EQ(closeAfterSave(card, std::monostate{}), CloseStep::Close);
  expectLetGo(card);
}

TEST(CardDeletion, NeverSavedCardNeedsNoRemoval) {
  Card card = changedCardWithSale();
  card.satz = 0;
  EXPECT_EQ(Sub_deletecard(card), DeleteStep::Close);
  expectLetGo(card);
}

// The flag in the outcome decides, not the presence of a report: a card that was removed closes
// even when trimming the file failed afterwards.
TEST(CardDeletion, SavedCardClosesOnlyOnceRemoved) {
  struct Case {
    const char* name;
    RemovalOutcome outcome;
    DeleteStep step;
  };
  const Case cases[] = {
      {"removed", {true, std::nullopt}, DeleteStep::Close},
      {"removed, but the file could not be trimmed",
       {true, FileReport::errorReport(kMarkdeletedPrefix, {5, "I/O error"})},
       DeleteStep::Close},
      {"beyond the highest card",
       {false, FileReport::consistencyError(kSatzBeyondLesatzText)},
       DeleteStep::StayOpen},
      {"failed before the mark",
       {false, FileReport::errorReport(kMarkdeletedPrefix, {5, "I/O error"})},
       DeleteStep::StayOpen},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Card card = changedCardWithSale();
    ASSERT_EQ(Sub_deletecard(card), DeleteStep::Remove);
    EXPECT_EQ(deleteAfterRemoval(card, c.outcome), c.step);
    EXPECT_EQ(card.changed, c.step == DeleteStep::Close ? 0 : 1);
  }
}

} // namespace
} // namespace zarvo
