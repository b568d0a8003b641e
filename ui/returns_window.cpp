#include "ui/returns_window.h"

#include "core/portfolio_state.h"
#include "core/printing_surface.h"
#include "core/value_format.h"
#include "core/window_caption.h"
#include "core/windows1252.h"
#include "ui/form_description.h"
#include "ui/message_box.h"
#include "ui/path_text.h"
#include "ui/twips.h"
#include "ui/wait_cursor.h"
#include "ui/window_caption.h"
#include "ui/window_style.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <algorithm>

namespace zarvo::ui {

namespace {

constexpr double kPointSize = 9.75;
constexpr double kHeadingPointSize = 12;
constexpr double kRowHeight = 255;

// The columns of the table: card number (right), stock, rate (right).
constexpr double kLeft = 600;
constexpr double kNumberWidth = 1080;
constexpr double kStockLeft = 1920;
constexpr double kRateLeft = 5880;
constexpr double kRightEdge = 8400;

// The questions stand above the table, the boxes at its right edge.
constexpr double kBoxWidth = 1575;
constexpr double kBoxLeft = kRightEdge - kBoxWidth;

constexpr double kHeadsTop = 2520;
constexpr double kFirstRowTop = kHeadsTop + 360;
constexpr double kMoreTop = kFirstRowTop + kReturnsShownRows * kRowHeight;
constexpr double kPortfolioTop = kMoreTop + 360;
constexpr double kButtonsTop = kPortfolioTop + 480;
constexpr double kHeight = kButtonsTop + 495 + 240;

constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignTop;

QString titleText(const std::string& stored) {
  std::string title = windows1252ToUtf8(stored);
  title.erase(title.find_last_not_of(' ') + 1);
  return fromUtf8(title);
}

} // namespace

ReturnsWindow::ReturnsWindow(Services services)
    : PriceQuestionWindow(services, "frmRet", kReturnsPrefix) {
  const QFont regular = programFont(kPointSize, FontWeight::Regular);
  m_heading =
      makeLabel(this, "lblH", QStringLiteral("Money-Weighted Rate of Return per Year"), kLeft, 240,
                kRightEdge - kLeft, 300, programFont(kHeadingPointSize, FontWeight::Bold),
                Qt::AlignHCenter | Qt::AlignTop);
  m_until = makeLabel(this, "lblU", QString(), kLeft, 720, kRightEdge - kLeft, kRowHeight, regular);
  createQuestions();
  createTable();
  createCommands();

  fixSize(kHeight);
}

ReturnsWindow::~ReturnsWindow() = default;

void ReturnsWindow::createQuestions() {
  m_asked = makeLabel(this, "lblA", QString(), kLeft, 1200, kRightEdge - kLeft, kRowHeight,
                      programFont(kPointSize, FontWeight::Regular));
  PriceQuestionWindow::createQuestions(kLeft, kBoxLeft, 1560, 1980);
}

void ReturnsWindow::createTable() {
  const QFont regular = programFont(kPointSize, FontWeight::Regular);
  const QFont bold = programFont(kPointSize, FontWeight::Bold);
  m_heads[0] = makeLabel(this, "lblC", QStringLiteral("Card- no."), kLeft, kHeadsTop, kNumberWidth,
                         kRowHeight, bold, kRight);
  m_heads[1] = makeLabel(this, "lblS", QStringLiteral("Stock"), kStockLeft, kHeadsTop,
                         kRateLeft - kStockLeft, kRowHeight, bold);
  m_heads[2] = makeLabel(this, "lblR", QStringLiteral("Rate"), kRateLeft, kHeadsTop,
                         kRightEdge - kRateLeft, kRowHeight, bold, kRight);
  for (std::size_t row = 0; row < kReturnsShownRows; ++row) {
    const double top = kFirstRowTop + static_cast<double>(row) * kRowHeight;
    const std::string index = std::to_string(row + 1);
    m_rows[row][0] = makeLabel(this, ("lblC" + index).c_str(), QString(), kLeft, top, kNumberWidth,
                               kRowHeight, regular, kRight);
    m_rows[row][1] = makeLabel(this, ("lblS" + index).c_str(), QString(), kStockLeft, top,
                               kRateLeft - kStockLeft, kRowHeight, regular);
    m_rows[row][2] = makeLabel(this, ("lblR" + index).c_str(), QString(), kRateLeft, top,
                               kRightEdge - kRateLeft, kRowHeight, regular, kRight);
  }
  m_more = makeLabel(this, "lblM", QString(), kStockLeft, kMoreTop, kRightEdge - kStockLeft,
                     kRowHeight, regular);
  m_portfolio = makeLabel(this, "lblP", QStringLiteral("Portfolio"), kLeft, kPortfolioTop,
                          kRateLeft - kLeft, kRowHeight, bold);
  m_portfolioRate = makeLabel(this, "lblPR", QString(), kRateLeft, kPortfolioTop,
                              kRightEdge - kRateLeft, kRowHeight, bold, kRight);
}

void ReturnsWindow::createCommands() {
  m_print = new QPushButton(QStringLiteral("&Print"), this);
  m_print->setObjectName(QStringLiteral("cmdDr"));
  placeChild(*m_print, kLeft, kButtonsTop, 1215, 495);
  m_print->setEnabled(false);
  m_copy = new QPushButton(QStringLiteral("Clipboard &Copy"), this);
  m_copy->setObjectName(QStringLiteral("cmdClc"));
  placeChild(*m_copy, kLeft + 1455, kButtonsTop, 1935, 495);
  m_copy->setEnabled(false);
  m_cancel = new QPushButton(fromUtf8(kTotalValueCancelCaption), this);
  m_cancel->setObjectName(QStringLiteral("cmdAbb"));
  m_cancel->setAutoDefault(true);
  placeChild(*m_cancel, kRightEdge - 1215, kButtonsTop, 1215, 495);
  setCancelButton(*m_cancel);

  setTabOrder(m_price, m_rate);
  setTabOrder(m_rate, m_print);
  setTabOrder(m_print, m_copy);
  setTabOrder(m_copy, m_cancel);
  connect(m_print, &QPushButton::clicked, this, &ReturnsWindow::print);
  connect(m_copy, &QPushButton::clicked, this, &ReturnsWindow::copyToClipboard);
}

void ReturnsWindow::open() {
  PortfolioState& state = m_services.state;
  newRun();
  showCaption(*this, state, windowCaption(kReturnsWindowName, state.CurrentFile));
  m_until->setText(QStringLiteral("As of ") +
                   fromUtf8(formatShortDate(state.EvalUntil, m_services.regional)) +
                   QStringLiteral(", the held stocks valued at the prices you type in:"));
  showQuestion();
  showCentred();
}

void ReturnsWindow::follow(TotalValuePhase phase) {
  switch (phase) {
  case TotalValuePhase::NotStarted:
  case TotalValuePhase::AskingPrice:
  case TotalValuePhase::AskingRate:
    showQuestion();
    return;
  case TotalValuePhase::Ending:
    // The rates follow once the Enter that answered the last question is over: the key goes on
    // from the box to the window, and must not find "Close" as the default button there.
    m_run->endPause();
    QTimer::singleShot(0, this, [this] {
      if (!leaving()) {
        showRates();
      }
    });
    return;
  case TotalValuePhase::Done:
  case TotalValuePhase::Cancelled:
  case TotalValuePhase::Failed:
    return;
  }
}

void ReturnsWindow::showQuestion() {
  const TotalValueView& view = m_run->view();
  m_asked->setText(view.lbl7.empty()
                       ? QString()
                       : fromUtf8(view.lbl7) + QStringLiteral("   ") + fromUtf8(view.lbl8));
  showQuestions(view);
}

void ReturnsWindow::showRates() {
  Result<PortfolioReturns> computed = [this] {
    WaitCursor wait;
    return computeReturns(m_services.state, m_services.regional, m_run->stocks());
  }();
  if (!computed.ok()) {
    reportError(m_services.messages, kReturnsPrefix, computed.error());
    leave();
    return;
  }
  m_returns = std::move(computed.value());
  const PortfolioReturns& returns = *m_returns;

  // The questions are answered: their place tells how many were.
  m_price->setEnabled(false);
  m_rate->setEnabled(false);
  m_price->hide();
  m_rate->hide();
  m_priceQuestion->clear();
  m_rateQuestion->clear();
  m_rateMark->hide();
  m_until->setText(QStringLiteral("As of ") +
                   fromUtf8(formatShortDate(returns.until, m_services.regional)) +
                   QStringLiteral(":"));
  m_asked->setText(QStringLiteral("Held stocks valued at the prices typed in: ") +
                   QString::number(m_run->stocks().size()));

  const std::size_t shown = std::min(returns.cards.size(), kReturnsShownRows);
  for (std::size_t row = 0; row < shown; ++row) {
    const CardReturn& card = returns.cards[row];
    m_rows[row][0]->setText(QString::number(card.card));
    m_rows[row][1]->setText(titleText(card.title));
    m_rows[row][2]->setText(fromUtf8(rateText(card.rate, m_services.regional)));
  }
  if (returns.cards.size() > shown) {
    m_more->setText(QStringLiteral("... and %1 more cards (Copy takes them all)")
                        .arg(returns.cards.size() - shown));
  }
  m_portfolioRate->setText(fromUtf8(rateText(returns.rate, m_services.regional)));

  m_cancel->setText(fromUtf8(kTotalValueCloseCaption));
  m_cancel->setEnabled(true);
  m_print->setEnabled(true);
  m_copy->setEnabled(true);
  m_cancel->setFocus(Qt::OtherFocusReason);
  Q_EMIT finished();
}

void ReturnsWindow::copyToClipboard() {
  if (!m_returns || leaving()) {
    return;
  }
  QApplication::clipboard()->setText(
      fromUtf8(returnsText(m_services.state.CurrentFile, *m_returns, m_services.regional)));
  m_copy->setFocus(Qt::OtherFocusReason);
}

void ReturnsWindow::print() {
  if (!m_returns || leaving()) {
    return;
  }
  const std::unique_ptr<PrintingSurface> surface = m_services.printer();
  surface->nameJob(printJobName(kReturnsWindowName));
  printWindow(*this, m_services, *surface);
  m_print->setFocus(Qt::OtherFocusReason);
}

} // namespace zarvo::ui
