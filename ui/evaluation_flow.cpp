/*
 * Leads an evaluation chosen in the main window from its command to a result window and back. A
 * click runs openEvaluation, which asks through explain and, on OK, creates the window, hides the
 * main window and starts the walk; the window's closed signal then hands control back to the main
 * window. The caption, the answer and the start of the period go through the shared portfolio
 * state, so each is set before the step that follows it.
 */
#include "ui/evaluation_flow.h"

#include "core/portfolio_state.h"
#include "core/window_caption.h"
#include "evaluation/sum_statistics.h"
#include "evaluation/total_value.h"
#include "ui/explanation_dialog.h"
#include "ui/main_window.h"
#include "ui/returns_window.h"
#include "ui/sum_statistics_window.h"
#include "ui/total_value_window.h"

#include <QAction>
#include <QPushButton>

namespace zarvo::ui {

EvaluationFlow::EvaluationFlow(Services services, MainWindow& main)
    : QObject(&main), m_services(services), m_main(main) {
  connect(&m_main.button(MainCommand::SumStatistics), &QPushButton::clicked, this,
          &EvaluationFlow::openSumStatistics);
  connect(&m_main.button(MainCommand::TotalValue), &QPushButton::clicked, this,
          &EvaluationFlow::openTotalValue);
  connect(&m_main.ratesOfReturnAction(), &QAction::triggered, this, &EvaluationFlow::openReturns);
}

// A result window is created without a parent, so one still open has to be deleted here. Where the
// window has already gone, the QPointer is null and the delete does nothing. The flow is a child
// of the main window and may be destroyed along with it, so this must not use m_main.
EvaluationFlow::~EvaluationFlow() {
  delete m_sumStatistics.data();
  delete m_totalValue.data();
  delete m_returns.data();
}

ReturnsWindow* EvaluationFlow::returnsWindow() const {
  return m_returns.data();
}

SumStatisticsWindow* EvaluationFlow::sumStatisticsWindow() const {
  return m_sumStatistics.data();
}

TotalValueWindow* EvaluationFlow::totalValueWindow() const {
  return m_totalValue.data();
}

// The previous answer is cleared first, so that it cannot be taken for the new one. On Cancel the
// main window has not been hidden yet, as only beginEvaluation does that; it just needs activating
// and the focus put back on its command.
bool EvaluationFlow::explain(std::string_view name, const ExplanationText& text,
                             MainCommand command) {
  PortfolioState& state = m_services.state;
  state.inputResult.clear();
  // The explanation is captioned with the window it leads to, without the file.
  state.MainCaption = windowName(name);
  if (confirmExplanation(state, text, &m_main)) {
    return true;
  }
  m_main.activateWindow();
  m_main.button(command).setFocus(Qt::OtherFocusReason);
  return false;
}

// Only the start of the period is set; its end stays as the state holds it.
void EvaluationFlow::beginEvaluation() {
  m_main.hide();
  m_services.state.EvalFrom = kFirstDate;
}

template <typename Window>
void EvaluationFlow::openEvaluation(QPointer<Window>& window, std::string_view name,
                                    const ExplanationText& text, MainCommand command) {
  // The main window is hidden while a result window is open; a second click can only come
  // from a script, and finds the open window.
  if (window) {
    window->raise();
    return;
  }
  if (!explain(name, text, command)) {
    return;
  }
  window = new Window(m_services);
  // Closing deletes the window, which empties the QPointer, so the next click creates a new window
  // instead of raising the old one.
  window->setAttribute(Qt::WA_DeleteOnClose);
  // The command is captured by value because the signal comes long after this call's parameters
  // are gone.
  connect(window.data(), &Window::closed, this, [this, command] { m_main.returnTo(command); });
  // The result window is shown before the main window hides, and the period is set before the walk
  // starts.
  window->open();
  beginEvaluation();
  window->start();
}

void EvaluationFlow::openSumStatistics() {
  openEvaluation(m_sumStatistics, kSumStatisticsWindowName, Sub_sumexplain(),
                 MainCommand::SumStatistics);
}

void EvaluationFlow::openTotalValue() {
  openEvaluation(m_totalValue, kTotalValueWindowName, Sub_valueexplain(), MainCommand::TotalValue);
}

void EvaluationFlow::openReturns() {
  // Leaving it brings the main window back on the total value, whose questions the window
  // asked.
  openEvaluation(m_returns, kReturnsWindowName, returnsExplanation(), MainCommand::TotalValue);
}

// The main window owns the flow as its parent, so the caller must not delete the returned object.
EvaluationFlow& installEvaluationFlow(MainWindow& main, Services services) {
  return *new EvaluationFlow(services, main);
}

} // namespace zarvo::ui
