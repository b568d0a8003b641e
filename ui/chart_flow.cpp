/*
 * Takes a chart window from a button click to its deletion. openChart stays inside compute while
 * the chart is worked out, and the window's closed signal can arrive during that call. Deletion is
 * therefore shared: leaveChart discards an idle window, and openChart discards one that was left
 * while computing. m_chart tells both whether a window is still there.
 */
#include "ui/chart_flow.h"

#include "core/portfolio_state.h"
#include "evaluation/pie_chart.h"

#include <QPushButton>

#include <array>
#include <utility>

namespace zarvo::ui {

namespace {

constexpr std::array kChartKinds = {ChartKind::InvestmentPie, ChartKind::EarningsPie,
                                    ChartKind::DividendsPie, ChartKind::YearDevelopment};

} // namespace

MainCommand commandOf(ChartKind kind) {
  switch (kind) {
  case ChartKind::InvestmentPie:
    return MainCommand::InvestmentPie;
  case ChartKind::EarningsPie:
    return MainCommand::EarningsPie;
  case ChartKind::DividendsPie:
    return MainCommand::DividendsPie;
  case ChartKind::YearDevelopment:
    return MainCommand::YearDevelopment;
  }
  return MainCommand::InvestmentPie;
}

ChartFlow::ChartFlow(Services services, MainWindow& main)
    : QObject(&main), m_services(services), m_main(main) {
  for (const ChartKind kind : kChartKinds) {
    connect(&m_main.button(commandOf(kind)), &QPushButton::clicked, this,
            [this, kind] { openChart(kind); });
  }
}

ChartFlow::~ChartFlow() {
  // The window has no parent to delete it. If it is already gone the pointer is null, and deleting
  // null does nothing.
  delete m_chart.data();
}

void ChartFlow::openChart(ChartKind kind) {
  if (m_chart) {
    return;
  }
  // This second guarded pointer lets the code after compute notice that the window was deleted or
  // replaced meanwhile.
  QPointer<ChartWindow> window = new ChartWindow(m_services);
  m_chart = window;
  connect(window.data(), &ChartWindow::closed, this, [this, kind] { leaveChart(kind); });

  window->open(kind);
  m_main.hide();
  // The period start must be in the shared state before compute runs, since the chart is computed
  // from that state.
  PortfolioState& state = m_services.state;
  switch (kind) {
  case ChartKind::InvestmentPie:
    state.EvalFrom = pieEvalFrom(PieKind::Investment, state.EvalUntil, m_services.regional);
    break;
  case ChartKind::EarningsPie:
    state.EvalFrom = pieEvalFrom(PieKind::Earnings, state.EvalUntil, m_services.regional);
    break;
  case ChartKind::DividendsPie:
    state.EvalFrom = pieEvalFrom(PieKind::Dividends, state.EvalUntil, m_services.regional);
    break;
  case ChartKind::YearDevelopment:
    break;
  }
  window->compute();

  // A window left during its walk was kept until the walk had returned.
  if (window && window == m_chart && window->hasLeft()) {
    discardChart();
  }
}

void ChartFlow::leaveChart(ChartKind kind) {
  m_main.returnTo(commandOf(kind));
  if (m_chart && !m_chart->computing()) {
    discardChart();
  }
}

void ChartFlow::discardChart() {
  // The call can come from the window's own closed signal, so deletion waits for the event loop.
  // Clearing m_chart at once lets the next chart open.
  m_chart->deleteLater();
  m_chart = nullptr;
}

ChartFlow& installChartFlow(MainWindow& main, Services services) {
  return *new ChartFlow(services, main);
}

} // namespace zarvo::ui
