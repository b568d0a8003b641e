// The flow into and out of the chart window.
//
// Four buttons of the main window lead to it: the three pie charts and the one-year
// development. Each opens the chart window with its caption, hides the main window, sets the
// start of the evaluation period as its chart wants it (the current-year dividends start on
// 1 January of the evaluation date's year, the other pie charts on 1 January 100, and the
// one-year development leaves it as it is) and computes the chart. Whenever the chart window
// goes (Close, Cancel, the desktop, a failed computation) the main window comes back with the
// focus on the button that opened it.
//
// Only one chart window exists at a time. The flow owns it, and deletes it only once its
// computation has returned: the window can be closed from inside its own walk, and the walk
// must not find its window gone.
#pragma once

#include "ui/chart_window.h"
#include "ui/main_window.h"
#include "ui/services.h"

#include <QObject>
#include <QPointer>

#include <optional>

namespace zarvo::ui {

class ChartFlow final : public QObject {
  Q_OBJECT
public:
  // Connects the main window's four chart buttons; the flow lives as long as the main window.
  ChartFlow(Services services, MainWindow& main);
  ~ChartFlow() override;

  // What a chart button does: opens the chart window and computes the chart. Returns when the
  // chart is drawn or the window has gone again.
  void openChart(ChartKind kind);

  // The open chart window, or nothing.
  ChartWindow* chartWindow() const { return m_chart.data(); }

private:
  void leaveChart(ChartKind kind);
  void discardChart();

  Services m_services;
  MainWindow& m_main;
  QPointer<ChartWindow> m_chart;
};

// The button of the main window that opens the chart.
MainCommand commandOf(ChartKind kind);

// Lays the chart flow beside the main window, as the program's start-up does once the main
// window exists.
ChartFlow& installChartFlow(MainWindow& main, Services services);

} // namespace zarvo::ui
