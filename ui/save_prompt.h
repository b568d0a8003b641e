// The save prompt: asks whether a changed card is saved when its window closes.
//
// The card window disables itself and shows the prompt without a modal loop; the answer
// arrives in the shared answer text (" 6" Yes, " " No, " 2" Cancel) and through answered(),
// after the prompt has enabled the card window again. The prompt closes only through its
// buttons (Enter is Yes, Esc is Cancel): it has no system menu, and a close request from the
// desktop is refused, so that the card window never waits for an answer that cannot come.
#pragma once

#include <QDialog>
#include <QPointer>

#include <string_view>

class QPushButton;

namespace zarvo {
struct PortfolioState;
}

namespace zarvo::ui {

enum class SaveAnswer { Yes, No, Cancel };

// The answer's text in the shared answer.
std::string_view answerText(SaveAnswer answer);

class SavePrompt final : public QDialog {
  Q_OBJECT
public:
  // owner is the card window, which the prompt enables again when it is answered.
  SavePrompt(PortfolioState& state, QWidget* owner);

  QPushButton& yesButton() { return *m_yes; }
  QPushButton& noButton() { return *m_no; }
  QPushButton& cancelButton() { return *m_cancel; }

  void reject() override;

signals:
  void answered(zarvo::ui::SaveAnswer answer);

protected:
  void closeEvent(QCloseEvent* event) override;

private:
  void answer(SaveAnswer answer);

  PortfolioState& m_state;
  QPointer<QWidget> m_owner;
  QPushButton* m_no;
  QPushButton* m_cancel;
  QPushButton* m_yes;
  bool m_answered = false;
};

// Disables the card window, empties the shared answer and shows a new prompt over it. The
// prompt deletes itself once it has been answered.
SavePrompt* askToSaveCard(PortfolioState& state, QWidget& cardWindow);

} // namespace zarvo::ui
