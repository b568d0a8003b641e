// The save prompt: asks whether a changed card is saved when its window closes.
//
// The card window shows the prompt modal to itself without a modal loop: the card takes no
// input while the prompt stands, yet keeps its look, so that the user can read what they are
// asked to save. The answer arrives as a SaveAnswer through answered(). The prompt closes only
// through its buttons (Enter is Yes, Esc is Cancel): it has no system menu, and a close request
// from the desktop is refused, so that the card window never waits for an answer that cannot come.
// A click on the card window while the prompt stands brings the keyboard back to the prompt.
#pragma once

#include <QDialog>

#include "card/card_closing.h"

class QPushButton;

namespace zarvo::ui {

using SaveAnswer = zarvo::SaveAnswer;

class SavePrompt final : public QDialog {
  Q_OBJECT
public:
  // owner is the card window the prompt stands over.
  explicit SavePrompt(QWidget* owner);

  void reject() override;

Q_SIGNALS:
  void answered(zarvo::ui::SaveAnswer answer);

protected:
  void closeEvent(QCloseEvent* event) override;

private:
  void answer(SaveAnswer answer);

  QPushButton* m_no;
  QPushButton* m_cancel;
  QPushButton* m_yes;
  bool m_answered = false;
};

// Shows a new prompt, modal to the card window, over it. Its one answer is the SaveAnswer of
// answered(); the shared answer text (inputResult) is neither read nor written. The prompt
// deletes itself once it has been answered.
SavePrompt* askToSaveCard(QWidget& cardWindow);

} // namespace zarvo::ui
