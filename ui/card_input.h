// The card window's yellow answer boxes and the way one question is asked in them.
//
// Every card command that needs typing asks its questions one at a time in a box laid over
// the cell it is about (txtIn) or over the title (txtT): the box gets a proposal and the
// keyboard, and the user confirms with Enter or abandons the whole command with Esc. The
// answer is handed over in the shared answer text, inputResult: the typed text, or "ESC".
// Enter on an empty box hands over nothing, so the question simply stays.
//
// Nothing here waits. Asking shows the box and returns; the answer arrives later as the
// answered() signal, and the command decides from it what to ask next. The window therefore
// keeps running its event loop while a question stands, and a window that goes away while a
// question stands takes the question with it.
#pragma once

#include <QObject>
#include <QString>

#include <string>

class QKeyEvent;
class QLineEdit;

namespace zarvo::ui {

// What a box does with its text once it has handed it over.
enum class AfterAnswer {
  Empties,  // txtIn: the next question starts from its own proposal
  KeepsText // txtT: the title stays visible until the box is hidden
};

// How the proposal is laid out for typing.
enum class Proposal {
  Selected,  // typing replaces the proposal (Shift+End from the start of the text)
  CaretAtEnd // the caret after the text and nothing selected (End)
};

// Where a box lies, in twips from the top left of the window's client area.
struct BoxPlace {
  double left = 0;
  double top = 0;
  double width = 0;
  double height = 0;
};

class AnswerBox final : public QObject {
  Q_OBJECT
public:
  // The box stays owned by its window; inputResult is the shared answer text.
  AnswerBox(QLineEdit& box, std::string& inputResult, AfterAnswer after);

  // Empties inputResult, lays the box at place with the proposal in it, shows it and gives it
  // the keyboard.
  void ask(const BoxPlace& place, const QString& proposal, Proposal layout);
  // Hides the box and gives the keyboard back to the window; a question that stood is
  // forgotten.
  void hide();
  // Whether a question stands in the box.
  bool asking() const { return m_asking; }
  // Gives the keyboard back to a standing question, after something else took it, with the
  // proposal selected again as it was; a key that arrived elsewhere is handed on to the box.
  void refocus();
  void refocus(QKeyEvent& lostKey);

Q_SIGNALS:
  // inputResult holds the answer; the question no longer stands.
  void answered();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void hand(const std::string& answer);
  void keepKeyboard(bool keep);

  QLineEdit& m_box;
  std::string& m_inputResult;
  AfterAnswer m_after;
  bool m_asking = false;
  // What was selected when the box lost the keyboard, to be selected again when it comes back.
  int m_selectionStart = -1;
  int m_selectionLength = 0;
  int m_cursor = 0;
  // The window's own focus policy while no question stands.
  Qt::FocusPolicy m_windowPolicy = Qt::NoFocus;
  bool m_keeping = false;
};

// The answer text of Esc.
inline constexpr char kEscAnswer[] = "ESC";

} // namespace zarvo::ui
