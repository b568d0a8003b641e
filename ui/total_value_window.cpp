/*
 * Lays out and drives a window that asks for prices and rates and shows a running total. The run
 * supplies texts, progress and phase, and this code copies them into widgets. open() begins a new
 * run and shows its first view; follow() then answers a phase by redrawing or by starting the
 * pause before the end. A timer leads to endPause(), which completes the run and emits finished(),
 * unless stopRun() has cleared m_pausing in the meantime.
 */
#include "ui/total_value_window.h"

#include "core/portfolio_state.h"
#include "ui/message_box.h"
#include "ui/path_elision.h"
#include "ui/path_text.h"
#include "ui/progress_bar.h"
#include "ui/twips.h"
#include "ui/window_caption.h"
#include "ui/window_style.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace zarvo::ui {

namespace {

// The columns: card number, stock, share count; the boxes and the amounts end at one edge.
constexpr double kFirstLeft = 1200;
constexpr double kStockLeft = 2640;
constexpr double kNumberLeft = 6600;
constexpr double kBoxLeft = 6240;
constexpr double kRightEdge = kBoxLeft + kPriceBoxWidth;

constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignTop;

} // namespace

TotalValueWindow::TotalValueWindow(Services services, std::chrono::milliseconds pause)
    : PriceQuestionWindow(services, "frmGesT", kTotalvaluePrefix), m_pause(pause) {
  // Qt stacks later children above earlier ones, so the frame and lines are made first and cannot
  // cover the labels.
  createDecorations();
  createHeadings();
  createStockRows();
  createQuestions(1440, kBoxLeft, 2400, 2880);
  createTotals();

  m_bar = &addProgressBox(1200);
  m_cancel = &addCancelButton(kTotalValueCancelCaption, 6720);

  setTabOrder(m_price, m_rate);
  setTabOrder(m_rate, m_cancel);

  fixSize();
}

TotalValueWindow::~TotalValueWindow() = default;

void TotalValueWindow::createHeadings() {
  const QFont regular = walkFont(FontWeight::Regular);
  // The index equals the number in the label's name, and showView() relies on that to find its
  // text.
  m_labels[1] = makeLabel(this, "lbl1", QString(), kFirstLeft, 240, 6615, 300, walkHeadingFont(),
                          Qt::AlignHCenter | Qt::AlignTop);
  m_labels[2] = makeLabel(this, "lbl2", QString(), kFirstLeft, 840, kStockLeft - kFirstLeft,
                          kWalkRowHeight, regular);
  // 2640 + 5175 = 7815, the same right edge as the heading above, 1200 + 6615.
  m_labels[3] =
      makeLabel(this, "lbl3", QString(), kStockLeft, 840, 5175, kWalkRowHeight, regular, kRight);
  m_labels[4] = makeLabel(this, "lbl4", QString(), kFirstLeft, 1440, kStockLeft - kFirstLeft,
                          kWalkRowHeight, regular);
  m_labels[5] = makeLabel(this, "lbl5", QString(), kStockLeft, 1440, kNumberLeft - kStockLeft,
                          kWalkRowHeight, regular);
  m_labels[6] = makeLabel(this, "lbl6", QString(), kNumberLeft, 1440, kRightEdge - kNumberLeft,
                          kWalkRowHeight, regular, kRight);
}

void TotalValueWindow::createStockRows() {
  const QFont regular = walkFont(FontWeight::Regular);
  m_labels[7] = makeLabel(this, "lbl7", QString(), kFirstLeft, 1920, kStockLeft - kFirstLeft,
                          kWalkRowHeight, regular);
  m_labels[8] = makeLabel(this, "lbl8", QString(), kStockLeft, 1920, kNumberLeft - kStockLeft,
                          kWalkRowHeight, regular);
  m_labels[9] = makeLabel(this, "lbl9", QString(), kNumberLeft, 1920, kRightEdge - kNumberLeft,
                          kWalkRowHeight, regular, kRight);
}

// The rows at 3480 and 3960 sit between the lines that createDecorations() draws at 3360, 3840 and
// 4320, so move them together.
void TotalValueWindow::createTotals() {
  const QFont regular = walkFont(FontWeight::Regular);
  const QFont bold = walkFont(FontWeight::Bold);
  m_labels[12] = makeLabel(this, "lbl12", QString(), kFirstLeft, 3480, kBoxLeft - kFirstLeft,
                           kWalkRowHeight, regular);
  m_labels[13] = makeLabel(this, "lbl13", QString(), kBoxLeft, 3480, kPriceBoxWidth, kWalkRowHeight,
                           bold, kRight);
  m_labels[14] = makeLabel(this, "lbl14", QString(), kFirstLeft, 3960, 6000 - kFirstLeft,
                           kWalkRowHeight, bold);
  m_labels[15] = makeLabel(this, "lbl15", QString(), 6000, 3960, kRightEdge - 6000, kWalkRowHeight,
                           bold, kRight);
}

void TotalValueWindow::createDecorations() {
  // The third value is a width, hence the subtraction of 960. The frame stands 240 outside the
  // content on both sides: 1200 - 960 on the left, kRightEdge + 240 on the right.
  addFrame(960, 120, kRightEdge + 240 - 960, 4440);
  const double width = kRightEdge - kFirstLeft;
  // The running total stands between the two strong lines.
  addLine("lne1", kFirstLeft, 1320, width, 1);
  addLine("lnl2", kFirstLeft, 3360, width, 1);
  addLine("lne3", kFirstLeft, 3840, width, 2);
  addLine("lne4", kFirstLeft, 4320, width, 2);
}

void TotalValueWindow::open() {
  PortfolioState& state = m_services.state;
  // The run has to exist before showView(), which returns at once without one.
  newRun();
  showCaption(*this, state, totalValueCaption(state.CurrentFile));
  showView();
  showCentred();
}

// Ending needs no showView() here because beginPause() calls it. Cancelled leaves the widgets as
// last drawn.
void TotalValueWindow::follow(TotalValuePhase phase) {
  switch (phase) {
  case TotalValuePhase::NotStarted:
  case TotalValuePhase::AskingPrice:
  case TotalValuePhase::AskingRate:
  case TotalValuePhase::Done:
  case TotalValuePhase::Failed:
    showView();
    return;
  case TotalValuePhase::Ending:
    beginPause();
    return;
  case TotalValuePhase::Cancelled:
    return;
  }
}

void TotalValueWindow::showView() {
  if (!m_run) {
    return;
  }
  const TotalValueView& view = m_run->view();
  // The null at position 0 keeps positions equal to label numbers: texts[13] is lbl13 and goes to
  // m_labels[13]. The loop starts at 1, so the null is not dereferenced.
  const std::array<const std::string*, 16> texts = {
      nullptr,     &view.lbl1,  &view.lbl2,  &view.lbl3,  &view.lbl4,  &view.lbl5,
      &view.lbl6,  &view.lbl7,  &view.lbl8,  &view.lbl9,  &view.lbl10, &view.lbl11,
      &view.lbl12, &view.lbl13, &view.lbl14, &view.lbl15,
  };
  for (std::size_t index = 1; index < texts.size(); ++index) {
    if (m_labels[index] == nullptr) {
      continue; // a question's prompt
    }
    if (index == 3) {
      showPath(*m_labels[index], pathText(*texts[index]));
    } else {
      m_labels[index]->setText(fromUtf8(*texts[index]));
    }
  }

  showQuestions(view);

  m_bar->setBar(view.progress);
  m_bar->setVisible(view.progressShown);
  m_cancel->setText(fromUtf8(view.cmdAbb));
  m_cancel->setEnabled(view.cmdAbbEnabled);
}

void TotalValueWindow::beginPause() {
  m_services.messages.beep();
  showView();
  // Paints now rather than on a later event, so the last figures are visible as the pause begins.
  repaint();
  // Both boxes and the button are disabled now, so a key typed during the pause finds nothing
  // that could take it: an Enter or an Esc meant for a box cannot close the window.
  m_pausing = true;
  // Even a pause of 0 ms ends on a later turn of the event loop, not inside this call. With this
  // window as the context object, the timer does nothing once the window is destroyed.
  QTimer::singleShot(m_pause, this, &TotalValueWindow::endPause);
}

void TotalValueWindow::endPause() {
  if (!m_pausing) {
    return;
  }
  m_pausing = false;
  if (leaving()) {
    return;
  }
  // The run must leave its pause before showView(), which reads the texts and button state from
  // it.
  m_run->endPause();
  showView();
  // Qt ignores setFocus() on a disabled widget, so this has to follow the showView() that updates
  // the button's enabled state.
  m_cancel->setFocus(Qt::OtherFocusReason);
  Q_EMIT finished();
}

// Clearing the flag turns a pending endPause() into a no-op, so a run stopped during the pause
// does not emit finished().
void TotalValueWindow::stopRun() {
  m_pausing = false;
  PriceQuestionWindow::stopRun();
}

} // namespace zarvo::ui
