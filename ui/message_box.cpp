#include "ui/message_box.h"

#include "core/error_report.h"

#include <QApplication>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>

namespace zarvo::ui {

MessageIcon iconOf(MessageKind kind) {
  switch (kind) {
  case MessageKind::ErrorReport:
  case MessageKind::ConsistencyError:
  case MessageKind::Refusal:
    return MessageIcon::Exclamation;
  case MessageKind::FallbackNotice:
    return MessageIcon::Information;
  case MessageKind::Confirmation:
    return MessageIcon::Question;
  }
  // Reached only by a value outside the enumeration.
  return MessageIcon::Exclamation;
}

bool offersCancel(MessageKind kind) {
  switch (kind) {
  case MessageKind::ErrorReport:
  case MessageKind::ConsistencyError:
  case MessageKind::Refusal:
  case MessageKind::FallbackNotice:
    return false;
  case MessageKind::Confirmation:
    return true;
  }
  return false;
}

QString displayedText(const QString& text) {
  QString shown = text;
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  // A path is laid out whole: the box breaks lines at blanks, never after a slash or a hyphen
  // inside a path. A word joiner after each of the path's characters says so.
  QString kept;
  kept.reserve(shown.size() * 2);
  bool inPath = false;
  for (qsizetype i = 0; i < shown.size(); ++i) {
    const QChar c = shown.at(i);
    if (c.isSpace()) {
      inPath = false;
    } else if (!inPath && c == QLatin1Char('/')) {
      inPath = true;
    }
    kept += c;
    const bool lastOfPath = i + 1 >= shown.size() || shown.at(i + 1).isSpace();
    if (inPath && !lastOfPath && !c.isHighSurrogate()) {
      kept += QChar(0x2060);
    }
  }
  return kept;
}

namespace {

QMessageBox::Icon boxIcon(MessageIcon icon) {
  switch (icon) {
  case MessageIcon::Exclamation:
    return QMessageBox::Warning;
  case MessageIcon::Information:
    return QMessageBox::Information;
  case MessageIcon::Question:
    return QMessageBox::Question;
  }
  return QMessageBox::Warning;
}

// The window the box belongs over: the one the user works in, or else the visible window
// that opened last, so that the box never opens detached from the program's windows.
QWidget* ownerWindow() {
  if (QWidget* modal = QApplication::activeModalWidget()) {
    return modal;
  }
  if (QWidget* active = QApplication::activeWindow()) {
    return active;
  }
  QWidget* owner = nullptr;
  for (QWidget* window : QApplication::topLevelWidgets()) {
    // Open menus are top-level widgets too and are passed over. If nothing is visible the result
    // is null and the box gets no parent.
    if (window->isVisible() && !window->inherits("QMenu")) {
      owner = window;
    }
  }
  return owner;
}

} // namespace

void MessageBoxPresenter::beep() {
  QApplication::beep();
}

MessageAnswer MessageBoxPresenter::present(const Message& message) {
  QMessageBox box(ownerWindow());
  box.setWindowTitle(QString::fromLatin1(kMessageTitle));
  box.setIcon(boxIcon(iconOf(message.kind)));
  // Otherwise Qt guesses the format, and a text holding something like "<b>" could lose it as
  // markup.
  box.setTextFormat(Qt::PlainText);
  box.setText(displayedText(message.text));
  QPushButton* ok = box.addButton(QMessageBox::Ok);
  if (offersCancel(message.kind)) {
    QPushButton* cancel = box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(cancel);
    // Esc and the box's close button count as Cancel here and as OK in the other branch, so
    // clickedButton has a definite answer either way.
    box.setEscapeButton(cancel);
  } else {
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
  }
  // A short text makes a narrow box, and the desktop would cut the title short.
  if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
    const int titleWidth = box.fontMetrics().horizontalAdvance(box.windowTitle());
    // The item has no height and spans all columns of a new last row, so it only forces width: a
    // title 120 pixels wide asks for 240. The layout owns it.
    grid->addItem(new QSpacerItem(titleWidth * 2, 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                  grid->rowCount(), 0, 1, grid->columnCount());
  }
  box.exec();
  return box.clickedButton() == ok ? MessageAnswer::Ok : MessageAnswer::Cancel;
}

void reportError(MessagePresenter& presenter, std::string_view prefix, const Error& error) {
  presenter.present(
      {MessageKind::ErrorReport, QString::fromStdString(errorReportText(prefix, error))});
}

void showConsistencyError(MessagePresenter& presenter, const QString& text) {
  // The beep comes first because present returns only after the answer.
  presenter.beep();
  presenter.present({MessageKind::ConsistencyError, text});
}

void showRefusal(MessagePresenter& presenter, const QString& text) {
  presenter.present({MessageKind::Refusal, text});
}

void showFallbackNotice(MessagePresenter& presenter, const QString& text) {
  presenter.present({MessageKind::FallbackNotice, text});
}

bool confirm(MessagePresenter& presenter, const QString& text) {
  return presenter.present({MessageKind::Confirmation, text}) == MessageAnswer::Ok;
}

} // namespace zarvo::ui
