/*
 * Lays out the returns window in twips, takes the user through the price questions, and shows,
 * copies and prints the computed rates. open() makes the run and shows its first view; follow()
 * then receives each phase and either shows the next question or, at the end, schedules
 * showRates(). That method fills m_returns, the one result that the table's model, the clipboard
 * text and the printout read, and enables Print and Copy. The printout starts from the window's
 * own form and sets rows from the model in the list's place, so screen and paper share kColumns
 * and the row height.
 */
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

#include <QAbstractTableModel>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <variant>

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
// The list takes the place of the rows it shows and of one more below them.
constexpr double kListHeight = (kReturnsShownRows + 1) * kRowHeight;
// The portfolio line stands 360 twips below the end of the tenth row: 2880 + 2805 + 360 - 255 =
// 5790, where the tenth row ends at 5430. The list itself, with its spare eleventh row, ends at
// 5685, so the two do not overlap.
constexpr double kPortfolioTop = kFirstRowTop + kListHeight + 360 - kRowHeight;
constexpr double kButtonsTop = kPortfolioTop + 480;
constexpr double kHeight = kButtonsTop + 495 + 240;

constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignTop;

// Stored titles are Windows-1252 text that may end in blanks. For a title of blanks only,
// find_last_not_of gives npos, npos + 1 wraps to 0, and the whole text is erased.
QString titleText(const std::string& stored) {
  std::string title = windows1252ToUtf8(stored);
  title.erase(title.find_last_not_of(' ') + 1);
  return fromUtf8(title);
}

// Where each column of the table stands, from the left of the list, and how it is aligned.
struct Column {
  double left = 0;
  double width = 0;
  Qt::Alignment alignment;
};
// In twips from kLeft the columns cover 0 to 1080, 1080 to 1320 (the gap), 1320 to 5280 and 5280
// to 7800. Each begins where the one before it ends, which the table needs because its sections
// lie side by side. The order must match the kReturns...Column constants, which index this array.
constexpr std::array<Column, 4> kColumns = {{
    {0, kNumberWidth, Qt::AlignRight | Qt::AlignVCenter},
    {kNumberWidth, kStockLeft - kLeft - kNumberWidth, Qt::AlignLeft | Qt::AlignVCenter},
    {kStockLeft - kLeft, kRateLeft - kStockLeft, Qt::AlignLeft | Qt::AlignVCenter},
    {kRateLeft - kLeft, kRightEdge - kRateLeft, Qt::AlignRight | Qt::AlignVCenter},
}};

} // namespace

// The rows of the table, each made when the list draws it.
class ReturnsWindow::Rows final : public QAbstractTableModel {
public:
  Rows(QObject* parent, const RegionalSettings& settings)
      : QAbstractTableModel(parent), m_settings(settings) {}

  // Only the address is kept, so the result must stay in place as long as the model is in use; the
  // window passes its own m_returns. The reset makes the view ask for the row count again.
  void show(const PortfolioReturns& returns) {
    beginResetModel();
    m_returns = &returns;
    endResetModel();
  }

  int rowCount(const QModelIndex& parent) const override {
    // A valid parent means a cell, and cells of a flat table have no rows below them. Before
    // show() the table is empty.
    return parent.isValid() || m_returns == nullptr ? 0 : static_cast<int>(m_returns->cards.size());
  }
  int columnCount(const QModelIndex& parent) const override {
    return parent.isValid() ? 0 : static_cast<int>(kColumns.size());
  }

  // Used by data() and by printPage, so a cell reads the same on screen and on paper. The row is
  // not checked here: a result must have been shown and the row must lie within its cards. The gap
  // column falls to the default and stays empty.
  QString text(int row, int column) const {
    const CardReturn& card = m_returns->cards[static_cast<std::size_t>(row)];
    switch (column) {
    case kReturnsCardColumn:
      return QString::number(card.card);
    case kReturnsStockColumn:
      return titleText(card.title);
    case kReturnsRateColumn:
      return fromUtf8(rateText(card.rate, m_settings));
    default:
      return {};
    }
  }

  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || m_returns == nullptr) {
      return {};
    }
    if (role == Qt::DisplayRole) {
      return text(index.row(), index.column());
    }
    if (role == Qt::TextAlignmentRole) {
      return QVariant::fromValue(kColumns[static_cast<std::size_t>(index.column())].alignment);
    }
    // For other roles the view falls back on its own font and colours.
    return {};
  }

private:
  const RegionalSettings& m_settings;
  const PortfolioReturns* m_returns = nullptr;
};

// The order of the create calls matters: createCommands chains the boxes and the table into the
// tab order, so these must exist by then.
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
  // The base class's method has the same name and is hidden by this one, hence the qualified call.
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
  // The window owns the model as its parent; setModel does not take ownership.
  m_model = new Rows(this, m_services.regional);
  m_table = new QTableView(this);
  m_table->setObjectName(QStringLiteral("lstR"));
  m_table->setModel(m_model);
  m_table->setFont(regular);
  m_table->setFrameShape(QFrame::NoFrame);
  m_table->setShowGrid(false);
  m_table->setWordWrap(false);
  m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_table->setSelectionMode(QAbstractItemView::SingleSelection);
  m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_table->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  m_table->horizontalHeader()->hide();
  m_table->verticalHeader()->hide();
  // Every row one label high: the list lays out a million rows without measuring them.
  m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // Without this the header's own minimum, which depends on the style, could make the rows higher
  // than a label. The same goes below for the narrow gap column.
  m_table->verticalHeader()->setMinimumSectionSize(1);
  m_table->verticalHeader()->setDefaultSectionSize(twipsToPixels(kRowHeight));
  m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  m_table->horizontalHeader()->setMinimumSectionSize(1);
  // The texts stand where the headings above them stand: the list begins a cell margin to
  // their left, and its scroll bar lies beyond the rate column's right edge.
  const int margin =
      m_table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_table) + 1;
  const int scrollBar = m_table->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_table);
  for (std::size_t column = 0; column < kColumns.size(); ++column) {
    const Column& place = kColumns[column];
    // Both edges are rounded first and the width is their difference, so neighbouring columns meet
    // on the same pixel. Rounding each width by itself could let the columns drift away from the
    // headings.
    const int left = twipsToPixels(kLeft + place.left);
    const int right = twipsToPixels(kLeft + place.left + place.width);
    const bool first = column == 0;
    const bool last = column + 1 == kColumns.size();
    m_table->horizontalHeader()->resizeSection(
        static_cast<int>(column), right - left + (first ? margin : 0) + (last ? margin : 0));
  }
  QRect area = twipsRect(kLeft, kFirstRowTop, kRightEdge - kLeft, kListHeight);
  // Widened by the same margins that the first and last sections received, plus the scroll bar, so
  // the sections fill exactly the space beside the bar.
  area.adjust(-margin, 0, margin + scrollBar, 0);
  m_table->setGeometry(area);
  QPalette colours = m_table->palette();
  colours.setColor(QPalette::Base, kWindowGrey);
  colours.setColor(QPalette::Text, Qt::black);
  m_table->setPalette(colours);
  m_portfolio = makeLabel(this, "lblP", QStringLiteral("Portfolio"), kLeft, kPortfolioTop,
                          kRateLeft - kLeft, kRowHeight, bold);
  m_portfolioRate = makeLabel(this, "lblPR", QString(), kRateLeft, kPortfolioTop,
                              kRightEdge - kRateLeft, kRowHeight, bold, kRight);
}

void ReturnsWindow::createCommands() {
  m_print = new QPushButton(QStringLiteral("&Print"), this);
  m_print->setObjectName(QStringLiteral("cmdDr"));
  placeChild(*m_print, kLeft, kButtonsTop, 1215, 495);
  // Print and Copy stay disabled until showRates() has a result for them.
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

  // Each call places its second widget directly after its first, so the pairs have to be set in
  // this order to form one chain from the price box to the cancel button.
  setTabOrder(m_price, m_rate);
  setTabOrder(m_rate, m_table);
  setTabOrder(m_table, m_print);
  setTabOrder(m_print, m_copy);
  setTabOrder(m_copy, m_cancel);
  connect(m_print, &QPushButton::clicked, this, &ReturnsWindow::print);
  connect(m_copy, &QPushButton::clicked, this, &ReturnsWindow::copyToClipboard);
}

void ReturnsWindow::open() {
  PortfolioState& state = m_services.state;
  // Comes first because showQuestion() below reads the view of m_run. The run is only made here;
  // start() asks for the first stock.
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
    // A zero timer fires once control is back in the event loop. With the window as its context it
    // is dropped if the window is destroyed first, and the check on leaving() covers a window that
    // is on its way out but still exists.
    QTimer::singleShot(0, this, [this] {
      if (!leaving()) {
        showRates();
      }
    });
    return;
  // No question is left to show in these phases. The cases are listed without a default so that a
  // compiler can warn when a phase is added.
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
  // The lambda limits the wait cursor to the computation, so it is gone before an error is
  // reported.
  Result<PortfolioReturns> computed = [this] {
    WaitCursor wait;
    return computeReturns(m_services.state, m_services.regional, m_run->stocks());
  }();
  if (!computed.ok()) {
    reportError(m_services.messages, kReturnsPrefix, computed.error());
    // m_returns is still empty here, so done() stays false and print() and copyToClipboard() do
    // nothing.
    leave();
    return;
  }
  m_returns = std::move(computed.value());
  // Refers to the member and not to computed, which ends with this method, because the model keeps
  // the address after it.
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

  m_model->show(returns);
  m_portfolioRate->setText(fromUtf8(rateText(returns.rate, m_services.regional)));

  m_cancel->setText(fromUtf8(kTotalValueCloseCaption));
  // Enabled before setFocus below, since a disabled button cannot take the focus.
  m_cancel->setEnabled(true);
  m_print->setEnabled(true);
  m_copy->setEnabled(true);
  m_cancel->setFocus(Qt::OtherFocusReason);
  // Sent last, so that a receiver finds the table filled and can call returns(), print() or
  // copyToClipboard() at once.
  Q_EMIT finished();
}

void ReturnsWindow::copyToClipboard() {
  // The button is disabled without a result, but the method is public and can be called directly.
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
  const std::size_t rows = printRowsPerPage(surface->pageSize().height);
  const std::size_t cards = m_returns->cards.size();
  // Rounds up: 95 cards at 40 rows a page give (95 + 39) / 40 = 3 pages. Without cards there is
  // still one page, for the portfolio's rate. rows is at least ten, so the division is defined.
  const std::size_t pages = std::max<std::size_t>(1, (cards + rows - 1) / rows);
  printPages(
      pages, [this, rows](std::size_t page) { return printPage(page, rows); }, m_services,
      *surface);
  m_print->setFocus(Qt::OtherFocusReason);
}

std::size_t ReturnsWindow::printRowsPerPage(double pageHeight) const {
  // A page holds the window's form, grown by a row for every row beyond the ten it shows, down
  // to the page's bottom, where the frame's lower border still has to fit.
  const double form = pixelsToTwips(height()) + kControlsOffset;
  const double room = pageHeight - kFrameExtraHeight - 60.0 - form;
  // Only whole rows count: a room of 1000 twips gives floor(3.92) = 3 more, so 13 rows a page.
  // When the form alone fills the page, room is negative and the page keeps its ten rows.
  const double more = std::max(0.0, std::floor(room / kRowHeight));
  return kReturnsShownRows + static_cast<std::size_t>(more);
}

FormDescription ReturnsWindow::printPage(std::size_t page, std::size_t rowsPerPage) const {
  FormDescription form = describeWindow(*this);
  const std::size_t cards = m_returns ? m_returns->cards.size() : 0;
  // Page numbers start at 0. With 95 cards at 40 a page, page 2 has first = 80 and count = 15.
  // Limiting first to cards keeps the unsigned cards - first from wrapping for a page past the
  // end, which simply gets no rows.
  const std::size_t first = std::min(cards, page * rowsPerPage);
  const std::size_t count = std::min(cards - first, rowsPerPage);
  // What stands below the list (the portfolio's rate) moves down by the rows beyond the ten it
  // has room for, and is printed on the last page only.
  const double grown =
      static_cast<double>(count > kReturnsShownRows ? count - kReturnsShownRows : 0) * kRowHeight;
  // In that example 80 + 15 >= 95 marks the last page, and its 15 rows move the portfolio line
  // down by 5 * 255 = 1275 twips. A file without cards gives 0 >= 0, so its single page also
  // counts as the last.
  const bool last = first + count >= cards;
  for (FormControl& control : form.controls) {
    // Controls above the first row, such as the headings, keep their place and appear on each
    // page. A line is judged by its starting point, and both its ends move together.
    std::visit(
        [grown, last](auto& item) {
          using Item = std::decay_t<decltype(item)>;
          // Decided at compile time, because a line has two end points where the other controls
          // have a top.
          if constexpr (std::is_same_v<Item, FormLine>) {
            if (item.from.y >= kFirstRowTop) {
              item.from.y += grown;
              item.to.y += grown;
              item.visible = item.visible && last;
            }
          } else if (item.top >= kFirstRowTop) {
            item.top += grown;
            item.visible = item.visible && last;
          }
        },
        control);
  }
  form.height += grown;

  Font regular;
  regular.family = programFamily().toStdString();
  regular.pointSize = kPointSize;
  const auto caption = [](QString text) {
    // In a caption a single ampersand marks an access key, so a stock named "A&B" is passed on as
    // "A&&B".
    return text.replace(QLatin1Char('&'), QStringLiteral("&&")).toStdString();
  };
  // The rows are added after the loop above on purpose: they lie at or below kFirstRowTop, so it
  // would move them down as well and hide them on each page but the last. k counts within the page
  // and sets the height, while row counts through the whole file.
  for (std::size_t k = 0; k < count; ++k) {
    const int row = static_cast<int>(first + k);
    const double top = kFirstRowTop + static_cast<double>(k) * kRowHeight;
    // The gap column is left out, as it has no text to print.
    for (const int column : {kReturnsCardColumn, kReturnsStockColumn, kReturnsRateColumn}) {
      const Column& place = kColumns[static_cast<std::size_t>(column)];
      FormLabel label;
      label.left = kLeft + place.left;
      label.top = top;
      label.width = place.width;
      label.height = kRowHeight;
      label.caption = caption(m_model->text(row, column));
      label.alignment =
          place.alignment & Qt::AlignRight ? LabelAlignment::Right : LabelAlignment::Left;
      label.font = regular;
      form.controls.emplace_back(std::move(label));
    }
  }
  return form;
}

} // namespace zarvo::ui
