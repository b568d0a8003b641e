#include "ui/total_value_window.h"

#include "core/portfolio_state.h"
#include "ui/message_box.h"
#include "ui/path_elision.h"
#include "ui/path_text.h"
#include "ui/progress_bar.h"
#include "ui/twips.h"
#include "ui/window_style.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace zarvo::ui {

namespace {

constexpr double kWidth = 9030;
constexpr double kHeight = 5550;

constexpr double kPointSize = 9.75;
constexpr double kHeadingPointSize = 12;
constexpr double kRowHeight = 255;

// The columns: card number, stock, share count; the boxes and the amounts end at one edge.
constexpr double kFirstLeft = 1200;
constexpr double kStockLeft = 2640;
constexpr double kNumberLeft = 6600;
constexpr double kBoxLeft = 6240;
constexpr double kBoxWidth = 1575;
constexpr double kBoxHeight = 330;
constexpr double kRightEdge = kBoxLeft + kBoxWidth;

constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignTop;

void addLine(QWidget* parent, const char* name, double top, int width) {
  auto* line = new QFrame(parent);
  line->setObjectName(QString::fromLatin1(name));
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Plain);
  line->setLineWidth(width);
  setTextColour(*line, Qt::black);
  placeChild(*line, kFirstLeft, top - 15, kRightEdge - kFirstLeft, 30);
}

QLineEdit* makeBox(QWidget* parent, const char* name, double top) {
  auto* box = new QLineEdit(parent);
  box->setObjectName(QString::fromLatin1(name));
  box->setFont(programFont(kPointSize, FontWeight::Regular));
  box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  setFieldBackground(*box, kInputYellow);
  setTextColour(*box, Qt::black);
  box->setEnabled(false);
  placeChild(*box, kBoxLeft, top, kBoxWidth, kBoxHeight);
  return box;
}

} // namespace

TotalValueWindow::TotalValueWindow(Services services, std::chrono::milliseconds pause)
    : WalkWindow(services), m_pause(pause) {
  setObjectName(QStringLiteral("frmGesT"));
  // A fixed border with a caption only: the window is left by its own button.
  useProgramWindowFrame(*this);
  setBackground(*this, kWindowGrey);
  setFont(programFont(kPointSize, FontWeight::Regular));

  createDecorations();
  createHeadings();
  createStockRows();
  createQuestions();
  createTotals();

  m_bar = new ProgressBox(this);
  placeChild(*m_bar, 1200, 4920, 4455, 255);

  m_cancel = new QPushButton(fromUtf8(kTotalValueCancelCaption), this);
  m_cancel->setObjectName(QStringLiteral("cmdAbb"));
  m_cancel->setAutoDefault(true);
  placeChild(*m_cancel, 6720, 4800, 1215, 495);
  setCancelButton(*m_cancel);

  setTabOrder(m_price, m_rate);
  setTabOrder(m_rate, m_cancel);

  placeCentred(*this, kWidth, kHeight);
  setFixedSize(size());
}

TotalValueWindow::~TotalValueWindow() = default;

void TotalValueWindow::createHeadings() {
  const QFont regular = programFont(kPointSize, FontWeight::Regular);
  m_labels[1] =
      makeLabel(this, "lbl1", QString(), kFirstLeft, 240, 6615, 300,
                programFont(kHeadingPointSize, FontWeight::Bold), Qt::AlignHCenter | Qt::AlignTop);
  m_labels[2] = makeLabel(this, "lbl2", QString(), kFirstLeft, 840, kStockLeft - kFirstLeft,
                          kRowHeight, regular);
  m_labels[3] =
      makeLabel(this, "lbl3", QString(), kStockLeft, 840, 5175, kRowHeight, regular, kRight);
  m_labels[4] = makeLabel(this, "lbl4", QString(), kFirstLeft, 1440, kStockLeft - kFirstLeft,
                          kRowHeight, regular);
  m_labels[5] = makeLabel(this, "lbl5", QString(), kStockLeft, 1440, kNumberLeft - kStockLeft,
                          kRowHeight, regular);
  m_labels[6] = makeLabel(this, "lbl6", QString(), kNumberLeft, 1440, kRightEdge - kNumberLeft,
                          kRowHeight, regular, kRight);
}

void TotalValueWindow::createStockRows() {
  const QFont regular = programFont(kPointSize, FontWeight::Regular);
  m_labels[7] = makeLabel(this, "lbl7", QString(), kFirstLeft, 1920, kStockLeft - kFirstLeft,
                          kRowHeight, regular);
  m_labels[8] = makeLabel(this, "lbl8", QString(), kStockLeft, 1920, kNumberLeft - kStockLeft,
                          kRowHeight, regular);
  m_labels[9] = makeLabel(this, "lbl9", QString(), kNumberLeft, 1920, kRightEdge - kNumberLeft,
                          kRowHeight, regular, kRight);
}

void TotalValueWindow::createQuestions() {
  const QFont regular = programFont(kPointSize, FontWeight::Regular);
  m_labels[10] =
      makeLabel(this, "lbl10", QString(), 1440, 2400, kBoxLeft - 1440, kRowHeight, regular);
  m_price = makeBox(this, "txt1", 2400);
  m_labels[11] = makeLabel(this, "lbl11", QString(), 1440, 2880, 5880 - 1440, kRowHeight, regular);
  makeLabel(this, "lbl11x", fromUtf8(kRateBoxMark), 5880, 2880, kBoxLeft - 5880, kRowHeight,
            regular);
  m_rate = makeBox(this, "txt2", 2880);

  connect(m_price, &QLineEdit::returnPressed, this, [this] { answer(*m_price); });
  connect(m_rate, &QLineEdit::returnPressed, this, [this] { answer(*m_rate); });
}

void TotalValueWindow::createTotals() {
  const QFont regular = programFont(kPointSize, FontWeight::Regular);
  const QFont bold = programFont(kPointSize, FontWeight::Bold);
  m_labels[12] = makeLabel(this, "lbl12", QString(), kFirstLeft, 3480, kBoxLeft - kFirstLeft,
                           kRowHeight, regular);
  m_labels[13] =
      makeLabel(this, "lbl13", QString(), kBoxLeft, 3480, kBoxWidth, kRowHeight, bold, kRight);
  m_labels[14] =
      makeLabel(this, "lbl14", QString(), kFirstLeft, 3960, 6000 - kFirstLeft, kRowHeight, bold);
  m_labels[15] =
      makeLabel(this, "lbl15", QString(), 6000, 3960, kRightEdge - 6000, kRowHeight, bold, kRight);
}

void TotalValueWindow::createDecorations() {
  auto* frame = new QFrame(this);
  frame->setObjectName(QStringLiteral("Figur1"));
  frame->setFrameShape(QFrame::Box);
  frame->setFrameShadow(QFrame::Plain);
  frame->setLineWidth(1);
  setTextColour(*frame, Qt::black);
  frame->setAttribute(Qt::WA_TransparentForMouseEvents);
  placeChild(*frame, 960, 120, kRightEdge + 240 - 960, 4440);
  // The running total stands between the two strong lines.
  addLine(this, "lne1", 1320, 1);
  addLine(this, "lnl2", 3360, 1);
  addLine(this, "lne3", 3840, 2);
  addLine(this, "lne4", 4320, 2);
}

void TotalValueWindow::open() {
  PortfolioState& state = m_services.state;
  m_run = std::make_unique<TotalValueRun>(state, m_services.regional);
  state.MainCaption = totalValueCaption(state.CurrentFile);
  setWindowTitle(fromUtf8(kTotalValueMainCaption) + QStringLiteral(" - ") +
                 pathText(state.CurrentFile));
  showView();
  placeCentred(*this, kWidth, kHeight);
  show();
  raise();
  activateWindow();
}

void TotalValueWindow::start() {
  if (!m_run || leaving()) {
    return;
  }
  follow(m_run->start());
}

TotalValuePhase TotalValueWindow::phase() const {
  return m_run ? m_run->phase() : TotalValuePhase::NotStarted;
}

void TotalValueWindow::answer(QLineEdit& box) {
  if (!m_run || leaving() || !box.isEnabled()) {
    return;
  }
  follow(m_run->answer(box.text().toStdString()));
}

void TotalValueWindow::follow(const Result<TotalValuePhase>& phase) {
  for (const std::string_view error : m_run->takeConsistencyErrors()) {
    showConsistencyError(m_services.messages, fromUtf8(error));
    if (leaving()) {
      return;
    }
  }
  if (!phase.ok()) {
    showView();
    reportError(m_services.messages, kTotalvaluePrefix, phase.error());
    leave();
    return;
  }
  switch (phase.value()) {
  case TotalValuePhase::NotStarted:
  case TotalValuePhase::AskingPrice:
  case TotalValuePhase::AskingRate:
  case TotalValuePhase::Done:
    showView();
    return;
  case TotalValuePhase::Ending:
    beginPause();
    return;
  case TotalValuePhase::Cancelled:
  case TotalValuePhase::Failed:
    return;
  }
}

void TotalValueWindow::showView() {
  if (!m_run) {
    return;
  }
  const TotalValueView& view = m_run->view();
  const std::array<const std::string*, 16> texts = {
      nullptr,     &view.lbl1,  &view.lbl2,  &view.lbl3,  &view.lbl4,  &view.lbl5,
      &view.lbl6,  &view.lbl7,  &view.lbl8,  &view.lbl9,  &view.lbl10, &view.lbl11,
      &view.lbl12, &view.lbl13, &view.lbl14, &view.lbl15,
  };
  for (std::size_t index = 1; index < texts.size(); ++index) {
    if (index == 3) {
      showPath(*m_labels[index], pathText(*texts[index]));
    } else {
      m_labels[index]->setText(fromUtf8(*texts[index]));
    }
  }

  m_price->setText(fromUtf8(view.txt1));
  m_rate->setText(fromUtf8(view.txt2));
  // The box that is asked for is enabled before the other is disabled, so that the focus
  // never passes to the cancel button in between.
  switch (view.focus) {
  case TotalValueBox::None:
    m_price->setEnabled(view.txt1Enabled);
    m_rate->setEnabled(view.txt2Enabled);
    break;
  case TotalValueBox::Price:
    m_price->setEnabled(view.txt1Enabled);
    m_price->setFocus(Qt::OtherFocusReason);
    m_price->selectAll();
    m_rate->setEnabled(view.txt2Enabled);
    break;
  case TotalValueBox::Rate:
    m_rate->setEnabled(view.txt2Enabled);
    m_rate->setFocus(Qt::OtherFocusReason);
    m_rate->selectAll();
    m_price->setEnabled(view.txt1Enabled);
    break;
  }

  m_bar->setBar(view.progress);
  m_bar->setVisible(view.progressShown);
  m_cancel->setText(fromUtf8(view.cmdAbb));
  m_cancel->setEnabled(view.cmdAbbEnabled);
}

void TotalValueWindow::beginPause() {
  m_services.messages.beep();
  showView();
  repaint();
  // Both boxes and the button are disabled now, so a key typed during the pause finds nothing
  // that could take it: an Enter or an Esc meant for a box cannot close the window.
  m_pausing = true;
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
  m_run->endPause();
  showView();
  m_cancel->setFocus(Qt::OtherFocusReason);
  Q_EMIT finished();
}

void TotalValueWindow::stopRun() {
  m_pausing = false;
  // The stop signal of every walk; the values entered so far are lost.
  if (m_run) {
    m_run->cancel();
  } else {
    m_services.state.card.satz = -1;
  }
}

} // namespace zarvo::ui
