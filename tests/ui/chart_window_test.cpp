// The chart window on a realistic portfolio, reached from the main window's four buttons: the
// drawing shown is the evaluation layer's, the table grows while the year is sampled, the walk
// stops when the window is cancelled or closed, the window prints as an image with its title
// box and comes back as it was, the drawing area goes to the clipboard as a picture, and a
// file that fails to read mid-walk is reported and closes the window.
#include "ui_test_support.h"

#include "core/printing_surface.h"
#include "evaluation/chart_common.h"
#include "evaluation/pie_chart.h"
#include "evaluation/year_development.h"
#include "platform/qt_printing_surface.h"
#include "ui/chart_area.h"
#include "ui/chart_flow.h"
#include "ui/chart_window.h"
#include "ui/main_window.h"
#include "ui/progress_bar.h"
#include "ui/twips.h"
#include "ui/window_style.h"

#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace zarvo;
using namespace zarvo::ui;
using namespace zarvo::ui::testing;

// Lets the data tables carry a ChartKind in a QVariant, which addColumn and QFETCH need. The macro
// has to stand at global scope, hence the fully qualified name.
Q_DECLARE_METATYPE(zarvo::ui::ChartKind)

namespace {

// End of the evaluated period, for the window's state and for the reference computation alike; the
// drawings are comparable because both use this day. Its year also gives the 1 January 1995 that
// the dividends pie is expected to start from.
const Date kUntil = *Date::fromYmd(1995, 6, 15);
// The first card of the fixture, the only one a walk cancelled at its first card has read.
const std::string kFirstTitle = "Alpha Steel               ";

// A file system whose files stop reading after a number of reads, as a network drive that goes
// away in the middle of a walk.
class FailingReads final : public FileSystem {
public:
  // Reads left before every further read fails; negative: no limit.
  int readsLeft = -1;

  // A failed open is passed on as it is. A file that opens is wrapped together with a reference to
  // readsLeft, so all files of this file system share one countdown, and a test can start it after
  // the portfolio is already open.
  Result<std::unique_ptr<RecordFile>> open(const std::string& path, OpenMode mode) override {
    Result<std::unique_ptr<RecordFile>> opened = m_real.open(path, mode);
    if (!opened.ok()) {
      return opened;
    }
    return std::unique_ptr<RecordFile>(new File(std::move(opened.value()), readsLeft));
  }
  Status remove(const std::string& path) override { return m_real.remove(path); }
  Status syncFolder(const std::string& path) override { return m_real.syncFolder(path); }
  Result<FileInfo> info(const std::string& path) override { return m_real.info(path); }
  Result<bool> exists(const std::string& path) override { return m_real.exists(path); }

private:
  class File final : public RecordFile {
  public:
    // Keeps a reference to the file system's counter, not a copy, so the file system must outlive
    // the files it has opened.
    File(std::unique_ptr<RecordFile> real, int& readsLeft)
        : m_file(std::move(real)), m_readsLeft(readsLeft) {}
    // With readsLeft at 2, two reads go through and bring it to 0; the third and later ones fail
    // without touching the real file, since 0 is not counted down further. A negative value skips
    // both branches and stays as it is.
    Result<std::size_t> readAt(std::int64_t offset, std::span<std::uint8_t> bytes) override {
      if (m_readsLeft == 0) {
        // Number and text turn up again in the report that aFailedReadIsReportedAndClosesTheWindow
        // expects, so the two places change together.
        return Error{5, "Input/output error"};
      }
      if (m_readsLeft > 0) {
        --m_readsLeft;
      }
      return m_file->readAt(offset, bytes);
    }
    // Writes and the calls below are handed on without being counted; the countdown concerns reads
    // alone.
    Status writeAt(std::int64_t offset, std::span<const std::uint8_t> bytes) override {
      return m_file->writeAt(offset, bytes);
    }
    Result<std::int64_t> length() override { return m_file->length(); }
    Status truncate(std::int64_t length) override { return m_file->truncate(length); }
    Status sync() override { return m_file->sync(); }
    Status beginChange() override { return m_file->beginChange(); }
    void endChange() override { m_file->endChange(); }
    Status checkStillNamed() override { return m_file->checkStillNamed(); }
    void dropCachedBytes() override { m_file->dropCachedBytes(); }

  private:
    std::unique_ptr<RecordFile> m_file;
    int& m_readsLeft;
  };

  PosixFileSystem m_real;
};

// What a printer was given, kept beyond the printer's own life (each job has its own printer).
struct PrintLog {
  int begun = 0;
  int ended = 0;
  Drawing drawn;
};

// A printer that keeps what it is given: the page is A4 without margins.
class RecordingPrinter final : public PrintingSurface {
public:
  explicit RecordingPrinter(PrintLog& log) : m_log(log) {}
  Status begin() override {
    ++m_log.begun;
    return okStatus();
  }
  Status end() override {
    ++m_log.ended;
    return okStatus();
  }
  Status newPage() override { return okStatus(); }
  // In twips, 1440 to the inch: 210 mm by 297 mm. The print test derives its expected page width
  // and the centring of the drawing area from this width.
  Extent pageSize() const override { return {11906, 16838}; }
  std::vector<std::string> fontFamilies() const override { return {}; }
  Extent measureText(std::string_view, const Font&) const override { return {}; }
  Status drawPrimitive(const Primitive& primitive) override {
    // Kept in the log and not in the printer, since the test looks at it after the job's printer
    // may be gone.
    m_log.drawn.push_back(primitive);
    return okStatus();
  }

private:
  PrintLog& m_log;
};

// A printer that refuses every job, as the system does when none is installed.
class NoPrinter final : public PrintingSurface {
public:
  // Fails at the very start of the job. The number comes out as 482 in the message that
  // aPrinterFailureIsReportedAndTheWindowRestored compares.
  Status begin() override { return Error{kPrinterErrorNumber, "No default printer is installed"}; }
  Status end() override { return okStatus(); }
  Status newPage() override { return okStatus(); }
  Extent pageSize() const override { return {}; }
  std::vector<std::string> fontFamilies() const override { return {}; }
  Extent measureText(std::string_view, const Font&) const override { return {}; }
  Status drawPrimitive(const Primitive&) override { return okStatus(); }
};

// Rebuilds an image from the printed bitmap, whose pixels lie row after row from the top without
// padding: at a width of 794, row 2, column 3 is element 2 * 794 + 3 = 1591. The casts come before
// the multiplication so that it is done in size_t and not in int.
QImage imageOf(const Bitmap& bitmap) {
  QImage image(bitmap.pixelWidth, bitmap.pixelHeight, QImage::Format_ARGB32);
  for (int row = 0; row < bitmap.pixelHeight; ++row) {
    for (int column = 0; column < bitmap.pixelWidth; ++column) {
      image.setPixel(column, row,
                     bitmap.pixels[static_cast<std::size_t>(row) *
                                       static_cast<std::size_t>(bitmap.pixelWidth) +
                                   static_cast<std::size_t>(column)]);
    }
  }
  return image;
}

// Whether some pixel of the rectangle is dark: a line or a text lies there.
bool holdsInk(const QImage& image, const QRect& rect) {
  // QRect's bottom() and right() are the last row and column inside the rectangle, so the loops
  // include them. The rectangle must lie within the image.
  for (int y = rect.top(); y <= rect.bottom(); ++y) {
    for (int x = rect.left(); x <= rect.right(); ++x) {
      // The limit of 96 lies well below the window's grey of 192, so a leftover grey background
      // does not pass for ink.
      if (qGray(image.pixel(x, y)) < 96) {
        return true;
      }
    }
  }
  return false;
}

bool allWhite(const QImage& image, const QRect& rect) {
  for (int y = rect.top(); y <= rect.bottom(); ++y) {
    for (int x = rect.left(); x <= rect.right(); ++x) {
      // The mask drops the alpha byte. What remains must be exactly 0xFFFFFF: a pixel of the grey
      // window background or a softened edge of a letter already fails.
      if ((image.pixel(x, y) & 0xFFFFFFu) != 0xFFFFFFu) {
        return false;
      }
    }
  }
  return true;
}

} // namespace

// Each test row runs init, usually openMainWindow, then clickChartButton, and ends in cleanup. The
// chart is computed inside the click, so whatever is to happen during the walk is set up before
// it, by a timer that fires while the walk lets events run.
class ChartWindowTest : public QObject {
  Q_OBJECT

private:
  std::unique_ptr<QTemporaryDir> m_folder;
  std::unique_ptr<TestServices> m_services;
  // Held by value and so shared by all tests of the run; init sets its countdown back.
  FailingReads m_fileSystem;
  std::unique_ptr<MainWindow> m_main;
  // Null until openMainWindow has run, and not deleted here; cleanup clears it once the main
  // window is gone.
  ChartFlow* m_flow = nullptr;
  QString m_path;
  PrinterFactory m_printer;
  // The watches of whenComputing; a test that never computes leaves its watch to cleanup.
  std::vector<QPointer<QTimer>> m_watches;

  PortfolioState& state() { return m_services->state; }
  // The windows get m_fileSystem here, not a plain file system, so their reads fall under the
  // countdown. A test chooses its m_printer before openMainWindow, which calls this.
  Services services() {
    TestServices& s = *m_services;
    return {s.state, s.clock, s.regional, m_fileSystem, s.messages, s.chooser, m_printer};
  }
  // Valid only while a chart window is open, since the pointer is dereferenced unchecked. Tests
  // that may find none ask m_flow directly.
  ChartWindow& chart() { return *m_flow->chartWindow(); }

  // The main window on the copy of the portfolio, with the chart flow laid.
  void openMainWindow() {
    state().CurrentFile = m_path.toStdString();
    // The portfolio is opened before the main window is built on its state, and through the
    // counting file system, so that a later walk can be made to fail.
    QVERIFY(Sub_valdatei(state(), m_fileSystem, CreateFlag::Open).ok());
    m_main = std::make_unique<MainWindow>(services());
    m_flow = &installChartFlow(*m_main, services());
    m_main->show();
    m_main->showFileState();
    // The clicks that follow need a window that is really on the screen.
    QVERIFY(QTest::qWaitForWindowExposed(m_main.get()));
  }

  // The chart computed for the same file without a window, as zrvtool computes it.
  Drawing coreDrawing(ChartKind kind) {
    // Works on its own state and a plain file system, read-only, so that neither the card and
    // period of the tested state nor the countdown is touched. Each failure ends in an empty
    // drawing; a caller must therefore check that the result is not empty before comparing.
    PortfolioState reference;
    reference.CurrentFile = m_path.toStdString();
    PosixFileSystem fileSystem;
    if (!Sub_valdatei(reference, fileSystem, CreateFlag::Open, Access::ReadOnly).ok()) {
      return {};
    }
    reference.EvalUntil = kUntil;
    const Font font = chartFont(programFamily().toStdString());
    if (kind == ChartKind::YearDevelopment) {
      Result<std::optional<YearDevelopment>> development =
          Sub_yeardev(reference, m_services->regional, {}, font);
      // Two things can be missing: the result may be an error, or it may be fine and hold no
      // chart. Both give the empty drawing.
      return development.ok() && development.value() ? development.value()->drawing : Drawing{};
    }
    const PieKind pie = kind == ChartKind::InvestmentPie ? PieKind::Investment
                        : kind == ChartKind::EarningsPie ? PieKind::Earnings
                                                         : PieKind::Dividends;
    // A pie's period start follows from its kind and the end date; the one-year development above
    // does without it.
    reference.EvalFrom = pieEvalFrom(pie, kUntil, m_services->regional);
    Result<std::optional<PieChart>> pieChart =
        Sub_topten(reference, m_services->regional, pie, {}, font);
    return pieChart.ok() && pieChart.value() ? pieChart.value()->drawing : Drawing{};
  }

  // Clicks the chart's button of the main window; the chart is computed inside the click.
  void clickChartButton(ChartKind kind) {
    // Returns when the walk has ended, whether it was drawn, cancelled or failed.
    QTest::mouseClick(&m_main->button(commandOf(kind)), Qt::LeftButton);
  }

  // Acts once on the chart window between two cards of its walk, where the events run.
  void whenComputing(std::function<void(ChartWindow&)> action) {
    // A timer of interval 0 fires whenever events are processed, which the walk does between
    // cards. It keeps asking until a chart window exists and is computing, so it may be started
    // before the click.
    auto* timer = new QTimer(this);
    m_watches.push_back(timer);
    connect(timer, &QTimer::timeout, this, [this, timer, action] {
      ChartWindow* window = m_flow->chartWindow();
      if (window && window->computing()) {
        // Stopped before the action, because the action can process events itself and the timer
        // would then run it a second time.
        timer->stop();
        action(*window);
      }
    });
    timer->start(0);
  }

  // The common end of each way out of a chart: no chart window, the main window visible with the
  // focus on the button that was clicked, and satz at -1. Other fields of the card may still hold
  // what was read last, as the cancel test sees in the title.
  void verifyBackInTheMainWindow(ChartKind kind) {
    QVERIFY(m_flow->chartWindow() == nullptr);
    QVERIFY(m_main->isVisible());
    QCOMPARE(m_main->focusWidget(), &m_main->button(commandOf(kind)));
    QCOMPARE(state().card.satz, -1);
  }

  void addKindRows() {
    QTest::addColumn<ChartKind>("kind");
    QTest::newRow("investment") << ChartKind::InvestmentPie;
    QTest::newRow("earnings") << ChartKind::EarningsPie;
    QTest::newRow("dividends") << ChartKind::DividendsPie;
    QTest::newRow("one year") << ChartKind::YearDevelopment;
  }

private slots:
  void init() {
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
    m_path = m_folder->filePath(QStringLiteral("CHART-FOLIO.ZRV"));
    // The test works on a copy in a temporary folder, so the fixture stays unchanged.
    // QFINDTESTDATA gives an empty string when the file is not found.
    const QString fixture = QFINDTESTDATA("../cli/fixtures/chart-folio.ZRV");
    QVERIFY(!fixture.isEmpty());
    QVERIFY(QFile::copy(fixture, m_path));
    m_services = std::make_unique<TestServices>();
    state().EvalUntil = kUntil;
    state().CurrencyUnit = "\xE2\x82\xAC"; // "€"
    m_fileSystem.readsLeft = -1;
    // The default for tests that do not print: an unexpected print job shows up as an error
    // message.
    m_printer = [] { return std::unique_ptr<PrintingSurface>(new NoPrinter); };
    // Otherwise the picture left by the previous row could satisfy the clipboard test.
    QGuiApplication::clipboard()->clear();
  }

  // The order matters. The watches go first because they look at m_flow; a timer already gone
  // leaves a null QPointer, and deleting null does nothing. The main window goes before the
  // services it was built on, and the folder goes last, after the state that worked on the file in
  // it.
  void cleanup() {
    for (const QPointer<QTimer>& watch : m_watches) {
      delete watch.data();
    }
    m_watches.clear();
    m_main.reset();
    m_flow = nullptr;
    // Objects given to deleteLater wait for an event loop; this deletes them now, while the
    // services still exist.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_services.reset();
    m_folder.reset();
  }

  void eachButtonDrawsItsChart_data() {
    QTest::addColumn<ChartKind>("kind");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QDate>("evalFrom");

    // The one-year development leaves the period's start as the main window had it.
    const QDate before(1990, 3, 1);
    QTest::newRow("investment") << ChartKind::InvestmentPie
                                << QStringLiteral("Zarvo-Investment Pie Chart - ")
                                << QDate(100, 1, 1);
    QTest::newRow("earnings") << ChartKind::EarningsPie
                              << QStringLiteral("Zarvo-Earnings Pie Chart - ") << QDate(100, 1, 1);
    QTest::newRow("dividends") << ChartKind::DividendsPie
                               << QStringLiteral("Zarvo-Current Year Dividends - ")
                               << QDate(1995, 1, 1);
    QTest::newRow("one year") << ChartKind::YearDevelopment
                              << QStringLiteral("Zarvo-1 Year Development - ") << before;
  }

  void eachButtonDrawsItsChart() {
    QFETCH(ChartKind, kind);
    QFETCH(QString, title);
    QFETCH(QDate, evalFrom);
    openMainWindow();
    // A start that none of the pies computes: their rows show that it is replaced, the one-year
    // row that it is left alone.
    state().EvalFrom = *Date::fromYmd(1990, 3, 1);

    clickChartButton(kind);

    QVERIFY(m_flow->chartWindow());
    ChartWindow& window = chart();
    QVERIFY(window.isVisible());
    QVERIFY(!m_main->isVisible());
    QVERIFY(m_services->messages.messages.empty());
    QCOMPARE(window.windowTitle(), title + m_path);
    QCOMPARE(state().MainCaption, title.toStdString() + m_path.toStdString());
    QCOMPARE(state().EvalFrom, *Date::fromYmd(evalFrom.year(), evalFrom.month(), evalFrom.day()));

    // The empty drawing stands for a failed reference, so it is ruled out before the comparison.
    const Drawing expected = coreDrawing(kind);
    QVERIFY(!expected.empty());
    QVERIFY(designChild<ChartArea>(window, "pic1").drawing() == expected);

    QVERIFY(!designChild<ProgressBox>(window, "picbar").isVisible());
    QVERIFY(designChild<QPushButton>(window, "cmdDr").isEnabled());
    QVERIFY(designChild<QPushButton>(window, "cmdClc").isEnabled());
    QCOMPARE(designChild<QPushButton>(window, "cmdAbb").text(), QStringLiteral("Close"));
    QVERIFY(designChild<QPushButton>(window, "cmdAbb").isDefault());
    // At 15 twips to the pixel the drawing area is 569 by 281 pixels at (16, 16), in a window of
    // 602 by 370.
    QCOMPARE(designChild<ChartArea>(window, "pic1").geometry(), twipsRect(240, 240, 8535, 4215));
    QCOMPARE(window.size(), twipsSize(9030, 5550));

    QTest::mouseClick(&designChild<QPushButton>(window, "cmdAbb"), Qt::LeftButton);
    verifyBackInTheMainWindow(kind);
  }

  void aDrawnChartIsLeftByCloseEnterEscOrTheDesktop_data() {
    QTest::addColumn<QString>("how");
    for (const char* how : {"Close", "Enter", "Esc", "desktop"}) {
      QTest::newRow(how) << QString::fromLatin1(how);
    }
  }

  void aDrawnChartIsLeftByCloseEnterEscOrTheDesktop() {
    QFETCH(QString, how);
    openMainWindow();
    clickChartButton(ChartKind::EarningsPie);
    ChartWindow& window = chart();
    // Watches from before the action, so that a second signal from the same closing would be
    // counted too.
    QSignalSpy closed(&window, &ChartWindow::closed);

    if (how == QLatin1String("Close")) {
      QTest::mouseClick(&designChild<QPushButton>(window, "cmdAbb"), Qt::LeftButton);
    } else if (how == QLatin1String("Enter")) {
      QTest::keyClick(&window, Qt::Key_Return);
    } else if (how == QLatin1String("Esc")) {
      QTest::keyClick(&window, Qt::Key_Escape);
    } else {
      // The same close event that the desktop's own close button causes.
      window.close();
    }
    QCOMPARE(closed.count(), 1);
    verifyBackInTheMainWindow(ChartKind::EarningsPie);
  }

  void theProgressGrowsWhileTheYearIsSampled() {
    openMainWindow();
    // The window as the user sees it between two cards: the events run there.
    std::vector<Drawing> tables;
    std::vector<double> fractions;
    bool computingLook = true;
    // Unlike whenComputing, this watch fires again and again during the walk. It captures locals
    // by reference and is stopped right after the click, before they are examined.
    QTimer watch;
    connect(&watch, &QTimer::timeout, [&] {
      ChartWindow* window = m_flow->chartWindow();
      if (!window || !window->computing()) {
        return;
      }
      // Gathered into a flag and verified after the walk, since a QVERIFY in the lambda would
      // return from the lambda only.
      computingLook = computingLook && designChild<ProgressBox>(*window, "picbar").isVisible() &&
                      !designChild<QPushButton>(*window, "cmdDr").isEnabled() &&
                      !designChild<QPushButton>(*window, "cmdClc").isEnabled() &&
                      designChild<QPushButton>(*window, "cmdAbb").text() == QLatin1String("Cancel");
      // A drawing is kept only when it differs from the last one, so the list holds the changes
      // and not one entry per timer tick.
      if (tables.empty() || !(tables.back() == designChild<ChartArea>(*window, "pic1").drawing())) {
        tables.push_back(designChild<ChartArea>(*window, "pic1").drawing());
      }
      if (designChild<ProgressBox>(*window, "picbar").bar()) {
        fractions.push_back(designChild<ProgressBox>(*window, "picbar").bar()->fraction);
      }
    });
    watch.start(0);
    clickChartButton(ChartKind::YearDevelopment);
    watch.stop();

    QVERIFY(computingLook);
    // While the one walk runs the table shows its heading, never sums that are not finished;
    // the thirteen rows come when the walk ends.
    PortfolioState reference;
    reference.CurrentFile = m_path.toStdString();
    PosixFileSystem fileSystem;
    QVERIFY(Sub_valdatei(reference, fileSystem, CreateFlag::Open, Access::ReadOnly).ok());
    reference.EvalUntil = kUntil;
    const Font font = chartFont(programFamily().toStdString());
    Result<std::optional<YearDevelopment>> development =
        Sub_yeardev(reference, m_services->regional, {}, font);
    QVERIFY(development.ok() && development.value());
    const std::array<YearSample, kSampleCount>& samples = development.value()->samples;
    // A table made from no samples is the heading alone; one made from all samples is the finished
    // table. Any drawing seen during the walk has to equal one of these two.
    const Drawing heading = tableDrawing(yeardevTable({}, m_services->regional), font);
    const Drawing full = tableDrawing(
        yeardevTable(std::vector<YearSample>(samples.begin(), samples.end()), m_services->regional),
        font);
    QVERIFY(!tables.empty());
    for (const Drawing& table : tables) {
      QVERIFY2(table == heading || table == full,
               "a drawing shown during the walk is neither the heading nor the whole table");
    }
    // Without this check the loop below would pass with nothing seen. Equal neighbours are
    // allowed, as the timer may fire twice at the same progress.
    QVERIFY(!fractions.empty());
    for (std::size_t i = 1; i < fractions.size(); ++i) {
      QVERIFY(fractions[i] >= fractions[i - 1]);
    }
    QVERIFY(fractions.back() <= 1.0);
    QVERIFY(designChild<ChartArea>(chart(), "pic1").drawing() == development.value()->drawing);
  }

  void cancellingStopsTheWalkAtOnce_data() {
    QTest::addColumn<ChartKind>("kind");
    QTest::addColumn<QString>("how");
    QTest::newRow("investment, Cancel") << ChartKind::InvestmentPie << "Cancel";
    QTest::newRow("dividends, Esc") << ChartKind::DividendsPie << "Esc";
    QTest::newRow("earnings, desktop") << ChartKind::EarningsPie << "desktop";
    QTest::newRow("one year, Cancel") << ChartKind::YearDevelopment << "Cancel";
    QTest::newRow("one year, desktop") << ChartKind::YearDevelopment << "desktop";
  }

  void cancellingStopsTheWalkAtOnce() {
    QFETCH(ChartKind, kind);
    QFETCH(QString, how);
    openMainWindow();
    // At the first card's pending events, the user cancels.
    whenComputing([how](ChartWindow& window) {
      if (how == QLatin1String("Cancel")) {
        QTest::mouseClick(&designChild<QPushButton>(window, "cmdAbb"), Qt::LeftButton);
      } else if (how == QLatin1String("Esc")) {
        QTest::keyClick(&window, Qt::Key_Escape);
      } else {
        window.close();
      }
    });
    clickChartButton(kind);

    verifyBackInTheMainWindow(kind);
    // The title of the first card shows that no further card was read after the cancel. Cancelling
    // is no error, so no message is expected either.
    QCOMPARE(state().card.title, kFirstTitle);
    QVERIFY(m_services->messages.messages.empty());
  }

  void printPutsTheWindowOnThePageWithItsTitle() {
    PrintLog log;
    m_printer = [&log] { return std::unique_ptr<PrintingSurface>(new RecordingPrinter(log)); };
    openMainWindow();
    clickChartButton(ChartKind::InvestmentPie);
    ChartWindow& window = chart();
    const QRect geometry = window.geometry();
    // Taken before printing, to compare with the area once the window has been put back.
    const QImage onScreen = designChild<ChartArea>(window, "pic1").picture();

    QTest::mouseClick(&designChild<QPushButton>(window, "cmdDr"), Qt::LeftButton);

    QVERIFY(m_services->messages.messages.empty());
    QCOMPARE(log.begun, 1);
    QCOMPARE(log.ended, 1);
    // The window reaches the printer as one picture, not as separate lines and texts.
    QCOMPARE(log.drawn.size(), std::size_t{1});
    const auto* bitmap = std::get_if<Bitmap>(&log.drawn.front());
    QVERIFY(bitmap);
    // The window took the page's width: 11906 twips are 794 pixels.
    QCOMPARE(bitmap->topLeft, (Point{0, 0}));
    // 794 pixels of 15 twips make 11910, slightly more than the page's 11906, because the width
    // was rounded to whole pixels.
    QCOMPARE(bitmap->width, pixelsToTwips(794));
    QCOMPARE(bitmap->height, pixelsToTwips(twipsToPixels(5550)));
    const QImage page = imageOf(*bitmap);
    // The bitmap may hold several of its pixels for one of the window: 1588 across would give a
    // scale of 2.
    const int scale = bitmap->pixelWidth / 794;
    QVERIFY(scale >= 1);
    // Converts twips to window pixels first and multiplies by the scale afterwards, so that
    // positions round as they do in the window's layout.
    const auto at = [scale](double left, double top, double width, double height) {
      const QRect rect = twipsRect(left, top, width, height);
      return QRect(rect.topLeft() * scale, rect.size() * scale);
    };
    // The drawing area centred on the page at 1240, below the title box at 1000.
    const double left = 11906.0 / 2 - 8535.0 / 2;
    QVERIFY(holdsInk(page, at(left, 1000, 8535, 15)));              // the box's top edge
    QVERIFY(holdsInk(page, at(left + 2000, 1030, 4535, 195)));      // the title in it
    // The strip from 1260 to 1380 lies below the area's top at 1240 and above the date, which
    // starts at 1390.
    QVERIFY(allWhite(page, at(left, 1260, 8535, 120)));             // the area's empty top
    QVERIFY(holdsInk(page, at(left + 100, 1240 + 150, 1500, 240))); // the date at (100, 150)
    // Buttons, frame and grey background are gone; the left margin is white paper.
    QVERIFY(allWhite(page, at(0, 0, left - 30, 5550)));
    // From 240, where the area sits on the screen, down to 940, above the title box at 1000:
    // nothing may remain at the old place.
    QVERIFY(allWhite(page, at(left, 240, 8535, 700)));

    // And the window is back as it was.
    QCOMPARE(window.geometry().size(), geometry.size());
    QCOMPARE(designChild<ChartArea>(window, "pic1").geometry(), twipsRect(240, 240, 8535, 4215));
    QVERIFY(designChild<ChartArea>(window, "pic1").picture() == onScreen);
    for (const char* name : {"cmdDr", "cmdClc", "cmdAbb"}) {
      QVERIFY2(designChild<QPushButton>(window, name).isVisible(), name);
    }
    for (const char* name : {"Figur1", "Linie1", "Linie2"}) {
      QVERIFY2(window.findChild<QWidget*>(QString::fromLatin1(name))->isVisible(), name);
    }
    // These two belong to the printed page and must be hidden again on the screen.
    QVERIFY(!window.findChild<QWidget*>(QStringLiteral("shptit"))->isVisible());
    QVERIFY(!window.findChild<QWidget*>(QStringLiteral("lbltit"))->isVisible());
    QCOMPARE(window.palette().color(QPalette::Window), QColor(192, 192, 192));
    QCOMPARE(window.focusWidget(), &designChild<QPushButton>(window, "cmdAbb"));
  }

  void printWritesThePdf() {
    const QString pdfPath = m_folder->filePath(QStringLiteral("chart.pdf"));
    m_printer = [pdfPath] {
      return std::unique_ptr<PrintingSurface>(QtPrintingSurface::forPdfFile(pdfPath.toStdString()));
    };
    openMainWindow();
    clickChartButton(ChartKind::YearDevelopment);
    QTest::mouseClick(&designChild<QPushButton>(chart(), "cmdDr"), Qt::LeftButton);
    QVERIFY(m_services->messages.messages.empty());
    // Shows that a document with some content was written, not what it looks like.
    QVERIFY(QFileInfo(pdfPath).size() > 1000);
    // With the variable set, the PDF is kept at that path for looking at. The old file is removed
    // first because QFile::copy does not overwrite.
    if (const QByteArray keep = qgetenv("ZARVO_KEEP_CHART_PDF"); !keep.isEmpty()) {
      QFile::remove(QString::fromLocal8Bit(keep));
      QVERIFY(QFile::copy(pdfPath, QString::fromLocal8Bit(keep)));
    }
  }

  void aPrinterFailureIsReportedAndTheWindowRestored() {
    m_printer = [] { return std::unique_ptr<PrintingSurface>(new NoPrinter); };
    openMainWindow();
    clickChartButton(ChartKind::DividendsPie);
    ChartWindow& window = chart();
    const QRect geometry = window.geometry();

    QTest::mouseClick(&designChild<QPushButton>(window, "cmdDr"), Qt::LeftButton);

    const auto& messages = m_services->messages.messages;
    QCOMPARE(messages.size(), std::size_t{1});
    QCOMPARE(messages[0].kind, MessageKind::ErrorReport);
    // Built from the place of the failure, the printer's error number and the text that NoPrinter
    // returned.
    QCOMPARE(messages[0].text,
             QStringLiteral("frmGraph!cmdDr:  Error 482,  'No default printer is installed'"));
    QVERIFY(window.isVisible());
    QCOMPARE(window.geometry().size(), geometry.size());
    QVERIFY(designChild<QPushButton>(window, "cmdAbb").isVisible());
    QCOMPARE(window.focusWidget(), &designChild<QPushButton>(window, "cmdAbb"));
    QCOMPARE(window.palette().color(QPalette::Window), QColor(192, 192, 192));
  }

  void clipboardCopyHoldsTheDrawingArea_data() { addKindRows(); }

  void clipboardCopyHoldsTheDrawingArea() {
    QFETCH(ChartKind, kind);
    openMainWindow();
    clickChartButton(kind);
    ChartWindow& window = chart();

    QTest::mouseClick(&designChild<QPushButton>(window, "cmdClc"), Qt::LeftButton);

    const QImage pasted = QGuiApplication::clipboard()->image();
    QVERIFY(!pasted.isNull());
    QCOMPARE(pasted.size(), twipsSize(8535, 4215));
    // The clipboard may hand the picture back in another pixel format, so both sides are brought
    // to RGB32, which also leaves alpha out of the comparison.
    QCOMPARE(
        pasted.convertToFormat(QImage::Format_RGB32),
        designChild<ChartArea>(window, "pic1").picture().convertToFormat(QImage::Format_RGB32));
    QCOMPARE(window.focusWidget(), &designChild<QPushButton>(window, "cmdAbb"));
    if (const QByteArray keep = qgetenv("ZARVO_KEEP_CHART_CLIPBOARD"); !keep.isEmpty()) {
      // The variable is a prefix to which the row's name is added, so each kind gets its own file,
      // for example one ending in "one year.png".
      QVERIFY(pasted.save(QString::fromLocal8Bit(keep) +
                          QString::fromLatin1(QTest::currentDataTag()) + QStringLiteral(".png")));
    }
  }

  void aFailedReadIsReportedAndClosesTheWindow_data() {
    QTest::addColumn<ChartKind>("kind");
    QTest::addColumn<QString>("report");
    QTest::newRow("pie") << ChartKind::InvestmentPie
                         << QStringLiteral("Sub_topten:  Error 5,  'Input/output error'");
    QTest::newRow("one year") << ChartKind::YearDevelopment
                              << QStringLiteral("Sub_yeardev:  Error 5,  'Input/output error'");
  }

  void aFailedReadIsReportedAndClosesTheWindow() {
    QFETCH(ChartKind, kind);
    QFETCH(QString, report);
    openMainWindow();
    // A few cards are read, then the file goes away.
    m_fileSystem.readsLeft = 20;
    bool walked = false;
    // Becomes null when the window is deleted, which a plain pointer would not show.
    QPointer<ChartWindow> seen;
    whenComputing([&walked, &seen](ChartWindow& window) {
      walked = true;
      seen = &window;
    });

    clickChartButton(kind);

    // Proves that the failure came in the middle of the walk, with the chart window already
    // computing.
    QVERIFY2(walked, "the walk failed before its first card");
    // At this point the window may be deleted or only hidden and waiting for its deletion; both
    // are accepted.
    QVERIFY(!seen || !seen->isVisible());
    const auto& messages = m_services->messages.messages;
    QCOMPARE(messages.size(), std::size_t{1});
    QCOMPARE(messages[0].kind, MessageKind::ErrorReport);
    QCOMPARE(messages[0].text, report);
    verifyBackInTheMainWindow(kind);
    // Carries out the waiting deletion, so that the last check can tell a deleted window from a
    // hidden one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!seen);
  }
};

// Supplies the main function with a QApplication, which the widgets need. The moc file is included
// below because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(ChartWindowTest)
#include "chart_window_test.moc"
