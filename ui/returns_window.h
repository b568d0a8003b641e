// The rates of return window: the money-weighted rate of return of every card of the open file
// and of the whole portfolio at the "Evaluate until" date.
//
// The held stocks are valued first, as the total value window values them: the same run asks
// for the price and the rate of each held card in the two yellow boxes, with the same
// proposals, Enter answering and the cancel button (Esc) leaving at any question. Once every
// held card is answered, the rates are computed from that run's values and the table is shown:
// one row per card (number, stock, rate), then the portfolio's rate. "Print" puts the window on
// paper, "Copy" puts the table as text on the clipboard, as zrvtool returns prints it.
//
// The table is a list that scrolls in the place of ten rows, however many cards the file
// holds: its rows are made when they are drawn. The printout takes as many pages as the rows
// need, each with the window's frame, caption band and headings.
#pragma once

#include "card/print_form.h"
#include "evaluation/returns.h"
#include "evaluation/total_value.h"
#include "ui/price_question_window.h"
#include "ui/services.h"

#include <array>
#include <memory>
#include <optional>
#include <string_view>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace zarvo::ui {

// The routine named in the report of a file that cannot be read while the rates are computed.
inline constexpr std::string_view kReturnsPrefix = "Sub_returns:  Error";

// The card rows the window shows at once; the list scrolls through the rest.
inline constexpr std::size_t kReturnsShownRows = 10;

// The columns of the table's model: card number, a gap, stock, rate.
inline constexpr int kReturnsCardColumn = 0;
inline constexpr int kReturnsStockColumn = 2;
inline constexpr int kReturnsRateColumn = 3;

class ReturnsWindow final : public PriceQuestionWindow {
  Q_OBJECT
public:
  explicit ReturnsWindow(Services services);
  ~ReturnsWindow() override;

  // Shows the window, centred, with its caption (also MainCaption).
  void open();
  void print();           // cmdDr
  void copyToClipboard(); // cmdClc

  bool done() const { return m_returns.has_value(); }
  // The rates, once done.
  const PortfolioReturns* returns() const { return m_returns ? &*m_returns : nullptr; }

  QTableView& table() { return *m_table; } // lstR

  // The printout's pages for a page of the given height in twips, and one of them: the
  // window's form with that page's rows in the table's place.
  std::size_t printRowsPerPage(double pageHeight) const;
  FormDescription printPage(std::size_t page, std::size_t rowsPerPage) const;

Q_SIGNALS:
  // The rates are computed and shown.
  void finished();

protected:
  void follow(TotalValuePhase phase) override;

private:
  void createQuestions();
  void createTable();
  void createCommands();
  void showQuestion();
  void showRates();

  std::optional<PortfolioReturns> m_returns;

  QLabel* m_heading = nullptr;
  QLabel* m_until = nullptr;
  QLabel* m_asked = nullptr;
  std::array<QLabel*, 3> m_heads{};
  QTableView* m_table = nullptr;
  class Rows;
  Rows* m_model = nullptr;
  QLabel* m_portfolio = nullptr;
  QLabel* m_portfolioRate = nullptr;
  QPushButton* m_print = nullptr;
  QPushButton* m_copy = nullptr;
  QPushButton* m_cancel = nullptr;
};

} // namespace zarvo::ui
