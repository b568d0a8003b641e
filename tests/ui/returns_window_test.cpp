// The rates of return window, opened from the main window's Returns menu by its keys: the held
// card's price asked for as the total value asks for it, the rates of a sold card, of the held
// card at the typed price and of the portfolio in the table, the clipboard text, the printout,
// and leaving at the question.
#include "ui_test_support.h"

#include "card/card_fixtures.h"
#include "card/card_totals.h"
#include "core/drawing.h"
#include "core/printing_surface.h"
#include "platform/qt_printing_surface.h"
#include "ui/evaluation_flow.h"
#include "ui/main_window.h"
#include "ui/returns_window.h"

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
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
  Status newPage() override { return m_pdf->newPage(); }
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
    state().EvalUntil = *Date::fromYmd(2000, 1, 1);

    m_main = std::make_unique<MainWindow>(m_services->services());
    m_flow = &installEvaluationFlow(*m_main, m_services->services());
    m_main->show();
    QVERIFY(QTest::qWaitForWindowActive(m_main.get()));
  }

  // Alt+R opens the Returns menu, R its one item.
  void openByKeys() {
    QTest::keyClick(m_main.get(), Qt::Key_R, Qt::AltModifier);
    QTRY_VERIFY(qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QCOMPARE(menu->objectName(), QStringLiteral("mnuRt"));
    QTest::keyClick(menu, Qt::Key_R);
    QTRY_VERIFY(m_flow->returnsWindow() != nullptr);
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
    const std::string pdf = (m_folder->path() + QStringLiteral("/returns.pdf")).toStdString();
    auto printedTexts = std::make_shared<std::vector<std::string>>();
    m_services->printer = [pdf, printedTexts] {
      return std::make_unique<RecordingPdf>(pdf, printedTexts);
    };
    openByKeys();
    ReturnsWindow* window = m_flow->returnsWindow();
    QVERIFY(window);
    QSignalSpy finished(window, &ReturnsWindow::finished);
    QVERIFY(!m_main->isVisible());
    const std::string caption = "Zarvo-Rates of Return - " + state().CurrentFile;
    QCOMPARE(window->windowTitle(), QString::fromStdString(caption));

    // Only the held card is asked for, with the total value's question and proposal.
    QLineEdit& price = window->priceBox();
    QLineEdit& rate = window->rateBox();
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
    QCOMPARE(text("lblC1"), QStringLiteral("1"));
    QCOMPARE(text("lblS1"), QStringLiteral("Alpha Steel"));
    QCOMPARE(text("lblR1"), QStringLiteral("10,00 %"));
    QCOMPARE(text("lblS2"), QStringLiteral("Beta & Co"));
    QCOMPARE(text("lblR2"), QStringLiteral("20,00 %"));
    QCOMPARE(text("lblC3"), QString());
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
    QVERIFY(QFileInfo(QString::fromStdString(pdf)).size() > 0);
    const auto printed = [&](const std::string& wanted) {
      return std::find(printedTexts->begin(), printedTexts->end(), wanted) != printedTexts->end();
    };
    QVERIFY(printed(caption));
    QVERIFY(printed("Beta & Co"));
    QVERIFY(printed("20,00 %"));
    QVERIFY(printed("12,62 %"));

    // Close: the main window comes back.
    QTest::keyClick(window, Qt::Key_Escape);
    QTRY_VERIFY(m_main->isVisible());
    QTRY_VERIFY(m_flow->returnsWindow() == nullptr);
  }
};

QTEST_MAIN(ReturnsWindowTest)
#include "returns_window_test.moc"
