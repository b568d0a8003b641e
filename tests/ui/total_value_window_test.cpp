// The total value window on real files, driven by typing: the held stocks asked for one by
// one with their proposals, the answers read as numbers, the running and the grand total, the
// beep and the pause that swallows keys, "Done" then "Close", a file without held stocks, and
// leaving the window at either question.
#include "ui_test_support.h"

#include "card/card_fixtures.h"
#include "card/card_totals.h"
#include "core/faulty_file_system.h"
#include "core/value_format.h"
#include "evaluation/total_value.h"
#include "ui/progress_bar.h"
#include "ui/total_value_window.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

using namespace zarvo;
using namespace zarvo::ui;
using namespace zarvo::ui::testing;
using fixture::carryOver;
using fixture::dividend;
using fixture::makeCard;
using fixture::purchase;
using fixture::sale;

namespace {

// Handed to the window as the length of its ending pause. Waits for the finished signal allow up
// to 2000 ms, ten times this, so a slow machine does not fail them.
constexpr std::chrono::milliseconds kShortPause{200};

enum class Leaving { CancelButton, Escape, DesktopClose };
enum class Question { Price, Rate };

// The stock name as the labels show it: filled with blanks to 26 characters, so "Alpha Steel" (11)
// gets 15 of them. A longer text would be cut to 26.
std::string padded(std::string text) {
  text.resize(26, ' ');
  return text;
}

} // namespace

// QTest keeps data columns as meta types, so both enums are declared for addColumn and QFETCH. The
// macro has to stand at global scope, which is why the unnamed namespace is closed first.
Q_DECLARE_METATYPE(Leaving)
Q_DECLARE_METATYPE(Question)

class TotalValueWindowTest : public QObject {
  Q_OBJECT

private:
  // Declared in the order they depend on each other: the services work on a file in the folder,
  // and the window works on the services. Destruction runs the other way round, as cleanup does
  // explicitly.
  std::unique_ptr<QTemporaryDir> m_folder;
  std::unique_ptr<TestServices> m_services;
  std::unique_ptr<TotalValueWindow> m_window;

  PortfolioState& state() { return m_services->state; }

  // At the end of 1999: card 1 held (10 shares at an effective 97.55), card 2 sold, card 3
  // deleted, card 4 oversold (-3 shares at 15.33), card 5 held (4 shares at 17.50).
  void createPortfolio() {
    m_services->createPortfolioFile(m_folder->path());
    // The dividend lowers the cost: 1000.50 paid less 25.00 received leaves 975.50, and over 10
    // shares that is 97.55.
    m_services->saveNewCard("Alpha Steel", makeCard({purchase(10, -1000.5, 1995, 3, 15),
                                                     dividend(10, 25.0, 1995, 6, 1)}));
    m_services->saveNewCard(
        "Beta & Co", makeCard({purchase(5, -500.0, 1996, 1, 2), sale(5, 650.0, 1997, 4, 3)}));
    m_services->saveNewCard("Gone", makeCard({purchase(1, -10.0, 1995, 1, 1)}));
    // 5 bought and 8 sold leave -3 shares; 96 received less 50 paid is 46, and 46 / 3 gives 15.33.
    m_services->saveNewCard("Epsilon Oversold",
                            makeCard({purchase(5, -50.0, 1995, 1, 1), sale(8, 96.0, 1996, 1, 1)}));
    // The amount carried over counts towards the cost: 30 + 40 = 70 over 4 shares gives 17.50.
    m_services->saveNewCard("Zeta Carried",
                            makeCard({carryOver(-30.0), purchase(4, -40.0, 1999, 1, 1)}));
    // The deletion works on the card named by satz, so satz is pointed at card 3 first; after the
    // saves it would stand for another card.
    state().card.satz = headRecordOfCard(3);
    QVERIFY(Sub_markdeleted(state()).removed);
    // TestServices starts with 30 June 1995 from its fixed clock. The date is moved past the last
    // booking, 1 January 1999, so that the sales and purchases above all lie before it.
    state().EvalUntil = *Date::fromYmd(1999, 12, 31);
  }

  TotalValueWindow& openAndStart() {
    m_window = std::make_unique<TotalValueWindow>(m_services->services(), kShortPause);
    m_window->open();
    (void)QTest::qWaitForWindowActive(m_window.get());
    m_window->start();
    return *m_window;
  }

  // Needs m_window, so it may be called only once a test has built the window. A wrong label name
  // ends the program in designChild.
  QString text(const char* label) { return designChild<QLabel>(*m_window, label).text(); }

  QString date() {
    return QString::fromStdString(formatShortDate(state().EvalUntil, m_services->regional));
  }

  // Types into the box that is asked for; an empty text accepts the proposal.
  void answer(QLineEdit& box, const QString& typed) {
    QVERIFY(box.isEnabled());
    QVERIFY(box.hasFocus());
    if (!typed.isEmpty()) {
      QTest::keyClicks(&box, typed);
    }
    QTest::keyClick(&box, Qt::Key_Return);
  }

  // Searches everything recorded since init(), so it stays true after the first beep. To prove
  // when the beep comes, a test must also check that it was false just before.
  bool beeped() const {
    const auto& events = m_services->messages.events;
    return std::find(events.begin(), events.end(), "beep") != events.end();
  }

private slots:
  void init() {
    m_folder = std::make_unique<QTemporaryDir>();
    m_services = std::make_unique<TestServices>();
    state().CurrencyUnit = "\xE2\x82\xAC"; // "€"
  }

  // The window goes first because it was built on the services, then the services with their open
  // file, and the folder last, since QTemporaryDir removes its directory when destroyed.
  void cleanup() {
    m_window.reset();
    m_services.reset();
    m_folder.reset();
  }

  // Opens the window without start(), so no question is up: both boxes are still disabled and the
  // total is still captioned "so far".
  void opensWithTheHeadingsAndTheRunningTotalCaption() {
    createPortfolio();
    m_window = std::make_unique<TotalValueWindow>(m_services->services(), kShortPause);
    m_window->open();
    const std::string caption = "Zarvo-Total Value - " + state().CurrentFile;
    QCOMPARE(m_window->windowTitle(), QString::fromStdString(caption));
    QCOMPARE(state().MainCaption, caption);
    QCOMPARE(text("lbl1"), QStringLiteral("Total Value at Specified Prices:"));
    QCOMPARE(text("lbl4"), QStringLiteral("Card- no."));
    QCOMPARE(text("lbl5"), QStringLiteral("Stock"));
    QCOMPARE(text("lbl6"), QStringLiteral("Number"));
    QCOMPARE(text("lbl14"),
             QStringLiteral("TOTAL as of ") + date() + QStringLiteral(", so far   €"));
    QCOMPARE(designChild<QPushButton>(*m_window, "cmdAbb").text(), QStringLiteral("Cancel"));
    QVERIFY(!designChild<QLineEdit>(*m_window, "txt1").isEnabled());
    QVERIFY(!designChild<QLineEdit>(*m_window, "txt2").isEnabled());
  }

  void heldStocksAreAskedForOneByOne() {
    createPortfolio();
    TotalValueWindow& window = openAndStart();
    QLineEdit& price = designChild<QLineEdit>(window, "txt1");
    QLineEdit& rate = designChild<QLineEdit>(window, "txt2");
    // All five saved cards count here, including the sold one and the deleted one that are never
    // asked for.
    QCOMPARE(text("lbl2"), QStringLiteral("5"));
    QCOMPARE(text("lbl3"), QString::fromStdString(state().CurrentFile));

    // Card 1: the proposal is the effective average price, selected so that typing replaces it.
    QCOMPARE(text("lbl7"), QStringLiteral("1"));
    QCOMPARE(text("lbl8"), QString::fromStdString(padded("Alpha Steel")));
    QCOMPARE(text("lbl9"), QStringLiteral("10"));
    QCOMPARE(text("lbl10"), QStringLiteral("Selling price:   "));
    QCOMPARE(price.text(), QStringLiteral("97,55"));
    QCOMPARE(price.selectedText(), QStringLiteral("97,55"));
    QVERIFY(!rate.isEnabled());
    QCOMPARE(designChild<ProgressBox>(window, "picbar").bar()->text, std::string("%"));
    answer(price, QStringLiteral("110"));
    // The proposal uses the locale's comma, but an accepted price is written back with a leading
    // blank and a decimal point, as the data rows below show with " 97.55".
    QCOMPARE(price.text(), QStringLiteral(" 110"));
    QVERIFY(!price.isEnabled());
    QCOMPARE(text("lbl11"), QStringLiteral("x  Foreign exchange rate (1 foreign unit = ):"));
    QCOMPARE(rate.text(), QStringLiteral("1"));
    QCOMPARE(rate.selectedText(), QStringLiteral("1"));
    answer(rate, QStringLiteral("2"));
    QCOMPARE(text("lbl12"),
             QString::fromStdString("Total for   " + padded("Alpha Steel") + "   \xE2\x82\xAC"));
    // 10 shares x 110 x rate 2 = 2200. It is the first value, so the running total in lbl15 is the
    // same.
    QCOMPARE(text("lbl13"), QStringLiteral("2200,00"));
    QCOMPARE(text("lbl15"), QStringLiteral("2200,00"));
    // One card of five is finished, which makes 20%, although the walk has already passed cards 2
    // and 3 to ask for card 4.
    QCOMPARE(designChild<ProgressBox>(window, "picbar").bar()->text, std::string("20%"));

    // Card 2 is sold and card 3 deleted: next comes card 4, more sold than bought.
    QCOMPARE(text("lbl7"), QStringLiteral("4"));
    QCOMPARE(text("lbl9"), QStringLiteral("-3"));
    QCOMPARE(price.text(), QStringLiteral("15,33"));
    QCOMPARE(text("lbl10"), QStringLiteral("Selling price:   "));
    QVERIFY(text("lbl11").isEmpty());
    answer(price, QString());
    answer(rate, QString());
    // The accepted proposal counts as shown, rounded to two places: -3 x 15.33 = -45.99, not
    // -46.00. The running total falls to 2200.00 - 45.99 = 2154.01.
    QCOMPARE(text("lbl13"), QStringLiteral("-45,99"));
    QCOMPARE(text("lbl15"), QStringLiteral("2154,01"));

    QCOMPARE(text("lbl7"), QStringLiteral("5"));
    QCOMPARE(text("lbl9"), QStringLiteral("4"));
    // The minus sign is dropped: 4 x 12.5 = 50, which brings 2154.01 to the grand total of
    // 2204.01.
    answer(price, QStringLiteral("-12.5"));
    QVERIFY(!beeped());
    // Set up before the last answer, which starts the ending, so the signal cannot slip by unseen.
    QSignalSpy finished(&window, &TotalValueWindow::finished);
    answer(rate, QString());

    // The end: the beep, the grand total, "Done" disabled during the pause.
    QVERIFY(beeped());
    QCOMPARE(window.phase(), TotalValuePhase::Ending);
    QCOMPARE(text("lbl14"),
             QStringLiteral("GRAND TOTAL as of ") + date() + QStringLiteral(":   €"));
    QCOMPARE(text("lbl15"), QStringLiteral("2204,01"));
    QCOMPARE(designChild<QPushButton>(window, "cmdAbb").text(), QStringLiteral("Done"));
    QVERIFY(!designChild<QPushButton>(window, "cmdAbb").isEnabled());
    QVERIFY(text("lbl10").isEmpty());
    QVERIFY(price.text().isEmpty());
    QVERIFY(rate.text().isEmpty());

    // Keys still being typed go nowhere: neither Esc nor Enter closes the window.
    QSignalSpy closed(&window, &TotalValueWindow::closed);
    QTest::keyClick(&window, Qt::Key_Escape);
    QTest::keyClick(&designChild<QLineEdit>(window, "txt2"), Qt::Key_Return);
    QTest::keyClicks(&window, QStringLiteral("12"));
    // Runs the event loop until the pause is over; only then can the checks below tell swallowed
    // keys from keys that were merely delayed.
    QVERIFY(finished.wait(2000));
    QCOMPARE(closed.count(), 0);
    QVERIFY(window.isVisible());
    QCOMPARE(designChild<QPushButton>(window, "cmdAbb").text(), QStringLiteral("Close"));
    QVERIFY(designChild<QPushButton>(window, "cmdAbb").isEnabled());
    QVERIFY(!designChild<ProgressBox>(window, "picbar").isVisible());
    QVERIFY(rate.text().isEmpty());

    // The same key that was swallowed during the pause now closes the window, and satz goes back
    // to -1, so no card stays selected in the shared state.
    QTest::keyClick(&window, Qt::Key_Escape);
    QCOMPARE(closed.count(), 1);
    QVERIFY(!window.isVisible());
    QCOMPARE(state().card.satz, -1);
  }

  void answersAreReadAsNumbers_data() {
    QTest::addColumn<QString>("priceTyped");
    QTest::addColumn<QString>("rateTyped");
    QTest::addColumn<QString>("priceShown");
    QTest::addColumn<QString>("value");
    // Each value is 10 shares x price x rate, and an empty rate takes the proposed 1. Here 10 x
    // 97.55 = 975.50.
    QTest::newRow("both proposals") << QString() << QString() << " 97.55"
                                    << "975,50";
    // Reading stops at the first character that does not belong to the number, so 12.5 remains and
    // gives 125.
    QTest::newRow("a number with letters after it") << "12.5abc" << QString() << " 12.5"
                                                    << "125,00";
    // Text without a leading number is not refused: it counts as 0 and the run goes on.
    QTest::newRow("no number") << "abc" << QString() << " 0"
                               << "0,00";
    QTest::newRow("negative") << "-12.5" << QString() << " 12.5"
                              << "125,00";
    // The comma is read as a decimal sign; if reading stopped there, the price would be 12 and the
    // value 120.
    QTest::newRow("the locale's decimal comma") << "12,5" << QString() << " 12.5"
                                                << "125,00";
    QTest::newRow("a foreign price") << "100"
                                     << "0.5"
                                     << " 100"
                                     << "500,00";
    // The rate loses its sign just as the price does: 10 x 100 x 2 = 2000.
    QTest::newRow("a negative rate") << "100"
                                     << "-2"
                                     << " 100"
                                     << "2000,00";
  }

  // The file holds a single held card, so the answer to the rate ends the run, and the card's
  // value, the total and the ending can be checked together. The date stays 30 June 1995, after
  // both bookings.
  void answersAreReadAsNumbers() {
    QFETCH(QString, priceTyped);
    QFETCH(QString, rateTyped);
    QFETCH(QString, priceShown);
    QFETCH(QString, value);
    m_services->createPortfolioFile(m_folder->path());
    m_services->saveNewCard("Alpha Steel", makeCard({purchase(10, -1000.5, 1995, 3, 15),
                                                     dividend(10, 25.0, 1995, 6, 1)}));
    TotalValueWindow& window = openAndStart();
    answer(designChild<QLineEdit>(window, "txt1"), priceTyped);
    QCOMPARE(designChild<QLineEdit>(window, "txt1").text(), priceShown);
    answer(designChild<QLineEdit>(window, "txt2"), rateTyped);
    QCOMPARE(text("lbl13"), value);
    QCOMPARE(text("lbl15"), value);
    QCOMPARE(window.phase(), TotalValuePhase::Ending);
  }

  void enterOnAnEmptyBoxKeepsAsking() {
    createPortfolio();
    TotalValueWindow& window = openAndStart();
    QLineEdit& price = designChild<QLineEdit>(window, "txt1");
    // The whole proposal is selected, so one Backspace empties the box. Return on an empty box is
    // thus different from Return on an untouched proposal, which accepts it.
    QTest::keyClick(&price, Qt::Key_Backspace);
    QVERIFY(price.text().isEmpty());
    QTest::keyClick(&price, Qt::Key_Return);
    QCOMPARE(window.phase(), TotalValuePhase::AskingPrice);
    QVERIFY(price.isEnabled());
    QVERIFY(price.hasFocus());
    answer(price, QStringLiteral("5"));
    QCOMPARE(window.phase(), TotalValuePhase::AskingRate);
  }

  // The walk to the next held stock meets a file that cannot be read: the report names the
  // run, and the window gives way to the main window instead of asking on.
  void aReadFailureIsReportedAndEndsTheWindow() {
    createPortfolio();
    FaultyFileSystem faulty(m_services->fileSystem);
    // The file was opened through the real file system. It is dropped and opened again through the
    // faulty one, so that the run's reads pass through it.
    state().file.reset();
    QVERIFY(Sub_valdatei(state(), faulty, CreateFlag::Open).ok());
    TotalValueWindow& window = openAndStart();
    QSignalSpy closed(&window, &TotalValueWindow::closed);
    faulty.clearLog();
    // Armed only once the first question is up: the reads needed to open the window and find card
    // 1 must succeed, and the next one fails.
    faulty.failNth(FsCall::Read, 1);
    answer(designChild<QLineEdit>(window, "txt1"), QString());
    answer(designChild<QLineEdit>(window, "txt2"), QString());

    QCOMPARE(closed.count(), 1);
    QVERIFY(!window.isVisible());
    QCOMPARE(m_services->messages.messages.size(), std::size_t{1});
    QCOMPARE(m_services->messages.messages[0].kind, MessageKind::ErrorReport);
    QCOMPARE(m_services->messages.messages[0].text,
             QStringLiteral("Sub_totalvalue:  Error 5,  'injected failure'"));
    // The open file was made by the local faulty file system, which ends with this function, while
    // the state lives on until cleanup(). It has to be let go here.
    state().file.reset();
  }

  void withoutHeldStocksTheGrandTotalComesAtOnce_data() {
    QTest::addColumn<bool>("withCards");
    QTest::newRow("no cards") << false;
    QTest::newRow("only sold cards") << true;
  }

  // Both rows leave nothing to ask: an empty file, or one card whose 5 bought shares were sold
  // again before 30 June 1995. The beep and the grand total come within start() itself.
  void withoutHeldStocksTheGrandTotalComesAtOnce() {
    QFETCH(bool, withCards);
    m_services->createPortfolioFile(m_folder->path());
    if (withCards) {
      m_services->saveNewCard(
          "Beta & Co", makeCard({purchase(5, -500.0, 1995, 1, 2), sale(5, 650.0, 1995, 4, 3)}));
    }
    TotalValueWindow& window = openAndStart();
    // Connecting after start() is early enough, because the signal comes only when the pause has
    // run out in the event loop.
    QSignalSpy finished(&window, &TotalValueWindow::finished);
    QVERIFY(beeped());
    QVERIFY(text("lbl7").isEmpty());
    QVERIFY(text("lbl10").isEmpty());
    QVERIFY(!designChild<QLineEdit>(window, "txt1").isEnabled());
    QCOMPARE(text("lbl14"),
             QStringLiteral("GRAND TOTAL as of ") + date() + QStringLiteral(":   €"));
    QCOMPARE(text("lbl15"), QStringLiteral("0,00"));
    QCOMPARE(designChild<QPushButton>(window, "cmdAbb").text(), QStringLiteral("Done"));
    QVERIFY(finished.wait(2000));
    QCOMPARE(designChild<QPushButton>(window, "cmdAbb").text(), QStringLiteral("Close"));
  }

  void leavingAtAQuestionStopsTheRun_data() {
    QTest::addColumn<Question>("question");
    QTest::addColumn<Leaving>("leaving");
    QTest::newRow("Esc at the price") << Question::Price << Leaving::Escape;
    QTest::newRow("Esc at the rate") << Question::Rate << Leaving::Escape;
    QTest::newRow("Cancel at the price") << Question::Price << Leaving::CancelButton;
    QTest::newRow("closed at the rate") << Question::Rate << Leaving::DesktopClose;
  }

  void leavingAtAQuestionStopsTheRun() {
    QFETCH(Question, question);
    QFETCH(Leaving, leaving);
    createPortfolio();
    TotalValueWindow& window = openAndStart();
    QSignalSpy closed(&window, &TotalValueWindow::closed);
    // The rate is asked for only after a price, so that question is reached by answering the first
    // one.
    if (question == Question::Rate) {
      answer(designChild<QLineEdit>(window, "txt1"), QStringLiteral("110"));
    }
    QLineEdit& box = question == Question::Price ? designChild<QLineEdit>(window, "txt1")
                                                 : designChild<QLineEdit>(window, "txt2");
    switch (leaving) {
    case Leaving::CancelButton:
      QTest::mouseClick(&designChild<QPushButton>(window, "cmdAbb"), Qt::LeftButton);
      break;
    case Leaving::Escape:
      QTest::keyClick(&box, Qt::Key_Escape);
      break;
    case Leaving::DesktopClose:
      // Stands for the desktop's own close button: QWidget::close() sends the same close event.
      window.close();
      break;
    }
    QCOMPARE(closed.count(), 1);
    QVERIFY(!window.isVisible());
    QCOMPARE(window.phase(), TotalValuePhase::Cancelled);
    QCOMPARE(state().card.satz, -1);
    // A cancelled run keeps no stocks, even when a price had already been given.
    QVERIFY(window.run()->stocks().empty());
    QVERIFY(!beeped());

    // An Enter that was still on its way finds nothing to answer.
    emit box.returnPressed();
    QCOMPARE(window.phase(), TotalValuePhase::Cancelled);
    // Waits 250 ms, longer than the 200 ms pause, so that a timer left running would show up as a
    // second close.
    QTest::qWait(static_cast<int>(kShortPause.count()) + 50);
    QCOMPARE(closed.count(), 1);
  }
};

QTEST_MAIN(TotalValueWindowTest)
#include "total_value_window_test.moc"
