#include "ui/summary_window.h"

#include "core/portfolio_state.h"
#include "core/printing_surface.h"
#include "core/value_format.h"
#include "core/window_caption.h"
#include "evaluation/summary_print.h"
#include "platform/qt_printing_surface.h"
#include "ui/message_box.h"
#include "ui/path_elision.h"
#include "ui/path_text.h"
#include "ui/progress_bar.h"
#include "ui/shapes.h"
#include "ui/summary_list.h"
#include "ui/twips.h"
#include "ui/wait_cursor.h"
#include "ui/window_caption.h"
#include "ui/window_style.h"
#include "ui/windows1252.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

#include <algorithm>

namespace zarvo::ui {

namespace {

constexpr double kWidth = 8295;
constexpr double kHeight = 6465;

constexpr double kListPointSize = 13.5;
constexpr double kPanelPointSize = 9.75;
constexpr double kSmallPointSize = 8.25;
constexpr double kRowHeight = 255;

// From this many card positions on, the list is built with a progress bar over it, drawn
// again as the head records are read.
constexpr std::int32_t kProgressCards = 20000;
// The bar is as wide as the evaluation windows' bar, in the middle of the list.
constexpr double kProgressWidth = 4455;
constexpr double kProgressHeight = 255;
// How long the window waits, once, for the system to show it before it builds its list.
constexpr int kExposeWaitMs = 500;

constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignTop;

} // namespace

// Takes the first installed family of the list and otherwise the system's fixed-width font,
// because the columns of the lines only stand under each other when all characters are equally
// wide.
QString summaryListFamily() {
  for (const char* family : {"Courier New", "Liberation Mono", "Cousine", "DejaVu Sans Mono"}) {
    const QString name = QString::fromLatin1(family);
    if (QFontDatabase::hasFamily(name)) {
      return name;
    }
  }
  return QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
}

SummaryWindow::SummaryWindow(Services services) : m_services(services) {
  setObjectName(QStringLiteral("frmAUe"));
  // A fixed border with a caption only: the window is left by its own Close button.
  useProgramWindowFrame(*this);
  setBackground(*this, kWindowGrey);

  createHeadings();
  createList();
  createInfoPanel();
  createCommands();

  setTabOrder(m_list, m_infoToggle);
  setTabOrder(m_infoToggle, m_print);
  setTabOrder(m_print, m_copy);
  setTabOrder(m_copy, m_close);

  setCaption();
  placeCentred(*this, kWidth, kHeight);
  setFixedSize(size());
}

SummaryWindow::~SummaryWindow() {
  // The list shows the entries where they are; it lives on a little longer than they do.
  m_list->setEntries(nullptr);
}

void SummaryWindow::createHeadings() {
  const QFont bold = programFont(kPanelPointSize, FontWeight::Bold);
  m_timestamp = makeLabel(this, "lblt(5)", QString(), 360, 120, 4335, kRowHeight,
                          programFont(kSmallPointSize, FontWeight::Regular));
  m_fileHeading = makeLabel(this, "lblt(2)", QString(), 360, 480, 4335, kRowHeight, bold);
  makeLabel(this, "lblt(3)", QStringLiteral("Shares"), 4800, 480, 855, kRowHeight, bold, kRight);
  m_unitHeading = makeLabel(this, "lblt(4)", QString(), 6360, 480, 1095, kRowHeight, bold, kRight);
}

void SummaryWindow::createList() {
  m_list = new SummaryList(this);
  m_list->setObjectName(QStringLiteral("lstA"));
  m_list->setSelectionMode(QAbstractItemView::SingleSelection);
  m_list->setUniformItemSizes(true);
  // The card number stands beyond the list's right edge, as it always has: the columns that
  // matter to the reader fill the width, and the number is the entry's key, not its content.
  m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_list->setTextElideMode(Qt::ElideNone);
  QFont font(summaryListFamily());
  font.setPointSizeF(kListPointSize);
  font.setBold(true);
  font.setStyleHint(QFont::TypeWriter);
  m_list->setFont(font);
  QPalette palette = m_list->palette();
  palette.setColor(QPalette::Base, Qt::white);
  palette.setColor(QPalette::Text, Qt::black);
  m_list->setPalette(palette);
  placeChild(*m_list, 360, 840, 7575, 3180);

  m_progress = new ProgressBox(this);
  m_progress->setObjectName(QStringLiteral("picbar"));
  placeChild(*m_progress, 360 + (7575 - kProgressWidth) / 2, 840 + (3180 - kProgressHeight) / 2,
             kProgressWidth, kProgressHeight);
  m_progress->hide();

  m_list->installEventFilter(this);
  m_list->viewport()->installEventFilter(this);
  connect(m_list, &QAbstractItemView::doubleClicked, this, [this] { openSelectedCard(); });
}

void SummaryWindow::createInfoPanel() {
  m_panelFrame = new SunkenPanel(this, Qt::black);
  m_panelFrame->setObjectName(QStringLiteral("shp1"));
  placeChild(*m_panelFrame, 360, 4200, 3375, 2055);
  // Whatever is added to m_panelElements appears and disappears with the panel; applyInfoPanel
  // walks over this vector. The toggle button stays out of it, since it must remain visible to
  // bring the panel back.
  m_panelElements.push_back(m_panelFrame);

  const QFont font = programFont(kPanelPointSize, FontWeight::Regular);
  struct Row {
    const char* captionName;
    const char* caption;
    const char* valueName;
    double top;
    double valueLeft;
    // Address of the window's member for this label; the loop below stores the new label through
    // it.
    QLabel** value;
  };
  const Row rows[] = {
      {"lblAnK", "Total no. of cards:", "lblAnKN", 4800, 2760, &m_totalCards},
      {"lblHK", "Highest card-no.:", "lblHKN", 5040, 2760, &m_highestCard},
      {"lblAkK", "Present card-no:", "lblAkKN", 5400, 2760, &m_presentCard},
      {"lbllk", "Last purchase date:", "lbllkN", 5640, 2280, &m_lastPurchase},
      {"lblLD", "Card last modified:", "lblLDN", 5880, 2280, &m_lastModified},
  };
  // The values end in one right edge inside the frame.
  constexpr double valueRight = 3615;
  // The value's width follows from its left edge: 3615 - 2760 = 855 twips for the numbers and 3615
  // - 2280 = 1335 for the dates.
  for (const Row& row : rows) {
    m_panelElements.push_back(makeLabel(this, row.captionName, QString::fromLatin1(row.caption),
                                        600, row.top, 1935, kRowHeight, font));
    *row.value = makeLabel(this, row.valueName, QString(), row.valueLeft, row.top,
                           valueRight - row.valueLeft, kRowHeight, font, kRight);
    m_panelElements.push_back(*row.value);
  }

  auto* hintFrame = new SunkenPanel(this, Qt::white);
  hintFrame->setObjectName(QStringLiteral("Figur1"));
  placeChild(*hintFrame, 5280, 4200, 1935, 495);
  QLabel* hint = makeLabel(this, "lblKA", QStringLiteral("Select card by double-clicking it"), 5400,
                           4260, 1695, 375, programFont(kSmallPointSize, FontWeight::Regular),
                           Qt::AlignHCenter | Qt::AlignVCenter);
  hint->setWordWrap(true);
}

void SummaryWindow::createCommands() {
  const auto addButton = [this](const char* designName, const char* caption, double left,
                                double top, double width, double height) {
    auto* button = new QPushButton(QString::fromLatin1(caption), this);
    button->setObjectName(QString::fromLatin1(designName));
    placeChild(*button, left, top, width, height);
    return button;
  };
  m_infoToggle = addButton("cmdDI", kShowInfoCaption, 600, 4320, 2895, 375);
  // The ampersand marks the shortcut letter: Alt+P prints, Alt+C copies and Alt+S closes.
  m_print = addButton("cmdDr", "&Print Summary", 5280, 4920, 1935, 255);
  m_copy = addButton("cmdClc", "Clipboard &Copy", 5280, 5280, 1935, 255);
  m_close = addButton("cmdAbb", "Clo&se", 5280, 5760, 1935, 495);
  // The toggle lies on the panel's frame; it must stay above it to be seen and clicked.
  m_infoToggle->raise();

  connect(m_infoToggle, &QPushButton::clicked, this, &SummaryWindow::toggleInfoPanel);
  connect(m_print, &QPushButton::clicked, this, &SummaryWindow::printSummary);
  connect(m_copy, &QPushButton::clicked, this, &SummaryWindow::copyToClipboard);
  connect(m_close, &QPushButton::clicked, this, &SummaryWindow::closeSummary);
}

void SummaryWindow::setCaption() {
  PortfolioState& state = m_services.state;
  showCaption(*this, state, windowCaption(kSummaryWindowName, state.CurrentFile));
  // A right-to-left unit stands before "/Share" as it does on paper, not after it.
  m_unitHeading->setText(fromUtf8(isolatedForLine(state.CurrencyUnit)) + QStringLiteral("/Share"));
}

// The order matters: m_leaving is taken back and the window shown before the card details are
// loaded, because refreshCardInfo does nothing while the window is leaving or hidden. The call
// inside applyInfoPanel therefore finds no selected card yet, and the one at the end fills the
// panel after the list has its selection.
void SummaryWindow::open() {
  m_leaving = false;
  clearList();
  setCaption();
  placeCentred(*this, kWidth, kHeight);
  applyInfoPanel();
  show();
  raise();
  activateWindow();
  m_list->setFocus(Qt::OtherFocusReason);
  buildSummary();
  if (m_services.state.infoPanelShown) {
    refreshCardInfo();
  }
}

void SummaryWindow::clearList() {
  m_list->setEntries(nullptr);
  m_entries.clear();
  clearCardInfo();
}

// Clears only the details of the selected card; the total and the highest number describe the
// whole file and stay.
void SummaryWindow::clearCardInfo() {
  m_presentCard->clear();
  m_lastPurchase->clear();
  m_lastModified->clear();
}

void SummaryWindow::buildSummary() {
  WaitCursor wait;
  PortfolioState& state = m_services.state;
  showPath(*m_fileHeading, pathText(state.CurrentFile));
  m_timestamp->setText(fromUtf8(summaryTimestamp(m_services.clock, m_services.regional)));
  clearList();

  const bool withProgress = isVisible() && state.lesatz / kRecordsPerCard >= kProgressCards;
  if (withProgress) {
    showBuildProgress(0.0);
  }
  Result<Summary> built =
      withProgress ? Sub_buildsummary(state, m_services.regional,
                                      [this](double fraction) { showBuildProgress(fraction); })
                   : Sub_buildsummary(state, m_services.regional);
  if (!built.ok()) {
    m_progress->hide();
    m_totalCards->setText(QStringLiteral("0"));
    m_highestCard->setText(QString::number(state.lesatz / kRecordsPerCard));
    reportError(m_services.messages, kBuildsummaryPrefix, built.error());
    return;
  }
  Summary& summary = built.value();
  m_entries = std::move(summary.entries);

  // The rows are the entries themselves: a row's text is made when it is shown, so the list
  // is complete as soon as the entries are (summary_list.h).
  m_list->setEntries(&m_entries);
  m_progress->hide();

  m_totalCards->setText(QString::number(m_entries.size()));
  m_highestCard->setText(QString::number(summary.highestCardNumber()));
  if (summary.selected) {
    const int row = static_cast<int>(*summary.selected);
    m_list->setCurrentRow(row);
    m_list->scrollToRow(row);
    m_presentCard->setText(QString::number(m_entries[*summary.selected].cardNumber));
  }
}

// Draws the bar at once. The first time, the window waits for the system to show it, so that
// it is painted before the list is built rather than after. Only paint and system events run
// meanwhile: a click or a key waits until the list is complete.
void SummaryWindow::showBuildProgress(double fraction) {
  m_progress->setBar(Sub_progress(fraction, m_services.regional));
  if (m_progress->isVisible()) {
    m_progress->repaint();
    return;
  }
  m_progress->show();
  m_progress->raise();
  QElapsedTimer waited;
  waited.start();
  while (windowHandle() && !windowHandle()->isExposed() && waited.elapsed() < kExposeWaitMs) {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, kExposeWaitMs);
  }
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  repaint();
}

void SummaryWindow::applyInfoPanel() {
  const bool shown = m_services.state.infoPanelShown;
  m_infoToggle->setText(QString::fromLatin1(shown ? kHideInfoCaption : kShowInfoCaption));
  for (QWidget* element : m_panelElements) {
    element->setVisible(shown);
  }
  if (shown) {
    refreshCardInfo();
  }
}

// Returns null without a current row (Qt then reports -1) or when the row has no entry: with three
// entries, rows 0 to 2 are valid. The pointer leads into m_entries and is good only until the list
// is cleared or built again.
const SummaryEntry* SummaryWindow::selectedEntry() const {
  const int row = m_list->currentRow();
  if (row < 0 || static_cast<std::size_t>(row) >= m_entries.size()) {
    return nullptr;
  }
  return &m_entries[static_cast<std::size_t>(row)];
}

void SummaryWindow::refreshCardInfo() {
  // Once a card has been opened from the list it is the card window's; the events that reach
  // the closing summary (the release of a double-click) must not load another over it.
  if (m_leaving || !isVisible()) {
    return;
  }
  const SummaryEntry* entry = selectedEntry();
  if (!entry) {
    return;
  }
  Result<CardInfo> info = Sub_cardinfo(m_services.state, m_services.regional, *entry);
  if (!info.ok()) {
    // Emptied so that the panel does not go on showing the card selected before as if it were this
    // one.
    clearCardInfo();
    reportError(m_services.messages, kCardinfoPrefix, info.error());
    return;
  }
  m_presentCard->setText(QString::number(info.value().presentCard));
  m_lastPurchase->setText(fromUtf8(info.value().lastPurchaseDate));
  m_lastModified->setText(fromUtf8(info.value().lastModified));
  // Comes after the labels are filled, so that the message appears over the details of the card it
  // is about.
  if (info.value().consistencyError) {
    showConsistencyError(m_services.messages, fromUtf8(*info.value().consistencyError));
  }
}

// Loads the selected card into the shared state and hands over to the card window through
// openCard(). Nothing happens while leaving, with no records in the file or without a selection.
// If loading fails, the error is reported and the summary stays open and usable.
void SummaryWindow::openSelectedCard() {
  PortfolioState& state = m_services.state;
  if (m_leaving || state.lesatz == 0) {
    return;
  }
  const SummaryEntry* entry = selectedEntry();
  if (!entry) {
    return;
  }
  // The row is noted before loading; closeSummary sets it back to 0, so it outlives this window
  // only on the way into a card.
  state.summaryPos = m_list->currentRow();
  {
    WaitCursor wait;
    // The card flow computes the totals again when it shows the card and reports what they
    // found; here they only have to be right for whoever reads the card first.
    Result<TotalsFindings> loaded = loadSummaryCard(state, m_services.regional, *entry);
    if (!loaded.ok()) {
      reportError(m_services.messages, kSummaryOpenCardPrefix, loaded.error());
      return;
    }
  }
  // Outside the block, so that the wait cursor is gone before the next window appears.
  leaveWith(&SummaryWindow::openCard);
}

void SummaryWindow::toggleInfoPanel() {
  PortfolioState& state = m_services.state;
  state.infoPanelShown = !state.infoPanelShown;
  applyInfoPanel();
  // The click took the focus to the button; the list gets it back so that the arrow keys go on
  // moving the selection.
  m_list->setFocus(Qt::OtherFocusReason);
}

void SummaryWindow::copyToClipboard() {
  {
    WaitCursor wait;
    Result<std::string> text =
        summaryClipboardText(m_services.state, m_services.regional, m_entries,
                             summaryTimestamp(m_services.clock, m_services.regional));
    if (text.ok()) {
      QApplication::clipboard()->setText(fromUtf8(text.value()));
    } else {
      // Override cursors form a stack. The wait cursor is taken off so the message shows the
      // normal pointer, then pushed again so that the one taken off when the block ends is again
      // ours.
      QApplication::restoreOverrideCursor();
      reportError(m_services.messages, kSummaryCopyPrefix, text.error());
      QApplication::setOverrideCursor(Qt::WaitCursor);
    }
  }
  m_list->setFocus(Qt::OtherFocusReason);
}

void SummaryWindow::printSummary() {
  setEnabled(false);
  Status printed = okStatus();
  {
    WaitCursor wait;
    std::unique_ptr<PrintingSurface> surface = m_services.printer();
    surface->nameJob(printJobName(kSummaryWindowName));
    const auto notice = [this] {
      QApplication::restoreOverrideCursor();
      showFallbackNotice(m_services.messages, fromUtf8(kSummaryFontMissingNotice));
      QApplication::setOverrideCursor(Qt::WaitCursor);
    };
    printed = zarvo::printSummary(m_services.state, m_services.regional, m_entries, *surface,
                                  summaryTimestamp(m_services.clock, m_services.regional), notice);
  }
  if (!printed.ok()) {
    reportError(m_services.messages, kSummaryPrintPrefix, printed.error());
  }
  setEnabled(true);
  m_list->setFocus(Qt::OtherFocusReason);
}

void SummaryWindow::closeSummary() {
  m_services.state.summaryPos = 0;
  leaveWith(&SummaryWindow::closed);
}

// Takes the signal as a member pointer so that opening a card and closing share one way out.
// m_leaving is set before the signal, since the next window's appearance can send events here that
// would load a card; close() then passes closeEvent at once.
void SummaryWindow::leaveWith(void (SummaryWindow::*signal)()) {
  m_leaving = true;
  // The next window is shown before this one goes, so that the program always has one.
  Q_EMIT(this->*signal)();
  close();
}

// Also false while the window itself is hidden, because isVisible() takes the parents into
// account.
bool SummaryWindow::infoPanelVisible() const {
  return m_panelFrame->isVisible();
}

bool SummaryWindow::event(QEvent* event) {
  // Coming back to the window (from a message box, another program) refreshes the panel.
  if (event->type() == QEvent::WindowActivate && m_services.state.infoPanelShown) {
    refreshCardInfo();
  }
  return QWidget::event(event);
}

bool SummaryWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_list && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      openSelectedCard();
      // Reports Enter as handled, so that the list does not act on it as well.
      return true;
    }
  }
  const bool released =
      (watched == m_list && event->type() == QEvent::KeyRelease) ||
      (watched == m_list->viewport() && event->type() == QEvent::MouseButtonRelease);
  // A filter sees an event before the list does. On a press the current row would still be the old
  // one; by the release the list has moved it, so the panel shows the new card. The event is then
  // passed on as usual.
  if (released && m_services.state.infoPanelShown) {
    refreshCardInfo();
  }
  return QWidget::eventFilter(watched, event);
}

void SummaryWindow::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    closeSummary();
    return;
  }
  QWidget::keyPressEvent(event);
}

void SummaryWindow::closeEvent(QCloseEvent* event) {
  if (m_leaving) {
    event->accept();
    return;
  }
  // Closed from the desktop: leave as "Clo&se" does, once this event is over.
  event->ignore();
  // The timer runs closeSummary from the event loop, which emits closed() and calls close() again;
  // this second close event finds m_leaving set and is accepted. Tied to this window, the call is
  // dropped if the window is destroyed first.
  QTimer::singleShot(0, this, &SummaryWindow::closeSummary);
}

} // namespace zarvo::ui
