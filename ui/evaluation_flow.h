// The flow from the main window into the sum statistics and the total value, and back.
//
// Both commands explain first: the main window's caption becomes the evaluation's name, the
// explanation dialog shows what is about to be computed, and only OK goes on. Then the result
// window opens, the main window hides behind it, the evaluation period starts at 1 January
// 100, and the walk begins. Leaving the result window brings the main window back with the
// focus on the command that opened it; so does Cancel in the explanation.
//
// The flow owns the result window while it is open; one of each kind at most. The windows
// know nothing of the main window.
#pragma once

#include "ui/services.h"

#include <QObject>
#include <QPointer>

#include <string_view>

namespace zarvo {
struct ExplanationText;
}

namespace zarvo::ui {

class MainWindow;
enum class MainCommand;
class SumStatisticsWindow;
class TotalValueWindow;
class ReturnsWindow;

class EvaluationFlow final : public QObject {
  Q_OBJECT
public:
  // Connects the main window's "S&um Statistics ..." and "Total &Value at Specified Prices
  // ..." buttons; the flow lives as long as the main window.
  EvaluationFlow(Services services, MainWindow& main);
  ~EvaluationFlow() override;

  void openSumStatistics();
  void openTotalValue();
  // "&Rates of Return ..." of the main window's Returns menu.
  void openReturns();

  // The open result windows, or nothing.
  SumStatisticsWindow* sumStatisticsWindow() const;
  TotalValueWindow* totalValueWindow() const;
  ReturnsWindow* returnsWindow() const;

private:
  bool explain(std::string_view name, const ExplanationText& text, MainCommand command);
  void beginEvaluation();
  // Explains, then opens the result window, hides the main window and starts the walk; a window
  // of the kind already open is raised instead.
  template <typename Window>
  void openEvaluation(QPointer<Window>& window, std::string_view name, const ExplanationText& text,
                      MainCommand command);

  Services m_services;
  MainWindow& m_main;
  QPointer<SumStatisticsWindow> m_sumStatistics;
  QPointer<TotalValueWindow> m_totalValue;
  QPointer<ReturnsWindow> m_returns;
};

// Lays the evaluation flow beside the main window, as the program's start-up does once the
// main window exists.
EvaluationFlow& installEvaluationFlow(MainWindow& main, Services services);

} // namespace zarvo::ui
