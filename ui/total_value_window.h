// The total value window: every stock still held at the "Evaluate until" date, valued at a
// price the user types in, and the values added up.
//
// The run of the evaluation layer is the state machine; the window shows its view and hands
// it what the user does: Enter in a yellow box is the answer, the cancel button (Esc) stops
// the run at any question, and the window is left at once. Nothing waits inside an event, so
// the window stays responsive while a question is open and can be closed under it.
//
// The end step belongs to the window: a beep, the grand total with "Done" disabled painted at
// once, then a pause in which the boxes and the button are all disabled, so that the keys of a
// user still typing prices are swallowed and an Enter or an Esc meant for a box cannot close
// the window. The pause runs on a timer: the window goes on painting and the program goes on
// answering the desktop. Then the progress bar goes and the button becomes "Close".
#pragma once

#include "evaluation/total_value.h"
#include "ui/services.h"
#include "ui/walk_window.h"

#include <array>
#include <chrono>
#include <memory>
#include <string_view>

class QLabel;
class QLineEdit;
class QPushButton;

namespace zarvo::ui {

class ProgressBox;

// The routine named in the report of a file that cannot be read during the run.
inline constexpr std::string_view kTotalvaluePrefix = "Sub_totalvalue:  Error";

// How long "Done" stands before it becomes "Close".
inline constexpr std::chrono::milliseconds kTotalValuePause{1500};

class TotalValueWindow final : public WalkWindow {
  Q_OBJECT
public:
  explicit TotalValueWindow(Services services, std::chrono::milliseconds pause = kTotalValuePause);
  ~TotalValueWindow() override;

  // Shows the window, centred, with its caption (also MainCaption), the headings and the
  // running-total caption.
  void open();
  // Starts the run: the first held stock is asked for, or the end step follows at once. The
  // caller has set EvalFrom.
  void start();

  TotalValuePhase phase() const;
  // The run behind the window, for what it has valued.
  const TotalValueRun* run() const { return m_run.get(); }

  QLineEdit& priceBox() { return *m_price; } // txt1
  QLineEdit& rateBox() { return *m_rate; }   // txt2
  QPushButton& cancelButton() { return *m_cancel; }
  ProgressBox& progressBar() { return *m_bar; }

Q_SIGNALS:
  // The pause is over and the button shows "Close".
  void finished();

protected:
  void stopRun() override;

private:
  void createHeadings();
  void createStockRows();
  void createQuestions();
  void createTotals();
  void createDecorations();
  void answer(QLineEdit& box);
  void follow(const Result<TotalValuePhase>& phase);
  void showView();
  void beginPause();
  void endPause();

  std::chrono::milliseconds m_pause;
  std::unique_ptr<TotalValueRun> m_run;
  bool m_pausing = false;

  std::array<QLabel*, 16> m_labels{}; // lbl1 to lbl15 by their number
  QLineEdit* m_price = nullptr;
  QLineEdit* m_rate = nullptr;
  ProgressBox* m_bar = nullptr;
  QPushButton* m_cancel = nullptr;
};

} // namespace zarvo::ui
