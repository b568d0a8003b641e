#include "ui/card_input.h"

#include "ui/twips.h"

#include <QCoreApplication>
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
  m_selectionStart = -1;
  keepKeyboard(true);
  m_box.show();
  m_box.raise();
  m_box.setFocus(Qt::OtherFocusReason);
}

void AnswerBox::keepKeyboard(bool keep) {
  // A click on the card's background or a cell would give the keyboard to the window, which
  // takes it for its own keys; while a question stands, the window takes none, so the box
  // keeps it and the proposal stays selected.
  QWidget* window = m_box.parentWidget();
  if (!window || keep == m_keeping) {
    return;
  }
  m_keeping = keep;
  if (keep) {
    m_windowPolicy = window->focusPolicy();
    window->setFocusPolicy(Qt::NoFocus);
  } else {
    window->setFocusPolicy(m_windowPolicy);
  }
}

void AnswerBox::hide() {
  m_asking = false;
  keepKeyboard(false);
  // A hidden box that kept the keyboard would swallow the window's keys: Esc would not close
  // the card, and Ctrl+A would select the box's text instead of adding a line.
  if (m_box.hasFocus() && m_box.parentWidget()) {
    m_box.parentWidget()->setFocus(Qt::OtherFocusReason);
  }
  m_box.hide();
}

void AnswerBox::refocus() {
  if (m_asking && !m_box.hasFocus()) {
    m_box.setFocus(Qt::OtherFocusReason);
  }
}

void AnswerBox::refocus(QKeyEvent& lostKey) {
  // A key that the box itself let through comes here on its way up; only one that arrived
  // while the keyboard was elsewhere is typed into the box.
  if (!m_asking || m_box.hasFocus()) {
    return;
  }
  refocus();
  QKeyEvent again(lostKey.type(), lostKey.key(), lostKey.modifiers(), lostKey.text(),
                  lostKey.isAutoRepeat(), static_cast<quint16>(lostKey.count()));
  QCoreApplication::sendEvent(&m_box, &again);
}

void AnswerBox::hand(const std::string& answer) {
  m_inputResult = answer;
  if (m_after == AfterAnswer::Empties) {
    m_box.clear();
  }
  m_asking = false;
  Q_EMIT answered();
}

bool AnswerBox::eventFilter(QObject* watched, QEvent* event) {
  if (watched != &m_box) {
    return QObject::eventFilter(watched, event);
  }
  if (event->type() == QEvent::FocusOut && m_asking) {
    // The line edit forgets its selection when it loses the keyboard; the box keeps it.
    m_selectionStart = m_box.selectionStart();
    m_selectionLength = m_box.selectionLength();
    m_cursor = m_box.cursorPosition();
    return QObject::eventFilter(watched, event);
  }
  if (event->type() == QEvent::FocusIn && m_asking && m_selectionStart >= 0) {
    if (m_selectionLength > 0) {
      m_box.setSelection(m_selectionStart, m_selectionLength);
    } else {
      m_box.setCursorPosition(m_cursor);
    }
    m_selectionStart = -1;
    return QObject::eventFilter(watched, event);
  }
  if (event->type() != QEvent::KeyPress) {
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
