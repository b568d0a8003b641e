/*
 * Shows the running totals of a portfolio while a SumStatisticsRun reads its cards, and prints
 * them once the walk is done. open() creates the run and fills the labels, and only then can
 * start() set the timer going; each timeout enters readNextCard(), which steps the run and has
 * showView() copy the run's view into the widgets. The timer and the run are the shared state: an
 * active timer means the walk is moving, and the run holds the figures. The walk ends through
 * endWalk(), which emits finished(), or through stopWalk() alone when it fails or is cancelled.
 */
#include "ui/sum_statistics_window.h"

#include "core/portfolio_state.h"
#include "core/printing_surface.h"
#include "core/window_caption.h"
#include "ui/form_description.h"
#include "ui/message_box.h"
#include "ui/path_elision.h"
#include "ui/path_text.h"
#include "ui/progress_bar.h"
#include "ui/twips.h"
#include "ui/window_caption.h"
#include "ui/window_style.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include <array>

namespace zarvo::ui {

namespace {

constexpr double kHeadingRowHeight = 300;

// The three columns of the figures. The value column is 1215 twips wide, ending at 8175; its
// labels reach further left, into the free space after the captions, so that a total of a
// hundred million with its sign is shown whole instead of losing its leading minus to the
// column's edge. Right-aligned, they look and print the same for every shorter figure.
constexpr double kMarkLeft = 480;
constexpr double kCaptionLeft = 960;
constexpr double kCaptionWidth = 4800;
constexpr double kValueLeft = 6960;
constexpr double kValueWidth = 1215;
constexpr double kValueRight = kValueLeft + kValueWidth;
// 960 + 4800 = 5760, where the captions' column ends, so a value label is 8175 - 5760 = 2415 twips
// wide instead of 1215.
constexpr double kWideValueLeft = kCaptionLeft + kCaptionWidth;
constexpr double kUnitLeft = 8280;
constexpr double kUnitWidth = 630;

// Repainting more often than a screen shows frames only slows the walk down.
constexpr qint64 kFrameMilliseconds = 16;
// How long one turn of the event loop reads cards before letting the user's events in.
constexpr qint64 kTurnNanoseconds = 1000000;

constexpr Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignTop;
constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignTop;

QFont regularFont() {
  return walkFont(FontWeight::Regular);
}

QFont boldFont() {
  return walkFont(FontWeight::Bold);
}

// Sets a label's text only when it changes: a label that is given its own text again still
// asks for a repaint.
void setText(QLabel& label, const QString& text) {
  if (label.text() != text) {
    label.setText(text);
  }
}

} // namespace

SumStatisticsWindow::SumStatisticsWindow(Services services) : WalkWindow(services, "frmAkSt") {
  // Made first because Qt stacks later children above earlier ones: the labels and buttons then
  // lie over the frame and the lines.
  createDecorations();
  createCaptions();
  createFigures();
  createCommands();

  // With interval 0 the timer fires whenever the event loop has no other events waiting, so the
  // walk runs at full speed yet yields to input. It stays idle until start().
  m_stepper.setInterval(0);
  connect(&m_stepper, &QTimer::timeout, this, &SumStatisticsWindow::readNextCard);

  fixSize();
}

SumStatisticsWindow::~SumStatisticsWindow() = default;

void SumStatisticsWindow::createCaptions() {
  const QFont regular = regularFont();
  const QFont bold = boldFont();
  const QFont heading = walkHeadingFont();
  // The one caption that is kept in a member, since showView() hides it together with the card's
  // title and number; the others are fixed text.
  m_reading = makeLabel(this, "lblReading", fromUtf8(kSumReadingCaption), kMarkLeft, 840, 3420,
                        kWalkRowHeight, regular);
  makeLabel(this, "lblMark1", fromUtf8(kSumIncompleteMark), kMarkLeft, 1320, 480, kHeadingRowHeight,
            heading);
  makeLabel(this, "lblIncompleteCap", fromUtf8(kSumIncompleteCaption), kCaptionLeft, 1320,
            kCaptionWidth, kHeadingRowHeight, heading);

  struct Row {
    const char* name;
    std::string_view caption;
    double top;
    bool bold;
  };
  // Each top matches the value label of the same row in createFigures(), so a row moved here must
  // be moved there too.
  const std::array<Row, 6> rows = {{
      {"lblSharesCap", kSumSharesCaption, 1800, false},
      {"lblCarryCap", kSumCarryCaption, 2160, false},
      {"lblPurchasesCap", kSumPurchasesCaption, 2400, false},
      {"lblSalesCap", kSumSalesCaption, 2640, false},
      {"lblDividendsCap", kSumDividendsCaption, 2880, false},
      {"lblIncompleteTotalCap", kSumIncompleteTotalCaption, 3120, true},
  }};
  for (const Row& row : rows) {
    makeLabel(this, row.name, fromUtf8(row.caption), kCaptionLeft, row.top, kCaptionWidth,
              kWalkRowHeight, row.bold ? bold : regular);
  }

  makeLabel(this, "lblMark2", fromUtf8(kSumCompleteMark), kMarkLeft, 3600, 480, kHeadingRowHeight,
            heading);
  makeLabel(this, "lblCompleteCap", fromUtf8(kSumCompleteCaption), kCaptionLeft, 3600,
            kCaptionWidth, kHeadingRowHeight, heading);
  makeLabel(this, "lblCompleteTotalCap", fromUtf8(kSumCompleteTotalCaption), kCaptionLeft, 4080,
            kCaptionWidth, kWalkRowHeight, bold);
}

// Makes the labels empty; showView() gives them their text. A label missing from showView() would
// stay blank.
void SumStatisticsWindow::createFigures() {
  const QFont regular = regularFont();
  const QFont bold = boldFont();
  const QFont heading = walkHeadingFont();
  m_file = makeLabel(this, "lblFile", QString(), kMarkLeft, 600, 5400, kWalkRowHeight, regular);
  // The date ends where the figures end.
  m_until = makeLabel(this, "lblUntil", QString(), 6000, 600, kValueRight - 6000, kWalkRowHeight,
                      regular, kRight);
  // The title takes the 3000 twips from 3960 to 6960, and the card number begins exactly where it
  // ends.
  m_title = makeLabel(this, "lblTitle", QString(), 3960, 840, kValueLeft - 3960, kWalkRowHeight,
                      regular, kLeft);
  m_cardNumber = makeLabel(this, "lblCardNo", QString(), kValueLeft, 840, kValueWidth,
                           kWalkRowHeight, regular, kRight);

  const auto value = [this](const char* name, double top, double height, const QFont& font) {
    return makeLabel(this, name, QString(), kWideValueLeft, top, kValueRight - kWideValueLeft,
                     height, font, kRight);
  };
  m_incompleteCount = value("lblIncompleteCount", 1320, kHeadingRowHeight, heading);
  m_shares = value("lblShares", 1800, kWalkRowHeight, regular);
  m_carry = value("lblCarry", 2160, kWalkRowHeight, regular);
  m_purchases = value("lblPurchases", 2400, kWalkRowHeight, regular);
  m_sales = value("lblSales", 2640, kWalkRowHeight, regular);
  m_dividends = value("lblDividends", 2880, kWalkRowHeight, regular);
  m_incompleteTotal = value("lblIncompleteTotal", 3120, kWalkRowHeight, bold);
  m_completeCount = value("lblCompleteCount", 3600, kHeadingRowHeight, heading);
  m_completeTotal = value("lblCompleteTotal", 4080, kWalkRowHeight, bold);

  // The unit stands beside every amount, in the amount's weight.
  const std::array<std::pair<double, bool>, 6> unitRows = {
      {{2160, false}, {2400, false}, {2640, false}, {2880, false}, {3120, true}, {4080, true}}};
  // Numbers the unit labels from top to bottom, from lblUnit(1) at 2160 to lblUnit(6) at 4080. The
  // shares row at 1800 has no unit.
  int index = 1;
  for (const auto& [top, isBold] : unitRows) {
    QLabel* unit = makeLabel(this, "", QString(), kUnitLeft, top, kUnitWidth, kWalkRowHeight,
                             isBold ? bold : regular);
    unit->setObjectName(QStringLiteral("lblUnit(%1)").arg(index++));
    m_units.push_back(unit);
  }
}

void SumStatisticsWindow::createDecorations() {
  m_frame = &addFrame(240, 480, 8550, 3960);
  // Under the card being read, and between the incomplete and the complete cards.
  m_line1 = &addLine("Linie1", 240, 1200, 8550, 2);
  m_line2 = &addLine("Linie2", 240, 3480, 8550, 2);
}

void SumStatisticsWindow::createCommands() {
  m_print = new QPushButton(fromUtf8(kSumPrintCaption), this);
  m_print->setObjectName(QStringLiteral("cmdDr"));
  placeChild(*m_print, 480, 4800, 1215, 495);
  // Disabled until showView() finds printEnabled set in the run's view.
  m_print->setEnabled(false);

  m_bar = &addProgressBox(2280);
  m_cancel = &addCancelButton(kSumCancelCaption, 7320);

  // Enter on a focused button presses it.
  m_print->setAutoDefault(true);
  setTabOrder(m_print, m_cancel);

  connect(m_print, &QPushButton::clicked, this, &SumStatisticsWindow::print);
}

void SumStatisticsWindow::open() {
  PortfolioState& state = m_services.state;
  // A timer left running from an earlier walk would step the new run before start() is called.
  m_stepper.stop();
  m_run = std::make_unique<SumStatisticsRun>(state, m_services.regional);
  showCaption(*this, state, sumStatisticsCaption(state.CurrentFile));
  // The labels are filled before the window is shown, so it never appears with blank or earlier
  // figures.
  showView();
  showCentred();
  m_cancel->setFocus(Qt::OtherFocusReason);
}

// Does nothing before open(), after the end of the walk or while the window is being left, so that
// the wait cursor and the timer are never set without cards to read.
void SumStatisticsWindow::start() {
  if (!m_run || m_run->done() || leaving()) {
    return;
  }
  setCursor(Qt::WaitCursor);
  m_sinceShown.start();
  m_stepper.start();
}

// Also false while a consistency message is open, because reportConsistency() halts the timer for
// that time.
bool SumStatisticsWindow::running() const {
  return m_stepper.isActive();
}

bool SumStatisticsWindow::done() const {
  return m_run && m_run->done();
}

const SumStatistics& SumStatisticsWindow::figures() const {
  // Static, so that the reference handed out before open() has made a run stays valid.
  static const SumStatistics nothing;
  return m_run ? m_run->figures() : nothing;
}

// One turn of the walk: reads cards until a millisecond has passed, then returns and lets the next
// timeout go on. The time is checked after a card, so a turn reads at least one, however slow.
// With cards of 0.3 ms each, a turn ends after the fourth, at 1.2 ms.
void SumStatisticsWindow::readNextCard() {
  QElapsedTimer turn;
  turn.start();
  for (;;) {
    const Result<WalkOutcome> outcome = m_run->step();
    if (!outcome.ok()) {
      // Stopped before the message, so that no timeout steps the failed run while the user reads
      // it. The window is left only after the message.
      stopWalk();
      showView();
      reportError(m_services.messages, kSumstatsPrefix, outcome.error());
      leave();
      return;
    }
    switch (outcome.value()) {
    case WalkOutcome::CardLoaded:
      if (const std::optional<std::string_view> error = m_run->findings().consistencyError) {
        reportConsistency(*error);
        // The user may have left the window while the message was open; the card is then neither
        // shown nor announced.
        if (leaving()) {
          return;
        }
      }
      if (m_sinceShown.elapsed() >= kFrameMilliseconds) {
        showView();
      }
      Q_EMIT cardRead();
      // Checked after the signal, because a slot connected to cardRead() may leave the window or
      // stop the timer, and either must end this turn at once.
      if (leaving() || !m_stepper.isActive() || turn.nsecsElapsed() >= kTurnNanoseconds) {
        return;
      }
      continue;
    case WalkOutcome::EndReached:
      endWalk();
      return;
    case WalkOutcome::Cancelled:
      // A cancelled walk neither refreshes the figures nor emits finished().
      stopWalk();
      return;
    }
  }
}

void SumStatisticsWindow::reportConsistency(std::string_view text) {
  // The walk waits while the message is open, and the figures show the card it is about.
  m_stepper.stop();
  showView();
  unsetCursor();
  showConsistencyError(m_services.messages, fromUtf8(text));
  // Restarting the timer here after the window was left would set the stopped walk going again.
  if (!leaving()) {
    setCursor(Qt::WaitCursor);
    m_stepper.start();
  }
}

void SumStatisticsWindow::showView() {
  // Restarted on every refresh, whoever asks for it, so the 16 ms to the next one count from the
  // last time the labels were really brought up to date.
  m_sinceShown.restart();
  if (!m_run) {
    return;
  }
  const SumStatisticsView view = m_run->view();
  showPath(*m_file, pathText(view.file));
  setText(*m_until, fromUtf8(view.evalUntil));
  setText(*m_title, fromUtf8(view.cardTitle));
  setText(*m_cardNumber, fromUtf8(view.cardNumber));
  setText(*m_incompleteCount, fromUtf8(view.incompleteCount));
  setText(*m_shares, fromUtf8(view.sharesTotal));
  setText(*m_carry, fromUtf8(view.carryTotal));
  setText(*m_purchases, fromUtf8(view.purchasesTotal));
  setText(*m_sales, fromUtf8(view.salesTotal));
  setText(*m_dividends, fromUtf8(view.dividendsTotal));
  setText(*m_incompleteTotal, fromUtf8(view.incompleteGrandTotal));
  setText(*m_completeCount, fromUtf8(view.completeCount));
  setText(*m_completeTotal, fromUtf8(view.completeGrandTotal));
  for (QLabel* unit : m_units) {
    setText(*unit, fromUtf8(view.unit));
  }
  m_bar->setBar(view.progress);

  // The card being read is shown or hidden as a whole: its caption, title and number follow one
  // flag.
  m_reading->setVisible(view.readingShown);
  m_title->setVisible(view.readingShown);
  m_cardNumber->setVisible(view.readingShown);
  m_bar->setVisible(view.progressShown);
  m_cancel->setText(fromUtf8(view.cancelCaption));
  m_cancel->setDefault(view.cancelIsDefault);
  m_print->setEnabled(view.printEnabled);
}

// Halts the timer and gives back the normal cursor, and does no harm when nothing is running. The
// run itself is untouched, so its figures can still be shown; stopRun() is what cancels it.
void SumStatisticsWindow::stopWalk() {
  m_stepper.stop();
  unsetCursor();
}

void SumStatisticsWindow::endWalk() {
  stopWalk();
  // The last cards may have been read within 16 ms of the previous refresh. If that was 10 ms ago,
  // their amounts are not on the screen yet, and this call brings in the final totals before
  // finished() is emitted.
  showView();
  m_cancel->setFocus(Qt::OtherFocusReason);
  Q_EMIT finished();
}

void SumStatisticsWindow::print() {
  // Needs a finished walk, as the totals are partial until then.
  if (!done() || leaving()) {
    return;
  }
  // The printout shows the figures only.
  const std::array<QWidget*, 5> hidden = {m_print, m_cancel, m_frame, m_line1, m_line2};
  // Each of these is shown again below without asking whether it was visible before, so the list
  // may hold only widgets that showView() never hides.
  for (QWidget* element : hidden) {
    element->hide();
  }
  const std::unique_ptr<PrintingSurface> surface = m_services.printer();
  // The job is named before printWindow() draws on the surface, which belongs to this one print
  // and is released when the method returns.
  surface->nameJob(printJobName(kSumStatisticsWindowName));
  printWindow(*this, m_services, *surface);
  for (QWidget* element : hidden) {
    element->show();
  }
  // Hiding the focused button made Qt move the keyboard focus elsewhere; this returns it to Print.
  m_print->setFocus(Qt::OtherFocusReason);
}

void SumStatisticsWindow::stopRun() {
  stopWalk();
  // The stop signal of every walk: whatever is still pending reads nothing more.
  if (m_run) {
    m_run->cancel();
  } else {
    // Before open() there is no run to cancel, so the signal is written straight into the shared
    // card state.
    m_services.state.card.satz = -1;
  }
}

} // namespace zarvo::ui
