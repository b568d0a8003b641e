// The sum statistics window on real files: the figures it ends with are the run's, in the right
// labels, at several evaluation dates; a file without cards; the three ways of leaving it in
// the middle of the walk; the printout without buttons, frame and lines; and a large file,
// where the figures are repainted about once a frame instead of once a card.
#include "ui_test_support.h"

#include "card/card_fixtures.h"
#include "card/card_totals.h"
#include "core/faulty_file_system.h"
#include "core/file_format.h"
#include "core/printing_surface.h"
#include "core/value_format.h"
#include "evaluation/sum_statistics.h"
#include "platform/qt_printing_surface.h"
#include "ui/progress_bar.h"
#include "ui/sum_statistics_window.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <variant>
#include <vector>

using namespace zarvo;
using namespace zarvo::ui;
using namespace zarvo::ui::testing;
using fixture::carryOver;
using fixture::dividend;
using fixture::makeCard;
using fixture::purchase;
using fixture::sale;

namespace {

// A PDF printout that also keeps what was drawn on it.
class RecordingPdf final : public PrintingSurface {
public:
  explicit RecordingPdf(const std::string& path) : m_pdf(QtPrintingSurface::forPdfFile(path)) {}
  Status begin() override { return m_pdf->begin(); }
  Status end() override { return m_pdf->end(); }
  Status newPage() override { return m_pdf->newPage(); }
  // Page size, fonts and text measures come from the real PDF surface, so the window lays out its
  // page as it would on paper.
  Extent pageSize() const override { return m_pdf->pageSize(); }
  std::vector<std::string> fontFamilies() const override { return m_pdf->fontFamilies(); }
  Extent measureText(std::string_view text, const Font& font) const override {
    return m_pdf->measureText(text, font);
  }
  Status drawPrimitive(const Primitive& primitive) override {
    // Kept before it is passed on, so the list holds the primitive even if the PDF surface returns
    // an error for it.
    drawn->push_back(primitive);
    return m_pdf->drawPrimitive(primitive);
  }

  // Shared, because the window takes ownership of the surface; the test's own pointer keeps the
  // list readable whatever becomes of the surface.
  std::shared_ptr<std::vector<Primitive>> drawn = std::make_shared<std::vector<Primitive>>();

private:
  std::unique_ptr<QtPrintingSurface> m_pdf;
};

enum class Leaving { CancelButton, Escape, DesktopClose };

// Counts the paint events a widget receives.
class PaintCounter final : public QObject {
public:
  int paints = 0;

protected:
  // Returns false so that the event still reaches the widget; counting does not alter what is
  // painted.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      ++paints;
    }
    return false;
  }
};

} // namespace

Q_DECLARE_METATYPE(Leaving)

class SumStatisticsWindowTest : public QObject {
  Q_OBJECT

private:
  std::unique_ptr<QTemporaryDir> m_folder;
  std::unique_ptr<TestServices> m_services;
  std::unique_ptr<SumStatisticsWindow> m_window;
  // Null until the window has called the printer factory set in openWindow().
  std::shared_ptr<std::vector<Primitive>> m_printed;

  PortfolioState& state() { return m_services->state; }

  // Held and complete cards depending on the date: a deleted card 2, a sale in 1997 (card 3)
  // and in 2001 (card 4), cards whose carry-over line comes before a purchase in 2000 and 1999
  // (cards 5 and 7), and more shares sold than bought (card 6).
  void createPortfolio() {
    // Creating the file also opens it in the shared state. The cards are then numbered 1 to 7 in
    // the order they are saved, and the tests refer to them by these numbers, so a new card
    // belongs at the end.
    m_services->createPortfolioFile(m_folder->path());
    m_services->saveNewCard("Alpha Steel", makeCard({purchase(10, -1000.5, 1995, 3, 15),
                                                     dividend(10, 25.0, 1995, 6, 1)}));
    m_services->saveNewCard("Gone", makeCard({purchase(1, -10.0, 1995, 1, 1)}));
    m_services->saveNewCard(
        "Beta & Co", makeCard({purchase(5, -500.0, 1996, 1, 2), sale(5, 650.0, 1997, 4, 3)}));
    m_services->saveNewCard("Gamma Chemicals", makeCard({purchase(20, -2468.25, 1998, 2, 1),
                                                         sale(20, 3000.0, 2001, 3, 1)}));
    m_services->saveNewCard("Delta Later",
                            makeCard({carryOver(120.25), purchase(5, -500.0, 2000, 1, 2)}));
    m_services->saveNewCard("Epsilon Oversold",
                            makeCard({purchase(5, -50.0, 1995, 1, 1), sale(8, 96.0, 1996, 1, 1)}));
    m_services->saveNewCard("Zeta Carried",
                            makeCard({carryOver(-30.0), purchase(4, -40.0, 1999, 1, 1)}));
    // Sub_markdeleted works on the card that card.satz points to, so the head record of card 2 is
    // set first. The card keeps its number; the others do not move up.
    state().card.satz = headRecordOfCard(2);
    QVERIFY(Sub_markdeleted(state()).removed);
  }

  // A file of many cards written straight as bytes: saving them one by one would take longer
  // than the walk that the test is about.
  void createLargeFile(int cards) {
    const std::string path = (m_folder->path() + QStringLiteral("/LARGE.ZRV")).toStdString();
    // The head record number of the last card serves as lesatz both for the file size here and in
    // the count record below; the two have to agree.
    std::vector<std::uint8_t> bytes(
        static_cast<std::size_t>(fileSizeForLesatz(headRecordOfCard(cards))));
    const auto header = newFileHeaderBlock();
    std::copy(header.begin(), header.end(), bytes.begin());
    CountRecord count;
    count.lesatz = headRecordOfCard(cards);
    const Record countRecord = encodeCountRecord(count);
    // Goes over the start of the header block just copied, so the order of these two copies
    // matters.
    std::copy(countRecord.begin(), countRecord.end(), bytes.begin());
    // Encoded once and reused for every group without lines, instead of once per group of each
    // card.
    const Record empty = encodeLineGroupRecord(LineGroupRecord{});
    for (int card = 1; card <= cards; ++card) {
      CardHeadRecord head;
      head.title = "Stock " + std::to_string(card);
      const Record encodedHead = encodeCardHeadRecord(head);
      std::copy(encodedHead.begin(), encodedHead.end(),
                bytes.begin() + recordOffset(headRecordOfCard(card)));
      LineGroupRecord group;
      // The amount varies with the card: card 1 has -101, card 96 has -196, and card 97 starts
      // again at -100. A card that was skipped or read twice therefore shows in the sums.
      group.lineSlots[0] = LineSlot{'K', 10, 2, 1, 1995, -100.0f - static_cast<float>(card % 97)};
      // Even cards sell all 10 shares and are complete; odd ones sell 4 and keep 6. Both halves of
      // the statistics get figures this way.
      group.lineSlots[1] =
          LineSlot{'V', static_cast<std::int16_t>(card % 2 == 0 ? 10 : 4), 1, 3, 1995, 120.0f};
      const Record lines = encodeLineGroupRecord(group);
      for (int g = 1; g <= kLineGroupsPerCard; ++g) {
        // Only the first group holds lines, but the others are written as encoded empty groups and
        // not left as the zero bytes of the buffer.
        const Record& record = g == 1 ? lines : empty;
        std::copy(record.begin(), record.end(),
                  bytes.begin() + recordOffset(lineGroupRecordOfCard(card, g)));
      }
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // Closed before the file is opened below, so that no bytes are still waiting in the stream's
    // buffer.
    out.close();
    state().CurrentFile = path;
    QVERIFY(Sub_valdatei(state(), m_services->fileSystem, CreateFlag::Open).ok());
  }

  // Opens the window but does not start the walk, so that a test can look at the initial state and
  // connect its signals before it calls start().
  SumStatisticsWindow& openWindow() {
    const std::string pdf = m_folder->filePath(QStringLiteral("statistics.pdf")).toStdString();
    // Set before the window is made from the services. The path is captured by value because the
    // factory outlives this function.
    m_services->printer = [this, pdf] {
      auto surface = std::make_unique<RecordingPdf>(pdf);
      // Taken before the surface is moved away, as the test has no access to it afterwards.
      m_printed = surface->drawn;
      return std::unique_ptr<PrintingSurface>(std::move(surface));
    };
    m_window = std::make_unique<SumStatisticsWindow>(m_services->services());
    m_window->open();
    (void)QTest::qWaitForWindowActive(m_window.get());
    return *m_window;
  }

  // Opens the window and walks the whole file.
  SumStatisticsWindow& walkToTheEnd() {
    SumStatisticsWindow& window = openWindow();
    // Connected before start(), so that no signal is missed.
    QSignalSpy finished(&window, &SumStatisticsWindow::finished);
    window.start();
    // wait() reacts only to a signal that comes after it was called. This works because the walk
    // ends from the event loop and not inside start(), even for a file without cards.
    if (!finished.wait(5000)) {
      // QFAIL would return without a value, which does not compile in a function returning a
      // reference. qFail only records the failure, and the function goes on.
      QTest::qFail("the walk did not end", __FILE__, __LINE__);
    }
    return window;
  }

  // Computes the figures in one run without a window. It uses the same PortfolioState and open
  // file as the window's walk, so the tests call it before they open the window.
  SumStatistics expectedFigures() {
    PortfolioState& portfolio = state();
    const Result<SumStatistics> sums = Sub_sumstats(portfolio, m_services->regional);
    if (!sums.ok()) {
      QTest::qFail("Sub_sumstats failed", __FILE__, __LINE__);
      return {};
    }
    return sums.value();
  }

  QString fixed(float value) {
    return QString::fromStdString(
        FormatValue(static_cast<double>(value), Pattern::Fixed, m_services->regional));
  }

  // Reads from m_window, so it may be called only after openWindow().
  QString text(std::string_view name) { return designChild<QLabel>(*m_window, name).text(); }

private slots:
  void init() {
    m_folder = std::make_unique<QTemporaryDir>();
    m_services = std::make_unique<TestServices>();
    state().CurrencyUnit = "\xE2\x82\xAC"; // "€"
  }

  void cleanup() {
    // The order matters: the window was made from the services, and the services hold the
    // portfolio file open in the folder, so the folder goes last.
    m_window.reset();
    m_services.reset();
    m_folder.reset();
  }

  void figuresAtTheEndAreTheRunsInTheirLabels_data() {
    // Card 6 sold 8 shares but bought only 5, so in every row it counts as incomplete with -3
    // shares. The first row's 12 shares are 10 of card 1, 5 of card 3 and these -3.
    QTest::addColumn<QDate>("until");
    QTest::addColumn<int>("incomplete");
    QTest::addColumn<int>("shares");
    QTest::addColumn<int>("complete");
    // Cards 4, 5 and 7 have nothing up to 1996; card 3 is still held.
    QTest::newRow("before the first sale") << QDate(1996, 6, 30) << 3 << 12 << 3;
    // Card 3 sold, card 4 held, card 5 still nothing, card 7 held with its carry-over.
    QTest::newRow("after one sale") << QDate(1999, 12, 31) << 4 << 31 << 2;
    // Cards 3 and 4 are complete. Cards 1, 5, 6 and 7 are not, with 10 + 5 - 3 + 4 = 16 shares.
    QTest::newRow("after both sales") << QDate(2002, 1, 1) << 4 << 16 << 2;
  }

  void figuresAtTheEndAreTheRunsInTheirLabels() {
    QFETCH(QDate, until);
    QFETCH(int, incomplete);
    QFETCH(int, shares);
    QFETCH(int, complete);
    createPortfolio();
    state().EvalUntil = *Date::fromYmd(until.year(), until.month(), until.day());
    // The run without a window is first checked against the row's literal numbers; only then does
    // it serve as the measure for the window.
    const SumStatistics expected = expectedFigures();
    QCOMPARE(expected.incompleteCount, incomplete);
    QCOMPARE(expected.sharesTotal, shares);
    QCOMPARE(expected.completeCount, complete);

    SumStatisticsWindow& window = walkToTheEnd();
    QCOMPARE(window.figures(), expected);
    // Equal figures do not prove that each one stands in its own label, so every label is also
    // compared by name.
    const std::vector<std::pair<std::string_view, QString>> labels = {
        {"lblIncompleteCount", QString::number(incomplete)},
        {"lblShares", QString::number(shares)},
        {"lblCarry", fixed(expected.carryTotal)},
        {"lblPurchases", fixed(expected.purchasesTotal)},
        {"lblSales", fixed(expected.salesTotal)},
        {"lblDividends", fixed(expected.dividendsTotal)},
        {"lblIncompleteTotal", fixed(expected.incompleteGrandTotal)},
        {"lblCompleteCount", QString::number(complete)},
        {"lblCompleteTotal", fixed(expected.completeGrandTotal)},
        {"lblUntil",
         QString::fromStdString(formatShortDate(state().EvalUntil, m_services->regional))},
        {"lblFile", QString::fromStdString(state().CurrentFile)},
    };
    for (const auto& [name, value] : labels) {
      QCOMPARE(text(name), value);
    }
    for (int unit = 1; unit <= 6; ++unit) {
      // The unit labels carry a 1-based index in their object names, as in "lblUnit(1)".
      const std::string name = "lblUnit(" + std::to_string(unit) + ")";
      QCOMPARE(text(name), QStringLiteral("€"));
    }

    // The end step: the reading row and the bar hidden (the last card read is card 7),
    // "Print" available, "Close" the default button, the normal pointer.
    QCOMPARE(text("lblCardNo"), QStringLiteral("7"));
    QVERIFY(!designChild<QLabel>(window, "lblReading").isVisible());
    QVERIFY(!designChild<QLabel>(window, "lblTitle").isVisible());
    QVERIFY(!designChild<QLabel>(window, "lblCardNo").isVisible());
    QVERIFY(!designChild<ProgressBox>(window, "picbar").isVisible());
    // The bar is hidden but not discarded, so its last text can still be read.
    QCOMPARE(designChild<ProgressBox>(window, "picbar").bar()->text, std::string("100%"));
    QVERIFY(designChild<QPushButton>(window, "cmdDr").isEnabled());
    QCOMPARE(designChild<QPushButton>(window, "cmdAbb").text(), QStringLiteral("Close"));
    QVERIFY(designChild<QPushButton>(window, "cmdAbb").isDefault());
    QCOMPARE(window.cursor().shape(), Qt::ArrowCursor);
    const std::string caption = "Zarvo-Sum Statistics - " + state().CurrentFile;
    // The caption is kept in the shared state as well as in the window's title.
    QCOMPARE(state().MainCaption, caption);
    QCOMPARE(window.windowTitle(), QString::fromStdString(caption));
  }

  void walkShowsTheCardBeingRead() {
    createPortfolio();
    SumStatisticsWindow& window = openWindow();
    QVERIFY(designChild<QLabel>(window, "lblReading").isVisible());
    QCOMPARE(designChild<QPushButton>(window, "cmdAbb").text(), QStringLiteral("Cancel"));
    QVERIFY(!designChild<QPushButton>(window, "cmdDr").isEnabled());
    // There is no bar object before the walk has begun, so bar() is null here.
    QVERIFY(!designChild<ProgressBox>(window, "picbar").bar());

    // After card 1 the user takes longer than a frame; the window shows the next card read,
    // card 3, because the deleted card 2 is passed over.
    struct Seen {
      QString number;
      QString title;
      std::string bar;
      Qt::CursorShape cursor = Qt::ArrowCursor;
      bool running = false;
    };
    std::vector<Seen> seen;
    connect(&window, &SumStatisticsWindow::cardRead, this, [&] {
      if (seen.empty()) {
        // 30 ms is longer than the 16 ms frame, so the labels are due for an update at the next
        // card. Without the pause, a fast walk could reach card 3 with card 1 still displayed.
        QTest::qWait(30);
      }
      // Copies what the window shows at each card. The bar may still be missing at that point, and
      // an empty text then takes its place.
      seen.push_back({text("lblCardNo"), text("lblTitle"),
                      designChild<ProgressBox>(window, "picbar").bar()
                          ? designChild<ProgressBox>(window, "picbar").bar()->text
                          : "",
                      window.cursor().shape(), window.running()});
    });
    QSignalSpy finished(&window, &SumStatisticsWindow::finished);
    window.start();
    QVERIFY(finished.wait(5000));
    // The signal comes once for each card read, not once for each repaint: seven cards less the
    // deleted one.
    QCOMPARE(seen.size(), std::size_t{6});
    QCOMPARE(seen[1].number, QStringLiteral("3"));
    // Compared only up to the blank after the name; whatever follows in the label does not matter.
    QVERIFY(seen[1].title.startsWith(QStringLiteral("Beta & Co ")));
    // With seven records to a card, the head of card 3 is record 21, and 21 / 49 = 42.9 % is shown
    // rounded.
    QCOMPARE(seen[1].bar, std::string("43%")); // 21 of 49 records
    QCOMPARE(seen[1].cursor, Qt::WaitCursor);
    QVERIFY(seen[1].running);
  }

  void fileWithoutCardsEndsAtOnceWithZeros() {
    m_services->createPortfolioFile(m_folder->path());
    SumStatisticsWindow& window = walkToTheEnd();
    for (const std::string_view name : {"lblIncompleteCount", "lblShares", "lblCompleteCount"}) {
      QCOMPARE(text(name), QStringLiteral("0"));
    }
    for (const std::string_view name : {"lblCarry", "lblPurchases", "lblSales", "lblDividends",
                                        "lblIncompleteTotal", "lblCompleteTotal"}) {
      QCOMPARE(text(name), QStringLiteral("0,00"));
    }
    // No card was read, so no bar was ever made; the window still reaches its end step with
    // "Print" available.
    QVERIFY(!designChild<ProgressBox>(window, "picbar").bar());
    QVERIFY(designChild<QPushButton>(window, "cmdDr").isEnabled());
    QCOMPARE(designChild<QPushButton>(window, "cmdAbb").text(), QStringLiteral("Close"));
  }

  void leavingMidWalkReadsNothingMore_data() {
    QTest::addColumn<Leaving>("leaving");
    QTest::newRow("Cancel") << Leaving::CancelButton;
    QTest::newRow("Esc") << Leaving::Escape;
    QTest::newRow("closed from the desktop") << Leaving::DesktopClose;
  }

  void leavingMidWalkReadsNothingMore() {
    QFETCH(Leaving, leaving);
    createPortfolio();
    SumStatisticsWindow& window = openWindow();
    QSignalSpy closed(&window, &SumStatisticsWindow::closed);
    QSignalSpy finished(&window, &SumStatisticsWindow::finished);
    int cardsRead = 0;
    // Between the second and the third card, as an event that the walk lets run.
    connect(&window, &SumStatisticsWindow::cardRead, this, [&] {
      // Acts on the second card only. Since cardsRead counts every signal, a third card read after
      // leaving would show in the check below.
      if (++cardsRead != 2) {
        return;
      }
      // Each way enters the window at a different point: the button's click, a key sent to the
      // window itself, and the close event.
      switch (leaving) {
      case Leaving::CancelButton:
        QTest::mouseClick(&designChild<QPushButton>(window, "cmdAbb"), Qt::LeftButton);
        break;
      case Leaving::Escape:
        QTest::keyClick(&window, Qt::Key_Escape);
        break;
      case Leaving::DesktopClose:
        window.close();
        break;
      }
    });
    window.start();
    QTRY_COMPARE(closed.count(), 1);
    // Gives a walk that is still queued the time to read another card or to emit a second signal;
    // without this pause the counts below would prove little.
    QTest::qWait(50);

    QCOMPARE(cardsRead, 2);
    QCOMPARE(closed.count(), 1);
    QCOMPARE(finished.count(), 0);
    // After leaving, the shared state no longer points to a card of the broken-off walk.
    QCOMPARE(state().card.satz, -1);
    QVERIFY(!window.isVisible());
    QVERIFY(!window.running());
    // A card counts either as incomplete or as complete, so the sum is the number of cards
    // evaluated: cards 1 and 3.
    QCOMPARE(window.figures().incompleteCount + window.figures().completeCount, 2);
  }

  void aReadFailureIsReportedAndEndsTheWindow() {
    createPortfolio();
    FaultyFileSystem faulty(m_services->fileSystem);
    // The file was opened through the plain file system. It is dropped and opened again through
    // the faulty one, so that the walk's reads pass through it.
    state().file.reset();
    QVERIFY(Sub_valdatei(state(), faulty, CreateFlag::Open).ok());
    faulty.clearLog();
    // Set only after the opening has succeeded, so that the failure falls into the walk.
    faulty.failNth(FsCall::Read, 4);

    SumStatisticsWindow& window = openWindow();
    QSignalSpy closed(&window, &SumStatisticsWindow::closed);
    QSignalSpy finished(&window, &SumStatisticsWindow::finished);
    window.start();
    QTRY_COMPARE(closed.count(), 1);
    QCOMPARE(finished.count(), 0);
    QVERIFY(!window.isVisible());
    QCOMPARE(m_services->messages.messages.size(), std::size_t{1});
    QCOMPARE(m_services->messages.messages[0].kind, MessageKind::ErrorReport);
    // Number and text come from the injected failure; the prefix names the evaluation routine, not
    // the window.
    QCOMPARE(m_services->messages.messages[0].text,
             QStringLiteral("Sub_sumstats:  Error 5,  'injected failure'"));
    // The file was opened through the local file system object, which ends with this function,
    // while the state lives on until cleanup().
    state().file.reset();
  }

  void printShowsTheFiguresWithoutButtonsFrameAndLines() {
    createPortfolio();
    // This is the date of the "after one sale" row, which gives the 31 shares looked for on the
    // page below.
    state().EvalUntil = *Date::fromYmd(1999, 12, 31);
    SumStatisticsWindow& window = walkToTheEnd();
    QTest::mouseClick(&designChild<QPushButton>(window, "cmdDr"), Qt::LeftButton);
    QVERIFY(m_printed);

    std::vector<std::string> texts;
    int lines = 0;
    int rectangles = 0;
    // Sorts what was drawn by its type; primitives of other types are passed over.
    for (const Primitive& primitive : *m_printed) {
      if (const auto* text = std::get_if<Text>(&primitive)) {
        texts.push_back(text->text);
      } else if (std::holds_alternative<Line>(primitive)) {
        ++lines;
      } else if (std::holds_alternative<Rectangle>(primitive)) {
        ++rectangles;
      }
    }
    // The page's own frame and title band only.
    QCOMPARE(lines, 1);
    QCOMPARE(rectangles, 1);
    const auto printed = [&texts](const std::string& text) {
      return std::find(texts.begin(), texts.end(), text) != texts.end();
    };
    QVERIFY(printed("Zarvo-Sum Statistics - " + state().CurrentFile));
    QVERIFY(printed("Shares total"));
    QVERIFY(printed("31"));
    QVERIFY(printed(std::string(kSumCompleteTotalCaption)));
    // The reading row is hidden once the walk has ended, and what is hidden on the screen must not
    // appear on paper.
    QVERIFY(!printed(std::string(kSumReadingCaption)));
    QVERIFY(!printed("Print"));
    QVERIFY(!printed("Close"));

    // Left out on paper only: after printing, the frame, the lines and both buttons are visible in
    // the window, and the focus is still on "Print".
    for (const std::string_view name : {"Figur1", "Linie1", "Linie2"}) {
      QVERIFY(designChild<QWidget>(window, name).isVisible());
    }
    QVERIFY(designChild<QPushButton>(window, "cmdDr").isVisible());
    QVERIFY(designChild<QPushButton>(window, "cmdAbb").isVisible());
    QVERIFY(designChild<QPushButton>(window, "cmdDr").hasFocus());
    QVERIFY(QFileInfo(m_folder->filePath(QStringLiteral("statistics.pdf"))).size() > 0);
    // A fallback notice is tolerated here, but an error report from printing would fail the test.
    for (const Message& message : m_services->messages.messages) {
      QCOMPARE(message.kind, MessageKind::FallbackNotice);
    }
  }

  // The figures are copied and painted about once a frame: a window that repainted after
  // every card would spend the walk painting. The plain walk's time is reported beside it.
  void largeFileIsRepaintedAboutOnceAFrame() {
    // The environment variable sets another number of cards for measuring by hand; without it the
    // test uses 5000.
    const int cards = qEnvironmentVariableIsSet("ZARVO_WALK_CARDS")
                          ? qEnvironmentVariableIntValue("ZARVO_WALK_CARDS")
                          : 5000;
    createLargeFile(cards);
    // All lines of the large file are dated 1995, so this date takes in every one of them.
    state().EvalUntil = *Date::fromYmd(1996, 1, 1);

    QElapsedTimer plainClock;
    plainClock.start();
    const SumStatistics expected = expectedFigures();
    const qint64 plain = plainClock.elapsed();

    SumStatisticsWindow& window = openWindow();
    PaintCounter counter;
    // The progress bar stands for the window's repaints. The counter is a local object and is
    // destroyed before the window; Qt then removes the filter by itself.
    designChild<ProgressBox>(window, "picbar").installEventFilter(&counter);
    QSignalSpy finished(&window, &SumStatisticsWindow::finished);
    QElapsedTimer windowClock;
    windowClock.start();
    window.start();
    // Far longer than the limit of the small files, to leave room for a larger number of cards.
    QVERIFY(finished.wait(120000));
    // The elapsed time sets the limit for the repaints: a walk of 800 ms may have 800 / 16 + 5 =
    // 55, where one repaint for each card would make 5000.
    const qint64 walked = windowClock.elapsed();

    // Painting less often must not lose a card: the final figures still equal those of the plain
    // run.
    QCOMPARE(window.figures(), expected);
    qInfo("%d cards: %lld ms without a window, %lld ms through the window, %d repaints", cards,
          plain, walked, counter.paints);
    // A frame is 16 ms; a few repaints come from showing and ending the window.
    QVERIFY2(counter.paints <= walked / 16 + 5, qPrintable(QString::number(counter.paints)));
  }
};

QTEST_MAIN(SumStatisticsWindowTest)
#include "sum_statistics_window_test.moc"
