// The sum statistics window: the whole portfolio added up at the "Evaluate until" date, the
// figures growing card by card while the file is read.
//
// The window holds no arithmetic: the run of the evaluation layer reads the cards and makes
// every text, and the window copies them into its labels. The walk reads cards from a
// zero-interval timer, for about a millisecond per turn of the event loop, so that the window
// stays responsive and its cancel button is heard within a millisecond, while a large file is
// not slowed down by one trip through the event loop per card. Copying the texts and repainting is
// kept to about one frame in 16 ms, and always done at the end, so that on a large file the walk is
// bound by reading the file, not by painting the figures of cards nobody could see go by.
//
// Two states: running ("Cancel", "Print" disabled, the pointer an hourglass) and done (the
// figures complete, "Close" as the default button, "Print" enabled). The cancel button works
// alike in both: the walk stops at once (satz = -1), nothing more is read, and the window
// closes. Closing the window from the desktop does the same. Which window takes over is the
// owner's business, told by the closed() signal. Leaving, Esc and Enter are the walk window's
// (ui/walk_window.h).
#pragma once

#include "evaluation/sum_statistics.h"
#include "ui/services.h"
#include "ui/walk_window.h"

#include <QElapsedTimer>
#include <QTimer>

#include <memory>
#include <string_view>

class QFrame;
class QLabel;
class QPushButton;

namespace zarvo::ui {

class ProgressBox;

// The routine named in the report of a file that cannot be read during the walk.
inline constexpr std::string_view kSumstatsPrefix = "Sub_sumstats:  Error";

class SumStatisticsWindow final : public WalkWindow {
  Q_OBJECT
public:
  explicit SumStatisticsWindow(Services services);
  ~SumStatisticsWindow() override;

  // Shows the window, centred, with its caption (also MainCaption) and every figure at zero.
  void open();
  // Starts the walk over the file; the caller has set EvalFrom. The first card is read on the
  // next turn of the event loop, once the window has been painted.
  void start();

  // "Print": the window on paper, without its buttons, frame and lines. Only when done.
  void print();

  bool running() const;
  bool done() const;
  // The figures of the cards read so far.
  const SumStatistics& figures() const;

Q_SIGNALS:
  // A card has been read and added; pending events run before the next one.
  void cardRead();
  // The end step has run: the figures are complete.
  void finished();

protected:
  void stopRun() override;

private:
  void createCaptions();
  void createFigures();
  void createDecorations();
  void createCommands();
  void readNextCard();
  void showView();
  void endWalk();
  void stopWalk();
  void reportConsistency(std::string_view text);

  std::unique_ptr<SumStatisticsRun> m_run;
  QTimer m_stepper;
  QElapsedTimer m_sinceShown;

  QLabel* m_file = nullptr;
  QLabel* m_until = nullptr;
  QLabel* m_reading = nullptr;
  QLabel* m_title = nullptr;
  QLabel* m_cardNumber = nullptr;
  QLabel* m_incompleteCount = nullptr;
  QLabel* m_shares = nullptr;
  QLabel* m_carry = nullptr;
  QLabel* m_purchases = nullptr;
  QLabel* m_sales = nullptr;
  QLabel* m_dividends = nullptr;
  QLabel* m_incompleteTotal = nullptr;
  QLabel* m_completeCount = nullptr;
  QLabel* m_completeTotal = nullptr;
  std::vector<QLabel*> m_units;
  QFrame* m_frame = nullptr;
  QFrame* m_line1 = nullptr;
  QFrame* m_line2 = nullptr;
  ProgressBox* m_bar = nullptr;
  QPushButton* m_print = nullptr;
  QPushButton* m_cancel = nullptr;
};

} // namespace zarvo::ui
