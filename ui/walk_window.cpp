/*
 * Builds the fixed grey window with its parts, and brings the ways of leaving it together in one
 * sequence of stop, announce, close. A click on the cancel button runs leave(), and Esc and Enter
 * click that button; a close that starts elsewhere joins at stopAndAnnounce() through
 * closeEvent(). Both routes share m_leaving, which keeps the run from being stopped and announced
 * twice.
 */
#include "ui/walk_window.h"

#include "ui/progress_bar.h"
#include "ui/twips.h"

#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QPushButton>

namespace zarvo::ui {

namespace {

constexpr double kPointSize = 9.75;
constexpr double kHeadingPointSize = 12;

// The row of the progress box and the cancel button under the frame.
constexpr double kButtonTop = 4800;
constexpr double kButtonWidth = 1215;
constexpr double kButtonHeight = 495;
constexpr double kProgressTop = 4920;
constexpr double kProgressWidth = 4455;

} // namespace

QFont walkFont(FontWeight weight) {
  return programFont(kPointSize, weight);
}

QFont walkHeadingFont() {
  return programFont(kHeadingPointSize, FontWeight::Bold);
}

WalkWindow::WalkWindow(Services services, const char* designName) : m_services(services) {
  setObjectName(QString::fromLatin1(designName));
  useProgramWindowFrame(*this);
  setBackground(*this, kWindowGrey);
  setFont(walkFont(FontWeight::Regular));
}

void WalkWindow::fixSize(double height) {
  m_height = height;
  placeCentred(*this, kWalkWindowWidth, m_height);
  // Takes the pixel size placeCentred has just set: at the default height, 9030 x 5550 twips give
  // 602 x 370 pixels.
  setFixedSize(size());
}

void WalkWindow::showCentred() {
  placeCentred(*this, kWalkWindowWidth, m_height);
  show();
  raise();
  activateWindow();
}

QFrame& WalkWindow::addFrame(double left, double top, double width, double height) {
  auto* frame = new QFrame(this);
  frame->setObjectName(QStringLiteral("Figur1"));
  frame->setFrameShape(QFrame::Box);
  frame->setFrameShadow(QFrame::Plain);
  frame->setLineWidth(1);
  setTextColour(*frame, Qt::black);
  frame->setAttribute(Qt::WA_TransparentForMouseEvents);
  placeChild(*frame, left, top, width, height);
  return *frame;
}

QFrame& WalkWindow::addLine(const char* designName, double left, double top, double width,
                            int lineWidth) {
  auto* line = new QFrame(this);
  line->setObjectName(QString::fromLatin1(designName));
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Plain);
  line->setLineWidth(lineWidth);
  setTextColour(*line, Qt::black);
  // The box is 30 twips, 2 pixels, high and starts 1 pixel early, so its middle falls on top.
  placeChild(*line, left, top - 15, width, 30);
  return *line;
}

ProgressBox& WalkWindow::addProgressBox(double left) {
  auto* bar = new ProgressBox(this);
  placeChild(*bar, left, kProgressTop, kProgressWidth, kWalkRowHeight);
  return *bar;
}

QPushButton& WalkWindow::addCancelButton(std::string_view caption, double left) {
  auto* button = new QPushButton(fromUtf8(caption), this);
  button->setObjectName(QStringLiteral("cmdAbb"));
  // Enter on the focused button presses it.
  button->setAutoDefault(true);
  placeChild(*button, left, kButtonTop, kButtonWidth, kButtonHeight);
  setCancelButton(*button);
  return *button;
}

// Call it once per window: a second button would take over Esc and Enter, while a click on the
// first would still leave.
void WalkWindow::setCancelButton(QPushButton& button) {
  m_cancelButton = &button;
  connect(&button, &QPushButton::clicked, this, &WalkWindow::leave);
}

void WalkWindow::leave() {
  if (m_leaving) {
    return;
  }
  stopAndAnnounce();
  close();
}

void WalkWindow::stopAndAnnounce() {
  // Set before stopRun() and closed(), so that a leave() or close() called from either does not
  // start the sequence again.
  m_leaving = true;
  stopRun();
  // The next window is shown before this one goes, so that the program always has one.
  Q_EMIT closed();
}

void WalkWindow::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  if (m_cancelButton != nullptr && key == Qt::Key_Escape) {
    if (m_cancelButton->isEnabled()) {
      m_cancelButton->click();
    }
    // Esc ends here even when the button is disabled, so it is swallowed; an Enter that fails the
    // test below goes on to QWidget.
    return;
  }
  if (m_cancelButton != nullptr && (key == Qt::Key_Return || key == Qt::Key_Enter) &&
      m_cancelButton->isDefault() && m_cancelButton->isEnabled()) {
    m_cancelButton->click();
    return;
  }
  QWidget::keyPressEvent(event);
}

void WalkWindow::closeEvent(QCloseEvent* event) {
  // Closed from the desktop: as the cancel button.
  if (!m_leaving) {
    stopAndAnnounce();
  }
  event->accept();
}

} // namespace zarvo::ui
