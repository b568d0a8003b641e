// The total value window: every stock still held at the "Evaluate until" date, valued at a
// price the user types in, and the values added up.
//
// The run of the evaluation layer is the state machine; the window shows its view, and the
// questions are asked as the price question window asks them (ui/price_question_window.h).
//
// The end step belongs to the window: a beep, the grand total with "Done" disabled painted at
// once, then a pause in which the boxes and the button are all disabled, so that the keys of a
// user still typing prices are swallowed and an Enter or an Esc meant for a box cannot close
// the window. The pause runs on a timer: the window goes on painting and the program goes on
// answering the desktop. Then the progress bar goes and the button becomes "Close".
#pragma once

#include "evaluation/total_value.h"
#include "ui/price_question_window.h"
#include "ui/services.h"

#include <array>
#include <chrono>
#include <memory>
#include <string_view>

class QLabel;
class QPushButton;

namespace zarvo::ui {

class ProgressBox;

// The routine named in the report of a file that cannot be read during the run.
inline constexpr std::string_view kTotalvaluePrefix = "Sub_totalvalue:  Error";

// How long "Done" stands before it becomes "Close".
inline constexpr std::chrono::milliseconds kTotalValuePause{1500};

class TotalValueWindow final : public PriceQuestionWindow {
  Q_OBJECT
public:
  explicit TotalValueWindow(Services services, std::chrono::milliseconds pause = kTotalValuePause);
  ~TotalValueWindow() override;

  // Shows the window, centred, with its caption (also MainCaption), the headings and the
  // running-total caption.
  void open();

Q_SIGNALS:
  // The pause is over and the button shows "Close".
  void finished();

protected:
  void follow(TotalValuePhase phase) override;
  void stopRun() override;

private:
  void createHeadings();
  void createStockRows();
  void createTotals();
  void createDecorations();
  void showView();
  void beginPause();
  void endPause();

  std::chrono::milliseconds m_pause;
  bool m_pausing = false;

  // lbl1 to lbl15 by their number, but for the questions' prompts lbl10 and lbl11.
  std::array<QLabel*, 16> m_labels{};
  ProgressBox* m_bar = nullptr;
  QPushButton* m_cancel = nullptr;
};

} // namespace zarvo::ui
