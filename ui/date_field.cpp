#include "ui/date_field.h"

#include "ui/window_style.h"

#include <QKeyEvent>
#include <QPalette>

namespace zarvo::ui {

namespace {

// White or yellow while the field can be typed into. Disabled (no file open), it is grey on the
// window's grey, so that nobody tries to type into it.
const QColor kDisabledText{128, 128, 128};

void setEnabledBackground(QLineEdit& field, const QColor& colour) {
  QPalette palette = field.palette();
  for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
    palette.setColor(group, QPalette::Base, colour);
  }
  field.setPalette(palette);
}

} // namespace

DateField::DateField(QWidget* parent) : QLineEdit(parent) {
  setTextColour(*this, Qt::black);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Disabled, QPalette::Base, kWindowGrey);
  palette.setColor(QPalette::Disabled, QPalette::Text, kDisabledText);
  setPalette(palette);
  setEnabledBackground(*this, Qt::white);
}

void DateField::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  setEnabledBackground(*this, kInputYellow);
  deselect();
  end(false);
}

void DateField::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  setEnabledBackground(*this, Qt::white);
}

void DateField::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
  case Qt::Key_Return:
  case Qt::Key_Enter:
    event->accept();
    Q_EMIT enterPressed();
    return;
  case Qt::Key_Up:
    event->accept();
    Q_EMIT upPressed();
    return;
  case Qt::Key_Down:
    event->accept();
    Q_EMIT downPressed();
    return;
  default:
    QLineEdit::keyPressEvent(event);
  }
}

} // namespace zarvo::ui
