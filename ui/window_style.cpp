#include "ui/window_style.h"

#include "platform/program_font.h"
#include "platform/window_manager_hints.h"
#include "ui/twips.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QPalette>
#include <QTimer>
#include <QWidget>

namespace zarvo::ui {

namespace {

class NeverMinimised final : public QObject {
public:
  explicit NeverMinimised(QWidget* dialog) : QObject(dialog), m_dialog(dialog) {}

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == m_dialog && event->type() == QEvent::WindowStateChange &&
        m_dialog->isMinimized()) {
      QTimer::singleShot(0, m_dialog, [dialog = m_dialog] {
        dialog->setWindowState(dialog->windowState() & ~Qt::WindowMinimized);
        dialog->show();
        dialog->raise();
        dialog->activateWindow();
      });
    }
    return QObject::eventFilter(watched, event);
  }

private:
  QWidget* m_dialog;
};

} // namespace

QString programFamily() {
  const std::string preferred = preferredFamily();
  return preferred.empty() ? QApplication::font().family() : QString::fromStdString(preferred);
}

QString fromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

void useProgramFont() {
  QFont font = QApplication::font();
  font.setFamily(programFamily());
  QApplication::setFont(font);
}

QFont programFont(double pointSize, FontWeight weight) {
  QFont font = QApplication::font();
  font.setFamily(programFamily());
  font.setPointSizeF(pointSize);
  font.setBold(weight == FontWeight::Bold);
  return font;
}

void setBackground(QWidget& widget, const QColor& colour) {
  QPalette palette = widget.palette();
  palette.setColor(QPalette::Window, colour);
  widget.setPalette(palette);
  // A child widget does not paint its Window colour by itself, so without this the new colour
  // would not show.
  widget.setAutoFillBackground(true);
}

void setTextColour(QWidget& widget, const QColor& colour) {
  QPalette palette = widget.palette();
  palette.setColor(QPalette::WindowText, colour);
  // Labels draw with WindowText and text fields with Text, so setting both serves either kind.
  palette.setColor(QPalette::Text, colour);
  widget.setPalette(palette);
}

void setFieldBackground(QWidget& field, const QColor& colour) {
  QPalette palette = field.palette();
  palette.setColor(QPalette::Base, colour);
  field.setPalette(palette);
}

void useFixedDialogFrame(QWidget& window) {
  window.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                        Qt::MSWindowsFixedSizeDialogHint);
  askWindowManagerFor(window, WindowRole::Dialog);
  // Some window managers minimise a dialog whatever it asks for; a minimised modal dialog would
  // leave a window that takes no input and nothing to answer, so it comes back at once.
  window.installEventFilter(new NeverMinimised(&window));
}

void useProgramWindowFrame(QWidget& window) {
  window.setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                        Qt::MSWindowsFixedSizeDialogHint);
  askWindowManagerFor(window, WindowRole::ProgramWindow);
}

QLabel* makeLabel(QWidget* parent, const char* objectName, const QString& text, double left,
                  double top, double width, double height, const QFont& font,
                  Qt::Alignment alignment) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QString::fromLatin1(objectName));
  label->setFont(font);
  // Left and right are the sides of the form, whatever the text's own direction: a date or a
  // currency unit of a right-to-left locale would otherwise be set against the other side.
  label->setAlignment(alignment | Qt::AlignAbsolute);
  // Without this, QLabel guesses the format and would render text that looks like HTML as markup.
  label->setTextFormat(Qt::PlainText);
  placeChild(*label, left, top, width, height);
  return label;
}

} // namespace zarvo::ui
