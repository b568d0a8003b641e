// A one-line field for a date that is typed and confirmed with Enter.
//
// It is yellow while it has the focus, the colour of every field that waits for typing, and
// white otherwise; on entering it the caret goes to the end of the text, ready to correct the
// last digits. Enter, Up and Down are reported and consumed; what they mean is up to the
// window that owns the field.
#pragma once

#include <QLineEdit>

namespace zarvo::ui {

class DateField final : public QLineEdit {
  Q_OBJECT
public:
  explicit DateField(QWidget* parent);

Q_SIGNALS:
  void enterPressed();
  void upPressed();
  void downPressed();

protected:
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
};

} // namespace zarvo::ui
