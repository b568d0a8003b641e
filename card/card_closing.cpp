/*
 * Decides the next step when a card is closed or deleted, one function for each event. A changed
 * card, or one with a nonzero satz, needs two or more calls, with the caller doing the work in
 * between. The card is cleared only on the paths that return Close.
 */
#include "card/card_closing.h"

namespace zarvo {

void letGoOfCard(Card& card) {
  card.changed = 0;
  card.saleDay = 0;
  card.saleMonth = 0;
  card.saleYear = 0;
  card.salePrice = 0.0f;
  card.yieldPa = 0.0f;
}

CloseStep Sub_closecard(Card& card) {
  if (card.changed != 0) {
    return CloseStep::AskToSave;
  }
  letGoOfCard(card);
  return CloseStep::Close;
}

CloseStep closeWithAnswer(Card& card, SaveAnswer answer) {
  switch (answer) {
  case SaveAnswer::Yes:
    return CloseStep::Save;
  case SaveAnswer::No:
    letGoOfCard(card);
    return CloseStep::Close;
  case SaveAnswer::Cancel:
    return CloseStep::StayOpen;
  }
  // Reached only by a value outside the enumerators, which is treated like Cancel.
  return CloseStep::StayOpen;
}

CloseStep closeAfterSave(Card& card, const FileStatus& saved) {
  if (!saved.ok()) {
    return CloseStep::StayOpen;
  }
  letGoOfCard(card);
  return CloseStep::Close;
}

DeleteStep Sub_deletecard(Card& card) {
  if (card.satz != 0) {
    return DeleteStep::Remove;
  }
  letGoOfCard(card);
  return DeleteStep::Close;
}

DeleteStep deleteAfterRemoval(Card& card, const RemovalOutcome& outcome) {
  if (!outcome.removed) {
    return DeleteStep::StayOpen;
  }
  letGoOfCard(card);
  return DeleteStep::Close;
}

} // namespace zarvo
