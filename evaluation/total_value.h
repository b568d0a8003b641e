// Total value at specified prices: every stock still held at the evaluation date, valued at a
// price the user types in, and the values added up.
//
// The run goes through the held stocks (cards whose share count at EvalUntil is not 0, a
// negative count of a damaged card included) one by one and asks two questions for each: the
// selling price, proposed as the absolute effective average price in "Fixed", and the exchange
// rate for a price quoted in a foreign currency, proposed as 1. Complete cards and deleted
// positions are passed over without a word.
//
// It is a state machine rather than a routine that waits, so that the window stays responsive
// while a question is open and survives being closed under it: the window shows view(), hands
// in the box's text when Enter is pressed (answer), and calls cancel() from its cancel button.
// Nothing is read or computed between two calls. The run keeps the values its texts are made
// of, and view() makes the texts from them when it is called, as the sum statistics do: a
// caller that never looks (zrvtool values every held card of a large file) formats nothing. The
// beep, the repaint and the pause of the end step are the window's: it calls endPause() when the
// pause is over.
//
// Reading an answer: the leading number of the text (the full stop is the decimal point, and
// so is the locale's separator, because the proposal is written in the locale's form and
// accepting it must not cut it at the separator), made non-negative; a text without a number
// is 0. An empty text is no answer: the question stays open, as Enter on an empty box leaves
// the shared answer text empty.
//
// Precision: the price, the rate, the stock value and the running total are the program's
// 32-bit values. The stock value is sumanz x price x rate in double, rounded once when stored;
// the running total is rounded after each addition.
//
// All texts of the view are UTF-8, titles included (decoded from the stored bytes, trailing
// blanks kept): "Total for   " joins a title and the currency unit in one label.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/portfolio_state.h"
#include "core/regional_settings.h"
#include "core/result.h"
#include "evaluation/evaluation_walk.h"

namespace zarvo {

// "Zarvo-Total Value - " + CurrentFile: the window's caption and MainCaption while it is open.
std::string totalValueCaption(std::string_view currentFile);

inline constexpr std::string_view kTotalValueHeading = "Total Value at Specified Prices:";
inline constexpr std::string_view kTotalValueCardHeading = "Card- no.";
inline constexpr std::string_view kTotalValueStockHeading = "Stock";
inline constexpr std::string_view kTotalValueNumberHeading = "Number";
inline constexpr std::string_view kPricePrompt = "Selling price:   ";
inline constexpr std::string_view kRatePrompt = "x  Foreign exchange rate (1 foreign unit = ):";
inline constexpr std::string_view kRateBoxMark = "x"; // the fixed caption in front of the box
inline constexpr std::string_view kRateProposal = "1";
inline constexpr std::string_view kTotalValueCancelCaption = "Cancel";
inline constexpr std::string_view kTotalValueDoneCaption = "Done";
inline constexpr std::string_view kTotalValueCloseCaption = "Close";

// "Total for   " + title + "   " + unit.
std::string stockTotalCaption(std::string_view titleUtf8, std::string_view unit);
// "TOTAL as of " + date + ", so far   " + unit.
std::string runningTotalCaption(std::string_view date, std::string_view unit);
// "GRAND TOTAL as of " + date + ":   " + unit.
std::string grandTotalCaption(std::string_view date, std::string_view unit);

enum class TotalValuePhase {
  NotStarted,  // the window is open, start() has not run
  AskingPrice, // the price box is enabled with the proposal, focused, its text selected
  AskingRate,  // the rate box likewise
  Ending,      // the grand total is shown, "Done" disabled: beep, repaint, pause, endPause()
  Done,        // "Close" enabled
  Cancelled,   // cancelled before the end: nothing more happens, the window is not touched
  Failed,      // reading the file failed; the error came back from the call that met it
};

// The input box that has the focus with its whole text selected.
enum class TotalValueBox { None, Price, Rate };

// The window's labels, boxes and button after the latest call.
struct TotalValueView {
  std::string caption; // totalValueCaption
  std::string lbl1;    // kTotalValueHeading
  std::string lbl2;    // highest card number, lesatz / 7
  std::string lbl3;    // CurrentFile
  std::string lbl4;    // kTotalValueCardHeading
  std::string lbl5;    // kTotalValueStockHeading
  std::string lbl6;    // kTotalValueNumberHeading
  std::string lbl7;    // card number of the stock asked for
  std::string lbl8;    // its title
  std::string lbl9;    // its sumanz
  std::string lbl10;   // the price prompt while the price is asked
  std::string txt1;    // the price box: the proposal, then the price read
  bool txt1Enabled = false;
  std::string lbl11; // the rate prompt while the rate is asked
  std::string txt2;  // the rate box
  bool txt2Enabled = false;
  std::string lbl12; // "Total for   " + title + "   " + unit
  std::string lbl13; // the stock value, "Fixed"
  std::string lbl14; // the running-total caption, then the grand-total caption
  std::string lbl15; // the running total, "Fixed"
  TotalValueBox focus = TotalValueBox::None;
  std::optional<ProgressBar> progress; // nothing: the box is blank
  bool progressShown = true;
  std::string cmdAbb; // "Cancel", "Done", "Close"
  bool cmdAbbEnabled = true;
};

// A stock valued by the run.
struct ValuedStock {
  std::int32_t card = 0;
  std::string title; // the stored bytes, 26 with trailing blanks
  std::int16_t sumanz = 0;
  float price = 0.0f;
  float rate = 0.0f;
  float value = 0.0f;
};

// Whether the run keeps every stock it valued, for a caller that lists them at the end, or only
// the last one, for a caller that writes each as it is valued: zrvtool's value holds no list
// that grows with the file.
enum class TotalValueStocks { Kept, LastOnly };

class TotalValueRun {
public:
  // Reads state.file, lesatz, EvalFrom, EvalUntil, CurrentFile and CurrencyUnit and loads into
  // state.card; the caller has set EvalFrom to 1 January 100. Both must outlive the run. The
  // view is the window as it opens: the headings, "Cancel" and the running-total caption.
  TotalValueRun(PortfolioState& state, const RegionalSettings& settings,
                TotalValueStocks stocks = TotalValueStocks::Kept);

  // Walks to the first held stock and asks for its price, or runs the end step when there is
  // none. Only from NotStarted; otherwise the phase is given back unchanged.
  Result<TotalValuePhase> start();

  // Enter in the open box with its text. Answers the question, and after the rate values the
  // stock and walks on to the next held stock's price or to the end step. An empty text, or a
  // call while no question is open, changes nothing.
  Result<TotalValuePhase> answer(std::string_view text);
  // The same for a text that is not empty and reads as number (readAnswer): for a caller that
  // has read its answers before the run, as zrvtool reads a file of prices once.
  Result<TotalValuePhase> answerNumber(float number);

  // The cancel button: satz = -1. A run that has not reached its end stops at once, with the
  // view as it was; the values entered so far are lost.
  void cancel();

  // The pause of the end step is over: the progress bar is hidden and the button becomes
  // "Close", enabled. Only from Ending.
  void endPause();

  TotalValuePhase phase() const { return m_phase; }
  // The window after the latest call, its texts made now.
  TotalValueView view() const;
  // The text of the open box as the window proposes it, what Enter on the untouched box
  // answers: txt1 while the price is asked, txt2 while the rate is; empty otherwise.
  std::string proposal() const;
  // The number the proposal reads as, readAnswer(proposal()), without making its text where
  // the common values allow it; 0 while no question is open.
  float proposalNumber() const;
  // The stocks valued so far, in file order; with TotalValueStocks::LastOnly the last one.
  const std::vector<ValuedStock>& stocks() const { return m_stocks; }
  float runningTotal() const { return m_runningTotal; }
  // The consistency errors Sub_totals met in the cards read since the last call (a damaged
  // file only), complete cards passed over included; the window shows each after a beep.
  std::vector<std::string_view> takeConsistencyErrors();

private:
  // Whether a question is open; a run cancelled through satz becomes Cancelled here.
  bool takesAnswer();
  Result<TotalValuePhase> take(float number);
  Result<TotalValuePhase> walkToHeldStock();
  void askPrice();
  void askRate();
  void valueStock();
  void runEndStep();
  Result<TotalValuePhase> failed(Error error);

  // The box that is open: the price, then the rate of the stock asked for.
  enum class Question { None, Price, Rate };

  PortfolioState& m_state;
  const RegionalSettings& m_settings;
  std::string m_separator; // the settings' decimal separator, asked once for every proposal
  EvaluationWalk m_walk;
  TotalValueStocks m_keptStocks;
  TotalValuePhase m_phase = TotalValuePhase::NotStarted;
  Date m_until; // EvalUntil as the run began
  bool m_started = false;
  Question m_question = Question::None;
  struct AskedStock {
    std::int32_t card = 0;
    std::string title;
    std::int16_t sumanz = 0;
    float effAvgPrice = 0.0f;
  };
  AskedStock m_asked; // the latest stock asked for, kept once valued
  bool m_hasAsked = false;
  std::optional<double> m_progress; // the share of the file walked, within 0 to 1
  std::vector<ValuedStock> m_stocks;
  float m_price = 0.0f; // the answers for the stock being asked for
  float m_rate = 0.0f;
  float m_runningTotal = 0.0f;
  std::vector<std::string_view> m_consistencyErrors;
};

// The number an answer gives: its leading number, non-negative, as a 32-bit value.
float readAnswer(std::string_view text, const RegionalSettings& settings);
// The same with the settings' decimal separator asked before, for a caller that reads many.
float readAnswer(std::string_view text, std::string_view decimalSeparator);

// The price box's proposal for a held stock: its absolute effective average price in "Fixed".
std::string priceProposal(float effAvgPrice, const RegionalSettings& settings);
// The number that proposal reads as, readAnswer(priceProposal(...)), without making the text
// where the common values allow it.
float proposedPrice(float effAvgPrice, std::string_view decimalSeparator,
                    const RegionalSettings& settings);
// A held stock's value: sumanz x price x rate in double, rounded once when stored.
float stockValue(std::int16_t sumanz, float price, float rate);

// The price box after the answer: the price as a decimal number with the full stop, with a
// leading blank (a minus sign for a negative value), in the shortest form that reads back to
// the same 32-bit value: " 12.5", " 97.55", " 0".
std::string decimalForm(float value);

// The explanation shown before the run starts.
ExplanationText Sub_valueexplain();

} // namespace zarvo
