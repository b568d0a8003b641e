// Closing and deleting the loaded card: the steps between the window and the file.
//
// Both end the same way: the card lets go of its changes and of its hypothetical sale, and the
// window gives way to the portfolio summary. Closing a changed card first asks "Save card like
// this ?", whose buttons give a SaveAnswer; deleting a saved card first removes it from the
// file. The window shows the prompt and runs the file
// operations (Sub_speichern, Sub_markdeleted, with their reports); these functions say what
// each answer and each outcome means for the card, so that the order of the steps is kept in
// one place and a failed save or removal always leaves the card open and as it was.
#pragma once

#include <string_view>

#include "core/card.h"
#include "core/portfolio_file.h"

namespace zarvo {

// The answers of the save prompt, one per button (Enter is Yes, Esc is Cancel).
enum class SaveAnswer { Yes, No, Cancel };

enum class CloseStep {
  AskToSave, // show the save prompt and wait for its answer
  Save,      // run Sub_speichern, then closeAfterSave
  Close,     // the card has let go: show the summary, close the window, refresh the summary
  StayOpen,  // the card stays open and unchanged; the card commands are offered again
};

// Close Card: AskToSave for a changed card; an unchanged one lets go at once (Close).
CloseStep Sub_closecard(Card& card);
// The save prompt's answer: Yes gives Save; No lets the card go (Close) and its changes are
// lost; Cancel gives StayOpen.
CloseStep closeWithAnswer(Card& card, SaveAnswer answer);
// After the save: the saved card lets go (Close); a failed save, already reported by
// Sub_speichern, keeps the card open (StayOpen).
CloseStep closeAfterSave(Card& card, const FileStatus& saved);

enum class DeleteStep {
  Remove,   // run Sub_markdeleted, then deleteAfterRemoval
  Close,    // the card has let go: show the summary, close the window, refresh the summary
  StayOpen, // the card stays open as it was
};

// Delete Card: a card in the file must be removed first (Remove); one never saved lets go at
// once (Close).
DeleteStep Sub_deletecard(Card& card);
// After the removal: a card gone from the file lets go (Close), even when its report tells of
// a later failure; a refusal or a failure before the card was marked keeps it open.
DeleteStep deleteAfterRemoval(Card& card, const RemovalOutcome& outcome);

// What a card lets go of when its window closes: changed becomes 0 and the hypothetical sale
// and the yield are cleared.
void letGoOfCard(Card& card);

} // namespace zarvo
