#include "ui/help_window.h"

#include "core/portfolio_state.h"
#include "core/window_caption.h"
#include "ui/twips.h"
#include "ui/window_style.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QTextDocument>

namespace zarvo::ui {

namespace {

constexpr double kWidth = 7020;
constexpr double kHeight = 6660;
const QColor kHelpGreen{128, 255, 128};

QString seeAlsoCaption(HelpPage shown) {
  switch (shown) {
  case HelpPage::Introduction:
    return QStringLiteral("SEE ALSO:  Commands and Menus ...");
  case HelpPage::CommandsAndMenus:
    return QStringLiteral("SEE ALSO:  Introduction ...");
  }
  return {};
}

// The pages end their lines with CR LF; the view breaks lines at LF only.
QString displayText(HelpPage page) {
  QString text = QString::fromStdString(helpPageText(page));
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return text;
}

} // namespace

HelpPageView::HelpPageView(QWidget* parent) : QPlainTextEdit(parent) {
  setReadOnly(true);
  // Keyboard selection keeps a caret that Up, Down and the page keys move.
  setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setLineWrapMode(QPlainTextEdit::WidgetWidth);
  setTabChangesFocus(true);
  setUndoRedoEnabled(false);
  setContextMenuPolicy(Qt::NoContextMenu);
  // The pages underline their headings with a row of "=" that only just fits the width; a
  // wider margin would wrap its last sign onto a line of its own.
  document()->setDocumentMargin(1);
}

void HelpPageView::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right) {
    event->accept();
    return;
  }
  QPlainTextEdit::keyPressEvent(event);
}

HelpWindow::HelpWindow(PortfolioState& state, QWidget* parent)
    : QDialog(parent), m_state(state), m_seeAlso(new QPushButton(this)),
      m_close(new QPushButton(QStringLiteral("Close"), this)), m_text(new HelpPageView(this)) {
  useFixedDialogFrame(*this);
  setWindowTitle(fromUtf8(windowName(kHelpWindowName)));
  setBackground(*this, kHelpGreen);

  m_seeAlso->setObjectName(QStringLiteral("cmdS"));
  placeChild(*m_seeAlso, 240, 120, 3375, 375);
  m_close->setObjectName(QStringLiteral("cmdOK"));
  placeChild(*m_close, 5760, 120, 1095, 375);
  m_close->setDefault(true);
  m_text->setObjectName(QStringLiteral("txtH"));
  placeChild(*m_text, 240, 600, 6615, 5895);
  m_text->setFont(programFont(9.75, FontWeight::Regular));
  setTextColour(*m_text, Qt::black);

  setTabOrder(m_text, m_seeAlso);
  setTabOrder(m_seeAlso, m_close);

  connect(m_seeAlso, &QPushButton::clicked, this, &HelpWindow::switchPage);
  connect(m_close, &QPushButton::clicked, this, &HelpWindow::closeHelp);

  setFixedSize(twipsSize(kWidth, kHeight));
  // The right edge of the reference area, at its top: beside the window that asked for help.
  placeWindow(*this, {kReferenceWidthTwips - kWidth, 0.0}, kWidth, kHeight);

  if (const auto page = helpPageFromAnswer(m_state.inputResult)) {
    showPage(*page);
  }
  m_text->setFocus();
}

void HelpWindow::showPage(HelpPage page) {
  m_page = page;
  m_state.inputResult = std::string(answerOf(page));
  m_seeAlso->setText(seeAlsoCaption(page));
  m_text->setPlainText(displayText(page));
  m_text->moveCursor(QTextCursor::Start);
}

void HelpWindow::switchPage() {
  // With no page shown the button has no caption, and nothing to switch to.
  if (m_page) {
    showPage(otherPage(*m_page));
  }
}

void HelpWindow::closeHelp() {
  m_state.inputResult.clear();
  accept();
}

void HelpWindow::closeEvent(QCloseEvent* event) {
  m_state.inputResult.clear();
  QDialog::closeEvent(event);
}

void HelpWindow::reject() {
  m_state.inputResult.clear();
  QDialog::reject();
}

void showHelp(PortfolioState& state, HelpPage page, QWidget* parent) {
  state.inputResult = std::string(answerOf(page));
  HelpWindow window(state, parent);
  window.exec();
}

} // namespace zarvo::ui
