// The help window's pages: switching, reading without changing, closing; and the page texts'
// shape (CR LF lines, the headings' indentation, the closing disclaimer).
#include "ui_test_support.h"

#include "ui/help_texts.h"
#include "ui/help_window.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>

#include <cmath>

using namespace zarvo;
using namespace zarvo::ui;
using testing::designChild;

namespace {

// Each page's button names the other page, so this is what stands on the Introduction.
const QString kToCommands = QStringLiteral("SEE ALSO:  Commands and Menus ...");
const QString kToIntroduction = QStringLiteral("SEE ALSO:  Introduction ...");

// The page's text, found by its design name.
HelpPageView& pageOf(const HelpWindow& window) {
  return designChild<HelpPageView>(window, "txtH");
}

// Every line ends in CR LF, so the split gives one empty piece at the end; the last real line is
// at size() - 2.
QStringList linesOf(HelpPage page) {
  const QString text = QString::fromStdString(helpPageText(page));
  QStringList lines = text.split(QStringLiteral("\r\n"));
  return lines;
}

} // namespace

// PortfolioState::inputResult carries the request: set before the window is built, it picks the
// page, it follows each switch, and closing empties it. Each test declares the state ahead of the
// window, so the state outlives the window made from it.
class HelpWindowTest : public QObject {
  Q_OBJECT

private slots:
  void opensOnTheRequestedPage_data() {
    QTest::addColumn<QString>("request");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("heading");

    QTest::newRow("1") << "1" << kToCommands
                       << "                    HELP for  Zarvo for Linux  -  INTRODUCTION";
    QTest::newRow("2") << "2" << kToIntroduction
                       << "          HELP for  Zarvo for Linux  -  COMMANDS AND MENUS";
    // A request for neither page still opens the window, with no button text and no heading.
    QTest::newRow("no page") << "3"
                             << ""
                             << "";
  }

  void opensOnTheRequestedPage() {
    QFETCH(QString, request);
    QFETCH(QString, button);
    QFETCH(QString, heading);

    PortfolioState state;
    state.MainCaption = "Zarvo-Card - X";
    state.inputResult = request.toStdString();
    HelpWindow window(state, nullptr);
    window.show();
    QCOMPARE(window.windowTitle(), QStringLiteral("Zarvo-Help"));
    QCOMPARE(designChild<QPushButton>(window, "cmdS").text(), button);
    QCOMPARE(pageOf(window).document()->firstBlock().text(), heading);
    // The page starts at its top and has the focus, so keys reach it at once.
    QCOMPARE(pageOf(window).textCursor().position(), 0);
    QCOMPARE(window.focusWidget(), &pageOf(window));
    QCOMPARE(state.MainCaption, std::string("Zarvo-Card - X"));
  }

  void seeAlsoSwitchesPagesBackAndForth() {
    PortfolioState state;
    state.inputResult = "1";
    HelpWindow window(state, nullptr);
    window.show();
    const QString introduction = pageOf(window).toPlainText();

    QTest::mouseClick(&designChild<QPushButton>(window, "cmdS"), Qt::LeftButton);
    QCOMPARE(state.inputResult, std::string("2"));
    QCOMPARE(designChild<QPushButton>(window, "cmdS").text(), kToIntroduction);
    // toPlainText() separates lines with LF alone, so the menu lines below are searched for with a
    // plain LF although helpPageText() uses CR LF.
    QVERIFY(pageOf(window).toPlainText().contains(QStringLiteral("COMMANDS AND MENUS")));
    // The main window's menus, the Returns menu with its item as the menu names it.
    QVERIFY(pageOf(window).toPlainText().contains(
        QStringLiteral("RETURNS MENU:\n     * <Rates of Return ... >")));

    QTest::mouseClick(&designChild<QPushButton>(window, "cmdS"), Qt::LeftButton);
    QCOMPARE(state.inputResult, std::string("1"));
    QCOMPARE(designChild<QPushButton>(window, "cmdS").text(), kToCommands);
    QCOMPARE(pageOf(window).toPlainText(), introduction);
  }

  void typingChangesNothingAndLeftRightDoNotMove() {
    PortfolioState state;
    state.inputResult = "2";
    HelpWindow window(state, nullptr);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QPlainTextEdit& view = pageOf(window);
    const QString before = view.toPlainText();

    QTest::keyClick(&view, Qt::Key_Down);
    QTest::keyClick(&view, Qt::Key_Down);
    const int position = view.textCursor().position();
    // Away from the start, Backspace and Left would have something to delete and somewhere to go;
    // at 0 the checks below would prove little.
    QVERIFY(position > 0);
    QTest::keyClicks(&view, QStringLiteral("typed"));
    for (Qt::Key key : {Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_Left, Qt::Key_Right}) {
      QTest::keyClick(&view, key);
    }
    // Pasting does not go through typed characters, so it is tried separately.
    QTest::keyClick(&view, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(view.toPlainText(), before);
    QCOMPARE(view.textCursor().position(), position);
    // Keys the page does not take must not close the window either.
    QVERIFY(window.isVisible());
  }

  void closingEmptiesTheAnswer_data() {
    QTest::addColumn<bool>("byEsc");
    QTest::newRow("Close") << false;
    QTest::newRow("Esc") << true;
  }

  void closingEmptiesTheAnswer() {
    QFETCH(bool, byEsc);
    PortfolioState state;
    state.inputResult = "1";
    HelpWindow window(state, nullptr);
    window.show();
    if (byEsc) {
      // Sent to the page, which holds the focus, so Esc has to work from there and not only on the
      // window itself.
      QTest::keyClick(&pageOf(window), Qt::Key_Escape);
    } else {
      QTest::mouseClick(&designChild<QPushButton>(window, "cmdOK"), Qt::LeftButton);
    }
    QVERIFY(!window.isVisible());
    QCOMPARE(state.inputResult, std::string());
  }

  void pagesAreLinesEndedByCarriageReturnAndLineFeed() {
    for (HelpPage page : {HelpPage::Introduction, HelpPage::CommandsAndMenus}) {
      const QString text = QString::fromStdString(helpPageText(page));
      QVERIFY(text.endsWith(QStringLiteral("\r\n")));
      // If LF, CR and the CR LF pair occur equally often, no CR or LF stands alone.
      QCOMPARE(text.count(QLatin1Char('\n')), text.count(QStringLiteral("\r\n")));
      QCOMPARE(text.count(QLatin1Char('\r')), text.count(QStringLiteral("\r\n")));
    }
  }

  void introductionEndsWithTheDisclaimerInCapitals() {
    QStringList lines = linesOf(HelpPage::Introduction);
    // Each takeLast() shortens the list: first the empty piece goes, then the disclaimer, one long
    // line, and what remains ends in the last entry and its two blank lines.
    QCOMPARE(lines.takeLast(), QString()); // after the last CR LF
    const QString disclaimer = lines.takeLast();
    // Turning it to capitals changes nothing, which proves it has no small letters.
    QCOMPARE(disclaimer, disclaimer.toUpper());
    QVERIFY(disclaimer.contains(QStringLiteral("WARRANTY")));
    QVERIFY(disclaimer.contains(QStringLiteral("DAMAGES")));
    // Two blank lines stand between the last list entry and the disclaimer.
    QCOMPARE(lines.mid(lines.size() - 3),
             QStringList({QStringLiteral("        prices published in today's newspaper)"),
                          QString(), QString()}));
  }

  // The heading and its rule of "=" stand on one line each, inside the page beside the scroll
  // bar: a rule wider than the page would run on under the scroll bar, being one word.
  void headingsAndRulesFitThePage() {
    for (const char* request : {"1", "2"}) {
      PortfolioState state;
      state.inputResult = request;
      HelpWindow window(state, nullptr);
      window.show();
      // The viewport has its real width only once the window is laid out and shown.
      QVERIFY(QTest::qWaitForWindowExposed(&window));
      QPlainTextEdit& view = pageOf(window);
      // The viewport already leaves out the scroll bar. The document margin is taken off on both
      // sides and rounded up, so that the room is never overstated.
      const int room = view.viewport()->width() -
                       2 * static_cast<int>(std::ceil(view.document()->documentMargin()));
      for (int line = 0; line < 2; ++line) {
        const QString text = view.document()->findBlockByNumber(line).text();
        QVERIFY2(view.fontMetrics().horizontalAdvance(text) <= room, qPrintable(text));
      }
    }
  }

  void pagesKeepTheirIndentedHeadings() {
    const QStringList introduction = linesOf(HelpPage::Introduction);
    // 20 blanks and 40 signs, so the rule starts under the heading's text, which is indented by
    // the same 20; the commands page has 10 and 49.
    QCOMPARE(introduction.at(1), QString(20, QLatin1Char(' ')) + QString(40, QLatin1Char('=')));
    const QStringList commands = linesOf(HelpPage::CommandsAndMenus);
    QCOMPARE(commands.at(1), QString(10, QLatin1Char(' ')) + QString(49, QLatin1Char('=')));
    QVERIFY(commands.contains(QStringLiteral("CLIPBOARD MENU:")));
    QCOMPARE(commands.at(commands.size() - 2),
             QStringLiteral("With this menu, card data may be copied and pasted."));
  }
};

QTEST_MAIN(HelpWindowTest)
#include "help_window_test.moc"
