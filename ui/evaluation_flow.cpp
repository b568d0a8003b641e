/*
 * Each of two main window buttons leads through the same sequence: confirm an explanation, create
 * a result window, open it, hide the main window and start the evaluation. A guarded pointer per
 * window kind tells whether one is already open and clears itself when that window is deleted. The
 * result window's closed signal leads back to the main window, with the button that began the
 * sequence.
 */
#include "ui/evaluation_flow.h"

#include "core/portfolio_state.h"
#include "evaluation/sum_statistics.h"
#include "evaluation/total_value.h"
#include "ui/explanation_dialog.h"
#include "ui/main_window.h"
#include "ui/sum_statistics_window.h"
#include "ui/total_value_window.h"

#include <QPushButton>

namespace zarvo::ui {

EvaluationFlow::EvaluationFlow(Services services, MainWindow& main)
    : QObject(&main), m_services(services), m_main(main) {
  connect(&m_main.button(MainCommand::SumStatistics), &QPushButton::clicked, this,
          &EvaluationFlow::openSumStatistics);
  connect(&m_main.button(MainCommand::TotalValue), &QPushButton::clicked, this,
          &EvaluationFlow::openTotalValue);
}

// A result window still open when the flow goes is deleted here. A window already gone has left a
// null pointer, and deleting null does nothing.
EvaluationFlow::~EvaluationFlow() {
  delete m_sumStatistics.data();
  delete m_totalValue.data();
}

SumStatisticsWindow* EvaluationFlow::sumStatisticsWindow() const {
  return m_sumStatistics.data();
}

TotalValueWindow* EvaluationFlow::totalValueWindow() const {
  return m_totalValue.data();
}

bool EvaluationFlow::explain(std::string_view mainCaption, const ExplanationText& text,
                             MainCommand command) {
  // MainCaption must be set before the dialog is built, because the dialog's constructor copies it
  // into its title.
  PortfolioState& state = m_services.state;
  state.inputResult.clear();
  state.MainCaption = mainCaption;
  if (confirmExplanation(state, text, &m_main)) {
    return true;
  }
  m_main.activateWindow();
  m_main.button(command).setFocus(Qt::OtherFocusReason);
  return false;
}

void EvaluationFlow::beginEvaluation() {
  m_main.hide();
  m_services.state.EvalFrom = kFirstDate;
}

void EvaluationFlow::openSumStatistics() {
  // The main window is hidden while a result window is open; a second click can only come
  // from a script, and finds the open window.
  if (m_sumStatistics) {
    m_sumStatistics->raise();
    return;
  }
  if (!explain(kSumStatisticsMainCaption, Sub_sumexplain(), MainCommand::SumStatistics)) {
    return;
  }
  // Deletion on close empties the guarded pointer, so the next click builds a fresh window. The
  // closed signal is connected before open() and start(), so that leaving at any point from then
  // on brings the main window back.
  m_sumStatistics = new SumStatisticsWindow(m_services);
  m_sumStatistics->setAttribute(Qt::WA_DeleteOnClose);
  connect(m_sumStatistics.data(), &SumStatisticsWindow::closed, this,
          [this] { m_main.returnTo(MainCommand::SumStatistics); });
  m_sumStatistics->open();
  beginEvaluation();
  m_sumStatistics->start();
}

void EvaluationFlow::openTotalValue() {
  if (m_totalValue) {
    m_totalValue->raise();
    return;
  }
  if (!explain(kTotalValueMainCaption, Sub_valueexplain(), MainCommand::TotalValue)) {
    return;
  }
  m_totalValue = new TotalValueWindow(m_services);
  m_totalValue->setAttribute(Qt::WA_DeleteOnClose);
  connect(m_totalValue.data(), &TotalValueWindow::closed, this,
          [this] { m_main.returnTo(MainCommand::TotalValue); });
  m_totalValue->open();
  beginEvaluation();
  m_totalValue->start();
}

// The main window is the flow's QObject parent and deletes it, so the caller must not delete the
// returned reference's object.
EvaluationFlow& installEvaluationFlow(MainWindow& main, Services services) {
  return *new EvaluationFlow(services, main);
}

} // namespace zarvo::ui
