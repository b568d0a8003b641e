#include "ui/date_field.h"

#include "ui/window_style.h"

#include <QKeyEvent>

namespace zarvo::ui {

DateField::DateField(QWidget* parent) : QLineEdit(parent) {
  setFieldBackground(*this, Qt::white);
  setTextColour(*this, Qt::black);
}

void DateField::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  setFieldBackground(*this, kInputYellow);
  deselect();
  end(false);
}

void DateField::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  setFieldBackground(*this, Qt::white);
}

void DateField::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
  case Qt::Key_Return:
  case Qt::Key_Enter:
    event->accept();
    emit enterPressed();
    return;
  case Qt::Key_Up:
    event->accept();
    emit upPressed();
    return;
  case Qt::Key_Down:
    event->accept();
    emit downPressed();
    return;
  default:
    QLineEdit::keyPressEvent(event);
  }
}

} // namespace zarvo::ui
