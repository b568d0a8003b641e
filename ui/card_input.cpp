#include "ui/card_input.h"

#include "ui/twips.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace zarvo::ui {

AnswerBox::AnswerBox(QLineEdit& box, std::string& inputResult, AfterAnswer after)
    : QObject(&box), m_box(box), m_inputResult(inputResult), m_after(after) {
  m_box.installEventFilter(this);
}

void AnswerBox::ask(const BoxPlace& place, const QString& proposal, Proposal layout) {
  m_inputResult.clear();
  placeChild(m_box, place.left, place.top, place.width, place.height);
  m_box.setText(proposal);
  switch (layout) {
  case Proposal::Selected:
    m_box.setCursorPosition(0);
    m_box.cursorForward(true, static_cast<int>(proposal.size()));
    break;
  case Proposal::CaretAtEnd:
    m_box.deselect();
    m_box.setCursorPosition(static_cast<int>(proposal.size()));
    break;
  }
  m_asking = true;
  m_box.show();
  m_box.raise();
  m_box.setFocus(Qt::OtherFocusReason);
}

void AnswerBox::hide() {
  m_asking = false;
  // A hidden box that kept the keyboard would swallow the window's keys: Esc would not close
  // the card, and Ctrl+A would select the box's text instead of adding a line.
  if (m_box.hasFocus() && m_box.parentWidget()) {
    m_box.parentWidget()->setFocus(Qt::OtherFocusReason);
  }
  m_box.hide();
}

void AnswerBox::refocus() {
  if (m_asking) {
    m_box.setFocus(Qt::OtherFocusReason);
  }
}

void AnswerBox::hand(const std::string& answer) {
  m_inputResult = answer;
  if (m_after == AfterAnswer::Empties) {
    m_box.clear();
  }
  m_asking = false;
  emit answered();
}

bool AnswerBox::eventFilter(QObject* watched, QEvent* event) {
  if (watched != &m_box || event->type() != QEvent::KeyPress) {
    return QObject::eventFilter(watched, event);
  }
  const auto* key = static_cast<QKeyEvent*>(event);
  switch (key->key()) {
  case Qt::Key_Return:
  case Qt::Key_Enter: {
    // An empty box has nothing to hand over; the question stands.
    if (m_asking && !m_box.text().isEmpty()) {
      hand(m_box.text().toStdString());
    }
    return true;
  }
  case Qt::Key_Escape:
    if (m_asking) {
      hand(kEscAnswer);
    }
    return true;
  default:
    return QObject::eventFilter(watched, event);
  }
}

} // namespace zarvo::ui
