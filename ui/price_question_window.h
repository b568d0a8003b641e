// What the total value window and the rates of return window share: the run of the total value,
// which asks for the selling price and the exchange rate of every held stock in two yellow boxes
// with the same proposals. Enter in the open box is the answer, the cancel button (Esc) stops
// the run at any question and the window is left at once; the consistency errors of the cards
// read are shown one by one after each step, and a file that cannot be read is reported under
// the window's routine and leaves the window. Nothing waits inside an event, so the window stays
// responsive while a question is open and can be closed under it.
#pragma once

#include "evaluation/total_value.h"
#include "ui/walk_window.h"

#include <memory>
#include <string_view>

class QLabel;
class QLineEdit;

namespace zarvo::ui {

// The width of the two boxes, in twips.
inline constexpr double kPriceBoxWidth = 1575;

class PriceQuestionWindow : public WalkWindow {
  Q_OBJECT
public:
  ~PriceQuestionWindow() override;

  // Starts the run: the first held stock is asked for, or the end step follows at once. The
  // caller has set EvalFrom.
  void start();

  TotalValuePhase phase() const;
  // The run behind the window, for what it has valued.
  const TotalValueRun* run() const { return m_run.get(); }

protected:
  // errorPrefix names the routine in the report of a file that cannot be read.
  PriceQuestionWindow(Services services, const char* designName, std::string_view errorPrefix);

  // The two questions, each a prompt from promptLeft and a box from boxLeft to the box's width:
  // the price (lbl10, txt1) at priceTop and the rate (lbl11, the mark lbl11x, txt2) at rateTop.
  void createQuestions(double promptLeft, double boxLeft, double priceTop, double rateTop);
  // A new run, as the window opens.
  void newRun();
  // The prompts and the boxes as the run's view has them: their texts, which box is enabled,
  // and the box asked for focused with its text selected.
  void showQuestions(const TotalValueView& view);

  // Where the run has come after a step, its consistency errors shown. Failed comes before the
  // report, after which the window is left.
  virtual void follow(TotalValuePhase phase) = 0;
  void stopRun() override;

  std::unique_ptr<TotalValueRun> m_run;
  QLabel* m_priceQuestion = nullptr; // lbl10
  QLabel* m_rateQuestion = nullptr;  // lbl11
  QLabel* m_rateMark = nullptr;      // lbl11x
  QLineEdit* m_price = nullptr;      // txt1
  QLineEdit* m_rate = nullptr;       // txt2

private:
  void answer(QLineEdit& box);
  void take(const Result<TotalValuePhase>& phase);

  std::string_view m_errorPrefix;
};

} // namespace zarvo::ui
