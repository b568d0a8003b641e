// The rates of return window, opened from the main window's Returns menu by its keys after its
// explanation: the held card's price asked for as the total value asks for it, the rates of a
// sold card, of the held card at the typed price and of the portfolio in the table, the
// clipboard text, the printout, a table longer than the list and than a page, and leaving at
// the explanation.
#include "ui_test_support.h"

#include "card/card_fixtures.h"
#include "card/card_totals.h"
#include "core/drawing.h"
#include "core/printing_surface.h"
#include "platform/qt_printing_surface.h"
#include "ui/evaluation_flow.h"
#include "ui/explanation_dialog.h"
#include "ui/main_window.h"
#include "ui/returns_window.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace zarvo;
using namespace zarvo::ui;
using namespace zarvo::ui::testing;
using fixture::makeCard;
using fixture::purchase;
using fixture::sale;

namespace {

// A PDF printout that also keeps the texts drawn on it.
class RecordingPdf final : public PrintingSurface {
public:
  RecordingPdf(const std::string& path, std::shared_ptr<std::vector<std::string>> texts)
      : m_pdf(QtPrintingSurface::forPdfFile(path)), m_texts(std::move(texts)) {}
  Status begin() override { return m_pdf->begin(); }
  Status end() override { return m_pdf->end(); }
  Status newPage() override {
    m_texts->push_back(kNewPage);
    return m_pdf->newPage();
  }
  static constexpr const char* kNewPage = "<new page>";
  Extent pageSize() const override { return m_pdf->pageSize(); }
  std::vector<std::string> fontFamilies() const override { return m_pdf->fontFamilies(); }
  Extent measureText(std::string_view text, const Font& font) const override {
    return m_pdf->measureText(text, font);
  }
  Status drawPrimitive(const Primitive& primitive) override {
    if (const auto* text = std::get_if<Text>(&primitive)) {
      m_texts->push_back(text->text);
    }
    return m_pdf->drawPrimitive(primitive);
  }

private:
  std::unique_ptr<QtPrintingSurface> m_pdf;
  std::shared_ptr<std::vector<std::string>> m_texts;
};

} // namespace

class ReturnsWindowTest : public QObject {
  Q_OBJECT

private:
  std::unique_ptr<QTemporaryDir> m_folder;
  std::unique_ptr<TestServices> m_services;
  std::unique_ptr<MainWindow> m_main;
  EvaluationFlow* m_flow = nullptr;

  PortfolioState& state() { return m_services->state; }

  // Card 1 bought for 1000 on 1 January 1998 and sold for 1100 a year later: 10 %. Card 2,
  // 4 shares bought for 400 on 1 January 1999 and held on 1 January 2000: 20 % at a price of
  // 120. The portfolio: -1000, +700 and +480 a year apart each, 12.62 %.
  void openMainWindow() {
    m_services->createPortfolioFile(m_folder->path());
    m_services->saveNewCard(
        "Alpha Steel", makeCard({purchase(10, -1000.0, 1998, 1, 1), sale(10, 1100.0, 1999, 1, 1)}));
    m_services->saveNewCard("Beta & Co", makeCard({purchase(4, -400.0, 1999, 1, 1)}));
    showMainWindow();
  }

  void showMainWindow() {
    state().EvalUntil = *Date::fromYmd(2000, 1, 1);
    m_main = std::make_unique<MainWindow>(m_services->services());
    m_flow = &installEvaluationFlow(*m_main, m_services->services());
    m_main->show();
    QVERIFY(QTest::qWaitForWindowActive(m_main.get()));
  }

  // The printer the next window takes when it is made: a PDF file in the folder, whose texts
  // come back.
  std::shared_ptr<std::vector<std::string>> printToPdf(const QString& name) {
    const std::string pdf = (m_folder->path() + QLatin1Char('/') + name).toStdString();
    auto texts = std::make_shared<std::vector<std::string>>();
    m_services->printer = [pdf, texts] { return std::make_unique<RecordingPdf>(pdf, texts); };
    return texts;
  }

  // Alt+R opens the Returns menu, R its one item; the explanation comes first, answered by the
  // key given.
  void openByKeys(Qt::Key explanationKey = Qt::Key_Return) {
    QString explanationCaption;
    whenModalOpens([&explanationCaption, explanationKey](QWidget* modal) {
      QVERIFY(qobject_cast<ExplanationDialog*>(modal));
      explanationCaption = modal->windowTitle();
      QTest::keyClick(modal, explanationKey);
    });
    QTest::keyClick(m_main.get(), Qt::Key_R, Qt::AltModifier);
    QTRY_VERIFY(qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QCOMPARE(menu->objectName(), QStringLiteral("mnuRt"));
    QTest::keyClick(menu, Qt::Key_R);
    QTRY_COMPARE(explanationCaption, QStringLiteral("Zarvo-Rates of Return"));
    if (explanationKey == Qt::Key_Return) {
      QTRY_VERIFY(m_flow->returnsWindow() != nullptr);
    }
  }

  QString cell(int row, int column) {
    const QAbstractItemModel& rows = *m_flow->returnsWindow()->table().model();
    return rows.index(row, column).data().toString();
  }

  QString text(const char* label) {
    return designChild<QLabel>(*m_flow->returnsWindow(), label).text();
  }

private slots:
  void init() {
    m_folder = std::make_unique<QTemporaryDir>();
    m_services = std::make_unique<TestServices>();
    state().CurrencyUnit = "\xE2\x82\xAC"; // "€"
  }

  void cleanup() {
    m_main.reset();
    m_services.reset();
    m_folder.reset();
  }

  void theMenuItemNeedsAnOpenFile() {
    m_main = std::make_unique<MainWindow>(m_services->services());
    m_flow = &installEvaluationFlow(*m_main, m_services->services());
    QVERIFY(!m_main->ratesOfReturnAction().isEnabled());
    QCOMPARE(m_main->ratesOfReturnAction().text(), QStringLiteral("&Rates of Return ..."));
  }

  void heldCardIsAskedForThenTheRatesAreShownCopiedAndPrinted() {
    openMainWindow();
    const auto printedTexts = printToPdf(QStringLiteral("returns.pdf"));
    openByKeys();
    ReturnsWindow* window = m_flow->returnsWindow();
    QVERIFY(window);
    QSignalSpy finished(window, &ReturnsWindow::finished);
    QVERIFY(!m_main->isVisible());
    const std::string caption = "Zarvo-Rates of Return - " + state().CurrentFile;
    QCOMPARE(window->windowTitle(), QString::fromStdString(caption));

    // Only the held card is asked for, with the total value's question and proposal.
    QLineEdit& price = designChild<QLineEdit>(*window, "txt1");
    QLineEdit& rate = designChild<QLineEdit>(*window, "txt2");
    QVERIFY(QTest::qWaitForWindowActive(window));
    QTRY_VERIFY(price.hasFocus());
    QCOMPARE(text("lbl10"), QStringLiteral("Selling price:   "));
    QCOMPARE(price.text(), QStringLiteral("100,00"));
    QVERIFY(text("lblA").startsWith(QStringLiteral("2   Beta & Co")));
    QTest::keyClicks(&price, QStringLiteral("120"));
    QTest::keyClick(&price, Qt::Key_Return);
    QVERIFY(rate.hasFocus());
    QCOMPARE(rate.text(), QStringLiteral("1"));
    QTest::keyClick(&rate, Qt::Key_Return);

    QTRY_COMPARE(finished.count(), 1);
    QVERIFY(window->done());
    QCOMPARE(window->table().model()->rowCount(), 2);
    QCOMPARE(cell(0, kReturnsCardColumn), QStringLiteral("1"));
    QCOMPARE(cell(0, kReturnsStockColumn), QStringLiteral("Alpha Steel"));
    QCOMPARE(cell(0, kReturnsRateColumn), QStringLiteral("10,00 %"));
    QCOMPARE(cell(1, kReturnsCardColumn), QStringLiteral("2"));
    QCOMPARE(cell(1, kReturnsStockColumn), QStringLiteral("Beta & Co"));
    QCOMPARE(cell(1, kReturnsRateColumn), QStringLiteral("20,00 %"));
    QCOMPARE(text("lblPR"), QStringLiteral("12,62 %"));
    QPushButton& close = designChild<QPushButton>(*window, "cmdAbb");
    QCOMPARE(close.text(), QStringLiteral("Close"));
    QTRY_VERIFY(close.hasFocus());
    QVERIFY(window->isVisible());

    // Copy: the table as zrvtool returns prints it.
    QApplication::clipboard()->clear();
    QPushButton& copy = designChild<QPushButton>(*window, "cmdClc");
    QVERIFY(copy.isEnabled());
    QWidget* const focused = nullptr; // the keys go to the focused control
    QTest::keyClick(focused, Qt::Key_Backtab, Qt::ShiftModifier);
    QVERIFY(copy.hasFocus());
    QTest::keyClick(focused, Qt::Key_Space);
    const QString expected = QString::fromStdString(
        caption + "\n" + "Money-weighted rate of return per year as of 01.01.2000:\n" + "\n" +
        "Card- no.  Stock                                   Rate\n" +
        "        1  Alpha Steel                          10,00 %\n" +
        "        2  Beta & Co                            20,00 %\n" + "\n" +
        "Portfolio                                       12,62 %\n");
    QCOMPARE(QApplication::clipboard()->text(), expected);

    // Print: the window on paper, the rates among its texts.
    QTest::keyClick(focused, Qt::Key_Backtab, Qt::ShiftModifier);
    QVERIFY(designChild<QPushButton>(*window, "cmdDr").hasFocus());
    QTest::keyClick(focused, Qt::Key_Space);
    QVERIFY(QFileInfo(m_folder->path() + QStringLiteral("/returns.pdf")).size() > 0);
    const auto printed = [&](const std::string& wanted) {
      return std::find(printedTexts->begin(), printedTexts->end(), wanted) != printedTexts->end();
    };
    QVERIFY(printed(caption));
    QVERIFY(printed("Beta & Co"));
    QVERIFY(printed("20,00 %"));
    QVERIFY(printed("12,62 %"));
    QVERIFY(!printed(RecordingPdf::kNewPage));

    // Close: the main window comes back.
    QTest::keyClick(window, Qt::Key_Escape);
    QTRY_VERIFY(m_main->isVisible());
    QTRY_VERIFY(m_flow->returnsWindow() == nullptr);
  }

  void escapeInTheExplanationStartsNothing() {
    openMainWindow();
    openByKeys(Qt::Key_Escape);
    QTRY_VERIFY(m_main->isActiveWindow());
    QVERIFY(m_flow->returnsWindow() == nullptr);
    QVERIFY(m_main->isVisible());
  }

  // 120 sold cards, card k a year from purchase to sale at k %: every one in the
  // list, which scrolls to the last, and on paper over as many pages as they need, each row
  // once and the portfolio's rate once, on the last page.
  void aLongTableScrollsAndTakesSeveralPages() {
    m_services->createPortfolioFile(m_folder->path());
    constexpr int kCards = 120;
    for (int k = 1; k <= kCards; ++k) {
      m_services->saveNewCard(
          "Stock " + std::to_string(k),
          makeCard({purchase(10, -1000.0, 1998, 1, 1), sale(10, 1000.0 + 10.0 * k, 1999, 1, 1)}));
    }
    showMainWindow();
    const auto printedTexts = printToPdf(QStringLiteral("long.pdf"));
    openByKeys();
    ReturnsWindow* window = m_flow->returnsWindow();
    QTRY_VERIFY(window->done());

    QTableView& table = window->table();
    QCOMPARE(table.model()->rowCount(), kCards);
    QCOMPARE(cell(kCards - 1, kReturnsStockColumn), QStringLiteral("Stock 120"));
    QCOMPARE(cell(kCards - 1, kReturnsRateColumn), QStringLiteral("120,00 %"));
    QVERIFY(table.verticalScrollBar()->isVisible());
    table.setFocus(Qt::OtherFocusReason);
    QTest::keyClick(&table, Qt::Key_End, Qt::ControlModifier);
    QTRY_VERIFY(table.verticalScrollBar()->value() == table.verticalScrollBar()->maximum());
    QVERIFY(table.visualRect(table.model()->index(kCards - 1, kReturnsCardColumn))
                .intersects(table.viewport()->rect()));

    window->print();
    const std::string probe = (m_folder->path() + QStringLiteral("/probe.pdf")).toStdString();
    const std::size_t rows =
        window->printRowsPerPage(QtPrintingSurface::forPdfFile(probe)->pageSize().height);
    QVERIFY(rows > kReturnsShownRows);
    QVERIFY(rows < std::size_t(kCards));
    const auto count = [&](const std::string& wanted) {
      return std::count(printedTexts->begin(), printedTexts->end(), wanted);
    };
    const std::size_t pages = (kCards + rows - 1) / rows;
    QCOMPARE(std::size_t(count(RecordingPdf::kNewPage)), pages - 1);
    QCOMPARE(std::size_t(count("Zarvo-Rates of Return - " + state().CurrentFile)), pages);
    for (int k = 1; k <= kCards; ++k) {
      QCOMPARE(count("Stock " + std::to_string(k)), 1);
    }
    QCOMPARE(count("Portfolio"), 1);
    // The portfolio's line comes after the last page's break.
    const auto lastBreak = std::find(printedTexts->rbegin(), printedTexts->rend(),
                                     std::string(RecordingPdf::kNewPage));
    QVERIFY(std::find(printedTexts->rbegin(), lastBreak, std::string("Portfolio")) != lastBreak);
  }
};

QTEST_MAIN(ReturnsWindowTest)
#include "returns_window_test.moc"
