/*
 * Asks the user for the prices and rates that a total-value run needs and passes each typed answer
 * back to it. The run is created by newRun and set going by start; Enter in either box then hands
 * over that box's text. Both routes end in take, which shows pending consistency errors first and
 * then follows the new phase or reports the failure and leaves. The labels and boxes hold no state
 * of their own: showQuestions fills them from the run's view.
 */
#include "ui/price_question_window.h"

#include "core/portfolio_state.h"
#include "ui/message_box.h"
#include "ui/twips.h"

#include <QLabel>
#include <QLineEdit>

namespace zarvo::ui {

namespace {

constexpr double kBoxHeight = 330;
// The rate's mark stands this far in front of its box.
constexpr double kMarkWidth = 360;

// The box starts disabled, and answer ignores it until showQuestions enables it.
QLineEdit* makeBox(QWidget* parent, const char* name, double left, double top) {
  auto* box = new QLineEdit(parent);
  box->setObjectName(QString::fromLatin1(name));
  box->setFont(walkFont(FontWeight::Regular));
  box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  setFieldBackground(*box, kInputYellow);
  setTextColour(*box, Qt::black);
  box->setEnabled(false);
  placeChild(*box, left, top, kPriceBoxWidth, kBoxHeight);
  return box;
}

} // namespace

PriceQuestionWindow::PriceQuestionWindow(Services services, const char* designName,
                                         std::string_view errorPrefix)
    : WalkWindow(services, designName), m_errorPrefix(errorPrefix) {}

PriceQuestionWindow::~PriceQuestionWindow() = default;

void PriceQuestionWindow::createQuestions(double promptLeft, double boxLeft, double priceTop,
                                          double rateTop) {
  const QFont regular = walkFont(FontWeight::Regular);
  // The mark takes its width from the rate's question: with promptLeft 200 and boxLeft 3000 it
  // starts at 2640, leaving that question 2440 against 2800 for the price's.
  const double markLeft = boxLeft - kMarkWidth;
  m_priceQuestion = makeLabel(this, "lbl10", QString(), promptLeft, priceTop, boxLeft - promptLeft,
                              kWalkRowHeight, regular);
  m_price = makeBox(this, "txt1", boxLeft, priceTop);
  m_rateQuestion = makeLabel(this, "lbl11", QString(), promptLeft, rateTop, markLeft - promptLeft,
                             kWalkRowHeight, regular);
  m_rateMark = makeLabel(this, "lbl11x", fromUtf8(kRateBoxMark), markLeft, rateTop, kMarkWidth,
                         kWalkRowHeight, regular);
  m_rate = makeBox(this, "txt2", boxLeft, rateTop);
  connect(m_price, &QLineEdit::returnPressed, this, [this] { answer(*m_price); });
  connect(m_rate, &QLineEdit::returnPressed, this, [this] { answer(*m_rate); });
}

void PriceQuestionWindow::newRun() {
  m_run = std::make_unique<TotalValueRun>(m_services.state, m_services.regional);
}

void PriceQuestionWindow::start() {
  if (!m_run || leaving()) {
    return;
  }
  take(m_run->start());
}

TotalValuePhase PriceQuestionWindow::phase() const {
  return m_run ? m_run->phase() : TotalValuePhase::NotStarted;
}

void PriceQuestionWindow::answer(QLineEdit& box) {
  if (!m_run || leaving() || !box.isEnabled()) {
    return;
  }
  take(m_run->answer(box.text().toStdString()));
}

void PriceQuestionWindow::take(const Result<TotalValuePhase>& phase) {
  for (const std::string_view error : m_run->takeConsistencyErrors()) {
    showConsistencyError(m_services.messages, fromUtf8(error));
    // A modal message box runs its own event loop, so the window may be leaving once it returns;
    // the remaining errors and the phase are then dropped.
    if (leaving()) {
      return;
    }
  }
  if (!phase.ok()) {
    // The window enters the failed phase before the report opens, and leaves only after the user
    // has answered it.
    follow(TotalValuePhase::Failed);
    reportError(m_services.messages, m_errorPrefix, phase.error());
    leave();
    return;
  }
  follow(phase.value());
}

void PriceQuestionWindow::showQuestions(const TotalValueView& view) {
  m_priceQuestion->setText(fromUtf8(view.lbl10));
  m_rateQuestion->setText(fromUtf8(view.lbl11));
  m_price->setText(fromUtf8(view.txt1));
  m_rate->setText(fromUtf8(view.txt2));
  // The box asked for is enabled before the other is disabled, so that the focus never passes
  // to a button in between.
  switch (view.focus) {
  case TotalValueBox::None:
    m_price->setEnabled(view.txt1Enabled);
    m_rate->setEnabled(view.txt2Enabled);
    break;
  case TotalValueBox::Price:
    m_price->setEnabled(view.txt1Enabled);
    m_price->setFocus(Qt::OtherFocusReason);
    // With everything selected, typing replaces the text the run supplied, while Enter alone hands
    // it back as it stands.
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
}

void PriceQuestionWindow::stopRun() {
  // The stop signal of every walk; the values entered so far are lost.
  if (m_run) {
    m_run->cancel();
  } else {
    // With no run to cancel, the signal goes straight into the shared card.
    m_services.state.card.satz = -1;
  }
}

} // namespace zarvo::ui
