// The card commands typed into the real card window: the yellow box walking over the cells of
// a line, the answers it takes and the ones it asks again for, Esc, the line limit, combining,
// the title, the save question with the file read back afterwards, deleting a card, the
// yield rows, and that no second command can start while a question waits.
//
// Keys go to whatever has the keyboard, as the user's keys do, so a box that did not get the
// focus fails the test. Amounts are in the decimal-comma locale of the test services; today
// is 30 June 1995.
#include "ui_test_support.h"

#include "card/card_fixtures.h"
#include "card/card_totals.h"
#include "core/faulty_file_system.h"
#include "core/file_format.h"
#include "ui/card_window.h"
#include "ui/save_prompt.h"

#include <QAction>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

using namespace zarvo;
using namespace zarvo::ui;
using namespace zarvo::ui::testing;
using fixture::carryOver;
using fixture::dividend;
using fixture::makeCard;
using fixture::makeLine;
using fixture::purchase;
using fixture::sale;

namespace {

// The five cells of a row, "Particulars" to "Line Total".
using RowTexts = std::array<QString, 5>;

// rowTexts uses one index for this array and for RowTexts, so the order here decides which text
// lands in which place of a row. A column added here needs a sixth place in RowTexts.
constexpr std::array kRowColumns = {CardColumn::Vg, CardColumn::An, CardColumn::Da, CardColumn::Du,
                                    CardColumn::ZG};

// The pixel rectangle of txtIn over a cell: twips / 15.
QRect lineBoxAt(int leftTwips, int topTwips, int widthTwips = 1695) {
  return {leftTwips / 15, topTwips / 15, widthTwips / 15, 24};
}

int rowTopTwips(int line) {
  return 360 + 240 * line;
}

// Every item of the menu and its submenus.
void collectItems(const QMenu& menu, std::vector<QAction*>& items) {
  // An item that opens a submenu is itself collected before the items below it, so a submenu left
  // enabled is noticed too. The items are appended, which lets one vector gather several menus.
  for (QAction* item : menu.actions()) {
    if (item->isSeparator()) {
      continue;
    }
    items.push_back(item);
    // An item without a submenu gives null here, which ends the recursion.
    if (auto* submenu = item->menu<QMenu*>()) {
      collectItems(*submenu, items);
    }
  }
}

// The card is taken by value, so the caller's card keeps its title. The title is the byte string
// as the card holds it, in Windows-1252 and not in UTF-8.
Card storedTitle(Card card, const std::string& title) {
  card.title = title;
  return card;
}

} // namespace

// Each test starts from a new, empty card file in a folder of its own. A test puts a card into the
// state with openCard, or writes it with saveToFile and loads it back with openStoredCard. It then
// sends keys, clicks or menu triggers and checks three places: the window's texts, the card in the
// state, and, through storedCard, the file.
class CardEditingTest : public QObject {
  Q_OBJECT

private:
  // The members stand in order of dependence: m_files wraps the file system inside m_services, and
  // the window is built from both. They must be released from the last to the first, as cleanup
  // does.
  std::unique_ptr<QTemporaryDir> m_dir;
  std::unique_ptr<TestServices> m_services;
  std::unique_ptr<FaultyFileSystem> m_files;
  std::unique_ptr<CardWindow> m_window;

  PortfolioState& state() { return m_services->state; }
  // Dereferences m_window, so it can be used only after openCard has built the window. The same
  // holds for lineBox, titleBox and the helpers that read the window.
  CardWindow& window() { return *m_window; }
  RecordingPresenter& messages() { return m_services->messages; }
  QLineEdit& lineBox() { return designChild<QLineEdit>(window(), "txtIn"); }
  QLineEdit& titleBox() { return designChild<QLineEdit>(window(), "txtT"); }

  // The window gets m_files where the test services have their plain file system. A failure set up
  // in m_files therefore strikes the window's own save, while storedCard reads past it through the
  // plain one.
  Services services() {
    TestServices& s = *m_services;
    return {s.state, s.clock, s.regional, *m_files, s.messages, s.chooser, s.printer};
  }

  // Saves the card as a new card of the file and gives its head record.
  std::int32_t saveToFile(Card card) {
    // With satz at 0 the card has no place in the file yet. After the save the state's card
    // carries the head record it was given: 7 for the first card of a new file, 14 for the second.
    card.satz = 0;
    card.changed = 1;
    (void)Sub_totals(card);
    // This replaces the card in the state, so a test that saves several cards is left with the
    // last one until it loads or opens another.
    state().card = std::move(card);
    const FileStatus saved = Sub_speichern(state());
    // A failed save gives 0, the satz of a card without a record, so the tests that expect 7 or 14
    // stop at their comparison.
    return saved.ok() ? state().card.satz : 0;
  }

  // The card at satz as the file holds it now, read through a handle of its own, so that the
  // card in memory stays as it is.
  std::optional<Card> storedCard(std::int32_t satz) {
    // Only the path is taken over from the state under test. Opening for reading alone makes sure
    // that the check cannot alter the file it looks at. The result is empty when the file cannot
    // be opened or the card cannot be read.
    PortfolioState reader;
    reader.CurrentFile = state().CurrentFile;
    if (!Sub_valdatei(reader, m_services->fileSystem, CreateFlag::Open, Access::ReadOnly).ok()) {
      return std::nullopt;
    }
    reader.card.satz = satz;
    // The span from the year 100 to 9999 leaves none of the tests' lines outside it. Both dates
    // exist, so the results of fromYmd can be dereferenced without asking.
    if (!Sub_readcard(reader, m_services->regional, *Date::fromYmd(100, 1, 1),
                      *Date::fromYmd(9999, 12, 31), CarryOverRule::KeepSoleCarryOver)
             .ok()) {
      return std::nullopt;
    }
    (void)Sub_totals(reader.card);
    return reader.card;
  }

  // Loads the file's card at satz into memory as the summary does, and opens it.
  void openStoredCard(std::int32_t satz) {
    // Sub_readcard takes the record to read from the state's card, so satz has to be set before
    // the call.
    state().card.satz = satz;
    QVERIFY(Sub_readcard(state(), m_services->regional, *Date::fromYmd(100, 1, 1),
                         *Date::fromYmd(9999, 12, 31), CarryOverRule::KeepSoleCarryOver)
                .ok());
    // The card starts as unchanged, so a star that lblsz shows later comes from the command under
    // test and not from the loading.
    state().card.changed = 0;
    // openCard takes its card by value, so the state's own card is copied first and then moved
    // back into its place.
    openCard(state().card);
  }

  // Opens the card window, active, on the card.
  void openCard(Card card) {
    // The card goes into the state and gets its totals before the window is built, since the
    // window works on the state's card and not on one handed to it.
    state().card = std::move(card);
    (void)Sub_totals(state().card);
    // When a test opens a second card, the new window is complete before the assignment destroys
    // the old one. References to widgets of the old window end here.
    m_window = std::make_unique<CardWindow>(services());
    window().show();
    window().activateWindow();
    // Qt reports a focus widget only for an active window. Without this wait the first key could
    // be sent while nothing has the keyboard.
    QVERIFY(QTest::qWaitForWindowActive(&window()));
    window().displayCard();
  }

  // Keys as the user types them, to whatever has the keyboard.
  static void type(const QString& text) { typeText(QApplication::focusWidget(), text); }
  static void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // The cast chooses the overload for widgets over the one for windows. With a null widget QTest
    // looks for the receiver itself and prefers an open pop-up menu to the focus widget, which the
    // test of the combine menu relies on.
    QTest::keyClick(static_cast<QWidget*>(nullptr), key, modifiers);
  }
  // Types the answer over the selected proposal and confirms it; an empty answer takes the
  // proposal.
  static void answer(const QString& text) {
    type(text);
    press(Qt::Key_Return);
  }
  // Each Return brings up the next question, so the answers must come in the order of the
  // questions: kind, number, date, amount for a line. An answer that is refused leaves its
  // question standing, and the next one of the list would go into the same box.
  static void answerAll(const QStringList& answers) {
    for (const QString& text : answers) {
      answer(text);
    }
  }

  RowTexts rowTexts(int row) {
    RowTexts texts;
    for (std::size_t c = 0; c < kRowColumns.size(); ++c) {
      texts[c] = window().cell(kRowColumns[c], row).text();
    }
    return texts;
  }

  void verifyRows(const std::vector<RowTexts>& expected) {
    // Rows past the expected ones must hold five empty texts, so a leftover of a deleted or
    // abandoned line fails the test. An empty list asks for a card without any line on show.
    for (int row = 1; row <= kMaxLines; ++row) {
      // Rows count from 1, the expected list from 0.
      const auto k = static_cast<std::size_t>(row - 1);
      const RowTexts want = k < expected.size() ? expected[k] : RowTexts{};
      QCOMPARE(rowTexts(row), want);
    }
  }

  // The box asks over the cell: in place, holding the proposal with all of it selected, and
  // with the keyboard.
  void verifyAsking(const QRect& place, const QString& proposal) {
    QVERIFY(lineBox().isVisible());
    QCOMPARE(lineBox().geometry(), place);
    QCOMPARE(lineBox().text(), proposal);
    // Comparing the selection with the whole proposal shows that the next key replaces all of it.
    // For an empty proposal both sides are empty.
    QCOMPARE(lineBox().selectedText(), proposal);
    QCOMPARE(QApplication::focusWidget(), &lineBox());
  }

  // Help stays at hand throughout; while the save prompt stands, the prompt's modality keeps
  // every input from the card window.
  void verifyCommandsOffered(bool offered) {
    QCOMPARE(designChild<QMenu>(window(), "mnuKb").isEnabled(), offered);
    QCOMPARE(designChild<QMenu>(window(), "mnuCl").isEnabled(), offered);
    // A command counts as running exactly while the menus are withdrawn, so one flag serves for
    // both checks.
    QCOMPARE(window().commandRunning(), !offered);
    if (!offered) {
      // The items are checked one by one besides their menus, because an item that stayed enabled
      // could still be triggered by itself. When commands are offered, the items are left alone:
      // some depend on the card, like mnuZa, which is disabled at 18 lines.
      std::vector<QAction*> items;
      collectItems(designChild<QMenu>(window(), "mnuKb"), items);
      collectItems(designChild<QMenu>(window(), "mnuCl"), items);
      for (QAction* item : items) {
        // The message names the item by its object name and its text, since the loop runs over
        // many of them.
        QVERIFY2(!item->isEnabled(), qPrintable(item->objectName() + u'|' + item->text()));
      }
    }
    QVERIFY(designChild<QMenu>(window(), "mnuHh").isEnabled());
    if (window().savePrompt()) {
      QCOMPARE(window().savePrompt()->windowModality(), Qt::WindowModal);
    }
  }

private slots:
  // QTest calls this before each test function and again before each row of its data, so no row
  // sees the card, the file or the messages of the row before.
  void init() {
    // The clipboard belongs to the application and not to the services, so a text put there by one
    // test would otherwise still be there in the next.
    QGuiApplication::clipboard()->clear();
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_services = std::make_unique<TestServices>();
    m_files = std::make_unique<FaultyFileSystem>(m_services->fileSystem);
    state().CurrencyUnit = "€";
    state().CurrentFile = m_dir->filePath(QStringLiteral("DEPOT.ZRV")).toStdString();
    // The file is created through m_files, so the later saves of this state pass through the
    // wrapper as well and can be made to fail.
    QVERIFY(Sub_valdatei(state(), *m_files, CreateFlag::Create).ok());
  }

  // QTest calls this after a failed test too. The window goes first, as it was built from the
  // services and the wrapper, and the folder last, once nothing uses the file in it any more.
  void cleanup() {
    m_window.reset();
    m_files.reset();
    m_services.reset();
    m_dir.reset();
  }

  // Walks a purchase through its four questions on row 2. The average has no question of its own:
  // it follows from the answers, -600 / 5 = -120, and the box jumps from the date at 3600 twips to
  // the line total at 7440.
  void newLineWalksTheBoxOverItsCells() {
    openCard(makeCard({purchase(10, -1000.0, 1995, 1, 1)}));
    QVERIFY(!lineBox().isVisible());

    press(Qt::Key_A, Qt::ControlModifier);

    struct Step {
      int left;
      QString proposal;
      QString answer;
      CardColumn written;
      QString shown;
    };
    // The number proposes the shares held, the date today.
    const Step steps[] = {
        {960, "(p/s/d/c/ESC)", "p", CardColumn::Vg, "Purchase"},
        {2280, " 10", "5", CardColumn::An, "5"},
        {3600, "30.06.1995", "", CardColumn::Da, "30.06.1995"},
        {7440, "", "600", CardColumn::ZG, "-600,00"},
    };
    // The box is checked before each answer and the cell right after it, so a cell that is filled
    // only at the end of the line would fail.
    for (const Step& step : steps) {
      verifyAsking(lineBoxAt(step.left, rowTopTwips(2)), step.proposal);
      QCOMPARE(lineBox().palette().color(QPalette::Base), QColor(255, 255, 0));
      verifyCommandsOffered(false);
      answer(step.answer);
      QCOMPARE(window().cell(step.written, 2).text(), step.shown);
    }

    QVERIFY(!lineBox().isVisible());
    verifyCommandsOffered(true);
    verifyRows({{"Purchase", "10", "01.01.1995", "-100,000", "-1000,00"},
                {"Purchase", "5", "30.06.1995", "-120,000", "-600,00"}});
    // The star marks a change not yet saved. The number is the card's place in the file, where
    // satz 7 shows as 1; this card was never saved, so it shows 0.
    QCOMPARE(designChild<QLabel>(window(), "lblsz").text(), QStringLiteral("* 0"));
    // The shares of both purchases, 10 + 5.
    QCOMPARE(window().lblS(6).text(), QStringLiteral("15"));
  }

  // A click on the card while a question stands leaves the keyboard with the box and the
  // proposal selected, so that what is typed next replaces it; and where the keyboard was taken
  // away all the same, the key that brings it back is typed into the box over the proposal.
  void aClickOnTheCardKeepsTheQuestionsKeyboard() {
    openCard(makeCard({purchase(10, -1000.0, 1995, 1, 1)}));
    press(Qt::Key_A, Qt::ControlModifier);
    answer("p");
    verifyAsking(lineBoxAt(2280, rowTopTwips(2)), QStringLiteral(" 10"));

    // One click goes to a cell of the first line and one to bare card, as either could take the
    // keyboard from the box.
    QTest::mouseClick(&window().cell(CardColumn::Da, 1), Qt::LeftButton);
    QTest::mouseClick(window().centralWidget(), Qt::LeftButton, {}, QPoint(5, 5));
    verifyAsking(lineBoxAt(2280, rowTopTwips(2)), QStringLiteral(" 10"));
    // Had the clicks dropped the selection, the digits would have been added to the proposal
    // instead of replacing it.
    type(QStringLiteral("55"));
    QCOMPARE(lineBox().text(), QStringLiteral("55"));

    // The proposal is replaced by now, so the text is selected again before the focus is taken
    // away by force. The key is then sent to the card itself and has to find its way back into the
    // box.
    lineBox().selectAll();
    window().centralWidget()->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(window().centralWidget(), Qt::Key_7);
    QCOMPARE(QApplication::focusWidget(), &lineBox());
    QCOMPARE(lineBox().text(), QStringLiteral("7"));
    press(Qt::Key_Return);
    QCOMPARE(window().cell(CardColumn::An, 2).text(), QStringLiteral("7"));

    // The title box alike: a click leaves its caret where it was.
    press(Qt::Key_Escape);
    // The line question had to be ended first, because the title command does not start while
    // another question waits.
    press(Qt::Key_T, Qt::ControlModifier);
    QTest::mouseClick(&window().cell(CardColumn::Vg, 1), Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), &titleBox());
    type(QStringLiteral("x"));
    QVERIFY(titleBox().text().endsWith(u'x'));
    press(Qt::Key_Escape);
    // With no question standing, the card takes the keyboard again for its own keys.
    QTest::mouseClick(window().centralWidget(), Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(QApplication::focusWidget(), window().centralWidget());
  }

  // The lines are typed as sale, dividend, purchase, all on one date, and must come out the other
  // way round. The first answer shows that a sale is taken while the card holds no shares, the
  // last that a capital P will do for the kind.
  void linesOfOneDateSortPurchaseDividendSale() {
    openCard(Card{});
    // Entered in reverse order.
    press(Qt::Key_A, Qt::ControlModifier);
    answerAll({"s", "4", "01.03.1995", "480"});
    press(Qt::Key_A, Qt::ControlModifier);
    answerAll({"d", "10", "01.03.1995", "25"});
    press(Qt::Key_A, Qt::ControlModifier);
    answerAll({"P", "10", "01.03.1995", "1000"});

    // The averages are the line totals divided by the numbers: -1000 / 10, 25 / 10 and 480 / 4.
    verifyRows({{"Purchase", "10", "01.03.1995", "-100,000", "-1000,00"},
                {"Dividend/Fee", "10", "01.03.1995", "2,500", "25,00"},
                {"Sale", "4", "01.03.1995", "120,000", "480,00"}});
    QCOMPARE(state().card.zend, 3);
  }

  // The column held is the number of shares already on the card, taken tells whether the box moves
  // on, and shown is the text the number cell then has.
  void numberAnswers_data() {
    QTest::addColumn<int>("held");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<QString>("shown");
    QTest::newRow("12.9 is 12") << 0 << "12.9" << true << "12";
    // Decimals are cut off and not rounded, with a point as well as with a comma.
    QTest::newRow("12,9 in the locale's form") << 0 << "12,9" << true << "12";
    QTest::newRow("-5") << 0 << "-5" << false << "";
    QTest::newRow("abc") << 0 << "abc" << false << "";
    QTest::newRow("40000") << 0 << "40000" << false << "";
    // 32767 is the largest number taken. The limit is on the shares of the whole card: the next
    // row types just 1, but onto 32767 shares held.
    QTest::newRow("32767") << 0 << "32767" << true << "32767";
    QTest::newRow("beyond the shares a card can hold") << 32767 << "1" << false << "";
  }

  void numberAnswers() {
    QFETCH(int, held);
    QFETCH(QString, typed);
    QFETCH(bool, taken);
    QFETCH(QString, shown);
    const Card card = held > 0 ? makeCard({purchase(held, -1.0 * held, 1995, 1, 1)}) : Card{};
    openCard(card);
    const int row = held > 0 ? 2 : 1;
    // The proposal is the number held with a blank before it. An empty card has nothing to
    // propose.
    const QString proposal = held > 0 ? QStringLiteral(" %1").arg(held) : QString();
    press(Qt::Key_A, Qt::ControlModifier);
    answer(QStringLiteral("p"));
    verifyAsking(lineBoxAt(2280, rowTopTwips(row)), proposal);

    answer(typed);

    if (taken) {
      // The box over the date cell shows that the number was accepted, as the next question comes
      // only then.
      verifyAsking(lineBoxAt(3600, rowTopTwips(row)), QStringLiteral("30.06.1995"));
      QCOMPARE(window().cell(CardColumn::An, row).text(), shown);
    } else {
      // Asked again, without a message, with the same proposal.
      verifyAsking(lineBoxAt(2280, rowTopTwips(row)), proposal);
      QVERIFY(messages().events.empty());
    }
    // The question is still open in both cases, and Esc must end it after an accepted as well as
    // after a refused answer.
    press(Qt::Key_Escape);
    QVERIFY(!lineBox().isVisible());
  }

  // The amount is kept to three decimals and shown with two: 12.3456 becomes 12.346 in the card
  // and 12,35 in the cell. The sign of a purchase does not depend on how it was typed, while the
  // minus of a fee is what tells it from a dividend.
  void amountAnswers_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("lineTotal");
    QTest::addColumn<QString>("average");
    QTest::addColumn<QString>("total");
    QTest::newRow("three decimals") << "s"
                                    << "12.3456" << 12.346 << "12,346"
                                    << "12,35";
    QTest::newRow("a purchase typed positive") << "p"
                                               << "1000" << -1000.0 << "-1000,000"
                                               << "-1000,00";
    QTest::newRow("a purchase typed negative") << "p"
                                               << "-1000" << -1000.0 << "-1000,000"
                                               << "-1000,00";
    QTest::newRow("a purchase in three decimals") << "p"
                                                  << "12.3456" << -12.346 << "-12,346"
                                                  << "-12,35";
    QTest::newRow("a fee has no average") << "d"
                                          << "-5" << -5.0 << ""
                                          << "-5,00";
    QTest::newRow("a dividend") << "d"
                                << "25" << 25.0 << "25,000"
                                << "25,00";
  }

  void amountAnswers() {
    QFETCH(QString, kind);
    QFETCH(QString, typed);
    QFETCH(double, lineTotal);
    QFETCH(QString, average);
    QFETCH(QString, total);
    openCard(Card{});

    press(Qt::Key_A, Qt::ControlModifier);
    // With one share the average equals the line total, so the two cells differ only in their
    // decimals and in the fee's empty average.
    answerAll({kind, "1", "01.01.1995", typed});

    // The amount as kept until the save: the rounded double itself.
    QVERIFY2(state().card.line(1).lineTotal == lineTotal,
             qPrintable(QString::number(state().card.line(1).lineTotal, 'g', 17)));
    QCOMPARE(window().cell(CardColumn::Du, 1).text(), average);
    QCOMPARE(window().cell(CardColumn::ZG, 1).text(), total);
  }

  // The three rows leave a line at different stages: an existing one partly overwritten, one not
  // yet touched, and a new one that lacks only its amount.
  void escapeRestoresTheLine_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("answers");
    QTest::newRow("editing line 1 after kind and number") << "mnuZk(1)" << QStringList{"s", "3"};
    QTest::newRow("editing line 2 at its first question") << "mnuZk(2)" << QStringList{};
    QTest::newRow("a new line after its date") << "mnuZa" << QStringList{"d", "2", "01.02.1995"};
  }

  void escapeRestoresTheLine() {
    QFETCH(QString, command);
    QFETCH(QStringList, answers);
    Card card = makeCard({purchase(10, -1000.0, 1995, 1, 1), sale(4, 480.0, 1995, 3, 1)});
    // A satz of 7 makes this a card with a place in the file, so lblsz must read 1, without a
    // star, after Esc.
    card.satz = 7;
    // A hypothetical sale on show stays on show.
    card.saleDay = 1;
    card.saleMonth = 1;
    card.saleYear = 1996;
    card.salePrice = 110.0f;
    openCard(card);
    const std::vector<RowTexts> before = {{"Purchase", "10", "01.01.1995", "-100,000", "-1000,00"},
                                          {"Sale", "4", "01.03.1995", "120,000", "480,00"}};

    designChild<QAction>(window(), command.toStdString()).trigger();
    answerAll(answers);
    // Makes sure that a question is still standing, as Esc on the card itself would close the card
    // instead.
    QVERIFY(lineBox().isVisible());
    press(Qt::Key_Escape);

    QVERIFY(!lineBox().isVisible());
    // For the new line this also checks that row 3, already filled up to its date, is blank again.
    verifyRows(before);
    QCOMPARE(state().card.changed, 0);
    QCOMPARE(designChild<QLabel>(window(), "lblsz").text(), QStringLiteral("1"));
    // These two rows belong to the hypothetical sale set up above, which an abandoned line must
    // not clear.
    QCOMPARE(window().lblS(10).text(), QStringLiteral("BALANCE with sale on"));
    QCOMPARE(window().lblS(11).text(), QStringLiteral("01.01.1996"));
    verifyCommandsOffered(true);
  }

  void eighteenLinesAreTheLimit() {
    Card card;
    // The day runs along with the line, 1 to 17 January, so the line typed for the 18th sorts to
    // the end. The count zend is not set here but left to the code under test.
    for (int k = 1; k <= 17; ++k) {
      card.line(k) = makeLine(purchase(1, -10.0, 1995, 1, k));
    }
    openCard(card);
    QVERIFY(designChild<QAction>(window(), "mnuZa").isEnabled());

    press(Qt::Key_A, Qt::ControlModifier);
    answerAll({"p", "1", "18.01.1995", "10"});

    QCOMPARE(state().card.zend, 18);
    QCOMPARE(window().cell(CardColumn::Da, 18).text(), QStringLiteral("18.01.1995"));
    QVERIFY(!designChild<QAction>(window(), "mnuZa").isEnabled());
    // The command is disabled now, so its key must do nothing either: no box and no command left
    // running.
    press(Qt::Key_A, Qt::ControlModifier);
    QVERIFY(!lineBox().isVisible());
    QVERIFY(!window().commandRunning());

    designChild<QAction>(window(), "mnuZl(18)").trigger();

    QCOMPARE(state().card.zend, 17);
    QCOMPARE(rowTexts(18), RowTexts{});
    QVERIFY(designChild<QAction>(window(), "mnuZa").isEnabled());
    QVERIFY(!designChild<QAction>(window(), "mnuZl(18)").isEnabled());
  }

  void deletingTheOnlyLineLeavesAnEmptyCard() {
    Card card = makeCard({purchase(10, -1000.0, 1995, 1, 1)});
    card.satz = 7;
    openCard(card);

    designChild<QAction>(window(), "mnuZl(1)").trigger();

    // An empty list demands that every row is blank.
    verifyRows({});
    QCOMPARE(window().lblS(9).text(), QStringLiteral("0,00"));
    // The card keeps its place in the file, shown as 1, and the star tells that the deletion is
    // not saved yet.
    QCOMPARE(designChild<QLabel>(window(), "lblsz").text(), QStringLiteral("* 1"));
    QVERIFY(!designChild<QAction>(window(), "mnuRb").isEnabled());
  }

  // Combining settles the shares that two lines have in common and puts the profit into the
  // carry-over; what is left stays as a line with its own date and average.
  void combiningTwoLines_data() {
    QTest::addColumn<Card>("card");
    QTest::addColumn<QString>("item");
    QTest::addColumn<std::vector<RowTexts>>("rows");
    // Four shares bought at 100 and sold at 120 give 4 * 20 = 80. Six shares of the purchase
    // remain, 6 * -100 = -600.
    QTest::newRow("a sale of part of a purchase")
        << makeCard({purchase(10, -1000.0, 1995, 1, 1), sale(4, 480.0, 1995, 3, 1)}) << " 1 with  2"
        << std::vector<RowTexts>{{"Carry-over", "", "", "", "80,00"},
                                 {"Purchase", "6", "01.01.1995", "-100,000", "-600,00"}};
    // The purchase is used up by four of the ten shares sold, again for 80. The sale keeps the
    // other six, 6 * 120 = 720.
    QTest::newRow("a sale of more than a purchase")
        << makeCard({purchase(4, -400.0, 1995, 1, 1), sale(10, 1200.0, 1995, 3, 1)}) << " 1 with  2"
        << std::vector<RowTexts>{{"Carry-over", "", "", "", "80,00"},
                                 {"Sale", "6", "01.03.1995", "120,000", "720,00"}};
    // A dividend is simply added, 50 + 25 = 75, and the purchase between the two lines stays as it
    // was.
    QTest::newRow("a dividend into the carry-over")
        << makeCard(
               {carryOver(50.0), purchase(2, -20.0, 1995, 1, 1), dividend(2, 25.0, 1995, 3, 1)})
        << " 1 with  3"
        << std::vector<RowTexts>{{"Carry-over", "", "", "", "75,00"},
                                 {"Purchase", "2", "01.01.1995", "-10,000", "-20,00"}};
  }

  void combiningTwoLines() {
    QFETCH(Card, card);
    QFETCH(QString, item);
    QFETCH(std::vector<RowTexts>, rows);
    openCard(card);
    QAction* chosen = nullptr;
    // The item is found by its text, in which the line numbers are padded to two places, hence the
    // double blank before the second number.
    for (QAction* candidate : window().combineItems()) {
      if (candidate->text() == item) {
        chosen = candidate;
      }
    }
    QVERIFY(chosen);

    chosen->trigger();

    verifyRows(rows);
    QCOMPARE(state().card.changed, 1);
    QCOMPARE(designChild<QLabel>(window(), "lblsz").text(), QStringLiteral("* 0"));
  }

  void combiningFromTheMenuLeavesTheKeysToTheCard() {
    // The chosen item is rebuilt away under its own menu; the menu must still let go.
    openCard(makeCard({purchase(10, -1000.0, 1995, 1, 1), sale(4, 480.0, 1995, 3, 1)}));
    // Alt+C opens the menu and B its submenu. Each step waits for its pop-up, since the next key
    // goes to whichever pop-up is open at that moment.
    press(Qt::Key_C, Qt::AltModifier);
    QTRY_VERIFY(QApplication::activePopupWidget());
    press(Qt::Key_B);
    QTRY_COMPARE(QApplication::activePopupWidget(),
                 static_cast<QWidget*>(&designChild<QMenu>(window(), "mnuZvh")));
    press(Qt::Key_Down);
    press(Qt::Key_Return);
    QTRY_VERIFY(!QApplication::activePopupWidget());
    QCOMPARE(window().cell(CardColumn::Vg, 1).text(), QStringLiteral("Carry-over"));

    // This key must reach the card and not a menu that still holds the keyboard. The save question
    // is the proof, as the combining has changed the card.
    press(Qt::Key_Escape);

    QVERIFY(window().savePrompt());
    // Cancel, so that the test does not end with the question still open.
    QTest::mouseClick(&designChild<QPushButton>(*window().savePrompt(), "cmdAbb"), Qt::LeftButton);
  }

  void titleTakesAnAmpersand() {
    // The title is padded with blanks to 26 characters, as a title from the file can be. The box
    // must show it without them.
    openCard(storedTitle(makeCard({purchase(10, -1000.0)}), "Smith" + std::string(21, ' ')));

    press(Qt::Key_T, Qt::ControlModifier);

    QVERIFY(titleBox().isVisible());
    QCOMPARE(titleBox().geometry(), QRect(8, 0, 305, 32));
    QCOMPARE(titleBox().text(), QStringLiteral("Smith"));
    // The caret stands behind the last letter with nothing selected, so typing adds to the title.
    // This differs from the line box, where typing replaces the proposal.
    QCOMPARE(titleBox().cursorPosition(), 5);
    QVERIFY(!titleBox().hasSelectedText());
    QCOMPARE(QApplication::focusWidget(), &titleBox());
    verifyCommandsOffered(false);

    answer(QStringLiteral(" & Sons"));

    QVERIFY(!titleBox().isVisible());
    QCOMPARE(state().card.title, std::string("Smith & Sons"));
    QCOMPARE(designChild<QLabel>(window(), "lblT").text(), QStringLiteral("Smith & Sons"));
    QCOMPARE(captionOf(designChild<QLabel>(window(), "lblT")), QStringLiteral("Smith && Sons"));
    QCOMPARE(designChild<QLabel>(window(), "lblsz").text(), QStringLiteral("* 0"));
    verifyCommandsOffered(true);
  }

  void titleFieldTakesOnlyWhatAStoredTitleHolds() {
    openCard(storedTitle(Card{}, "Oil"));
    press(Qt::Key_T, Qt::ControlModifier);
    // One Backspace for each letter of the old title, from the caret at its end.
    for (int i = 0; i < 3; ++i) {
      press(Qt::Key_Backspace);
    }
    QCOMPARE(titleBox().text(), QString());

    // Neither ÿ in first place (the mark of a deleted card) nor a character Windows-1252
    // lacks; an empty field cannot be confirmed.
    type(QString::fromUtf8("ÿΩ"));
    // With ÿ refused, the Ω is tried in first place as well, and the field stays empty.
    QCOMPARE(titleBox().text(), QString());
    press(Qt::Key_Return);
    QVERIFY(titleBox().isVisible());
    QVERIFY(window().commandRunning());

    // The same ÿ is taken here because it no longer comes first.
    answer(QString::fromUtf8("Öl ÿ €"));

    // One byte for each character: in Windows-1252 Ö is d6, ÿ is ff and € is 80.
    QCOMPARE(state().card.title, std::string("\xd6l \xff \x80"));
    QCOMPARE(designChild<QLabel>(window(), "lblT").text(), QString::fromUtf8("Öl ÿ €"));
  }

  void escapeKeepsTheTitle() {
    openCard(storedTitle(Card{}, "Oil"));
    press(Qt::Key_T, Qt::ControlModifier);
    type(QStringLiteral(" & Gas"));

    press(Qt::Key_Escape);

    QVERIFY(!titleBox().isVisible());
    QCOMPARE(state().card.title, std::string("Oil"));
    // Leaving the title by Esc must not mark the card as changed, although text had been typed.
    QCOMPARE(state().card.changed, 0);
    QCOMPARE(designChild<QLabel>(window(), "lblT").text(), QStringLiteral("Oil"));
    verifyCommandsOffered(true);
  }

  // The column storedLines is the number of lines in the file afterwards: 1 is the card as first
  // saved, 2 includes the sale typed in the test.
  void saveQuestionAnswers_data() {
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<int>("storedLines");
    QTest::newRow("Cancel, by Esc") << "esc" << false << 1;
    QTest::newRow("No") << "no" << true << 1;
    QTest::newRow("Yes, by Enter") << "enter" << true << 2;
  }

  void saveQuestionAnswers() {
    QFETCH(QString, answer);
    QFETCH(bool, closes);
    QFETCH(int, storedLines);
    const std::int32_t satz =
        saveToFile(storedTitle(makeCard({purchase(10, -1000.0, 1995, 1, 1)}), "Siemens"));
    // The first card of a new file has its head record at 7, which lblsz shows as 1.
    QCOMPARE(satz, 7);
    openStoredCard(satz);
    QSignalSpy closed(&window(), &CardWindow::closed);
    press(Qt::Key_A, Qt::ControlModifier);
    answerAll({"s", "4", "01.03.1995", "480"});
    QCOMPARE(designChild<QAction>(window(), "mnuKs").text(),
             QStringLiteral("Clo&se Card ...       ESC,"));

    press(Qt::Key_Escape);

    SavePrompt* prompt = window().savePrompt();
    QVERIFY(prompt);
    // The prompt is a window of its own and has to be active before keys mean anything to it.
    QVERIFY(QTest::qWaitForWindowActive(prompt));
    // The card stays readable under the prompt: nothing of it is drawn disabled.
    QVERIFY(window().isEnabled());
    QVERIFY(window().lblS(9).isEnabled());
    QVERIFY(designChild<QLabel>(window(), "lblT").isEnabled());
    verifyCommandsOffered(false);
    if (answer == "esc") {
      QTest::keyClick(prompt, Qt::Key_Escape);
    } else if (answer == "no") {
      QTest::mouseClick(&designChild<QPushButton>(*prompt, "cmdNein"), Qt::LeftButton);
    } else {
      QTest::keyClick(prompt, Qt::Key_Return);
    }

    // The signal and the visibility are checked together: a cancelled close must neither hide the
    // window nor announce that it was closed.
    QCOMPARE(closed.count(), closes ? 1 : 0);
    QCOMPARE(window().isVisible(), !closes);
    const std::optional<Card> stored = storedCard(satz);
    QVERIFY(stored);
    QCOMPARE(int(stored->zend), storedLines);
    if (storedLines == 2) {
      QCOMPARE(stored->line(2).kind, LineKind::Sale);
      QCOMPARE(stored->line(2).number, 4);
      QCOMPARE(stored->line(2).lineTotal, 480.0);
      // The shares left after the sale, 10 - 4.
      QCOMPARE(stored->sumanz, 6);
    }
    if (!closes) {
      QVERIFY(window().isEnabled());
      QCOMPARE(designChild<QLabel>(window(), "lblsz").text(), QStringLiteral("* 1"));
      // After Cancel the sale is still on the card in memory, though the file has only the
      // purchase.
      QCOMPARE(state().card.zend, 2);
      verifyCommandsOffered(true);
    } else {
      // No as well as Yes must leave the state without a pending change.
      QCOMPARE(state().card.changed, 0);
    }
    QVERIFY(messages().messages.empty());
  }

  void failedSaveKeepsTheCardOpen() {
    const std::int32_t satz =
        saveToFile(storedTitle(makeCard({purchase(10, -1000.0, 1995, 1, 1)}), "Siemens"));
    openStoredCard(satz);
    QSignalSpy closed(&window(), &CardWindow::closed);
    designChild<QAction>(window(), "mnuZl(1)").trigger();
    m_files->clearLog();
    // Set up only now, because saveToFile writes through the same wrapper and its writes have to
    // succeed. The next write fails, which is the first one of the save below.
    m_files->failNth(FsCall::Write, 1);

    designChild<QAction>(window(), "mnuKs").trigger();
    QVERIFY(window().savePrompt());
    QTest::mouseClick(&designChild<QPushButton>(*window().savePrompt(), "cmdJa"), Qt::LeftButton);

    QCOMPARE(messages().messages.size(), std::size_t(1));
    QCOMPARE(messages().messages[0].kind, MessageKind::ErrorReport);
    QCOMPARE(messages().messages[0].text,
             QStringLiteral("Sub_speichern:  Error 5,  'injected failure'"));
    QCOMPARE(closed.count(), 0);
    QVERIFY(window().isVisible());
    QCOMPARE(designChild<QLabel>(window(), "lblsz").text(), QStringLiteral("* 1"));
    // The failed save undoes nothing in memory: the line stays deleted there and the star stays
    // on, so the user can try again. The file still has the line.
    QCOMPARE(state().card.zend, 0);
    verifyCommandsOffered(true);
    QCOMPARE(int(storedCard(satz)->zend), 1);
  }

  void unsavableTitleIsReportedBySave() {
    // Only a pasted text brings a title like this; the save refuses it.
    Card card = storedTitle(makeCard({purchase(1, -1.0)}), "\xff"
                                                           "Ghost");
    // The card must count as changed, or closing it would bring no save question.
    card.changed = 1;
    openCard(card);

    window().closeCard();
    QTest::mouseClick(&designChild<QPushButton>(*window().savePrompt(), "cmdJa"), Qt::LeftButton);

    QCOMPARE(messages().messages.size(), std::size_t(1));
    QVERIFY(messages().messages[0].text.startsWith(QStringLiteral("Sub_speichern:  Error 1005")));
    QVERIFY(window().isVisible());
    // lesatz is the head record of the last card in the file, 14 after two cards. At 0 the file
    // has no card, so the refused one was not written.
    QCOMPARE(state().lesatz, 0);
  }

  // Two cards at 7 and 14 leave a hole at 7 when the first is deleted. A new card must go there
  // instead of behind the last one.
  void deletedCardLeavesAHoleTheNextNewCardFills() {
    const std::int32_t first = saveToFile(storedTitle(makeCard({purchase(1, -1.0)}), "Allianz"));
    const std::int32_t second = saveToFile(storedTitle(makeCard({purchase(2, -2.0)}), "Bayer"));
    QCOMPARE(first, 7);
    QCOMPARE(second, 14);
    openStoredCard(first);
    QSignalSpy closed(&window(), &CardWindow::closed);
    QVERIFY(designChild<QMenu>(window(), "mnuKlh").isEnabled());

    // This item by itself leaves the card open; the deletion comes from the trigger of mnuKl.
    designChild<QAction>(window(), "mnuKl1").trigger();
    QCOMPARE(closed.count(), 0);
    designChild<QAction>(window(), "mnuKl").trigger();

    QCOMPARE(closed.count(), 1);
    QVERIFY(!window().isVisible());
    const Result<CardPeek> hole = Sub_peekcard(state(), first);
    QVERIFY(hole.ok());
    QVERIFY(hole.value().slotEmpty);
    // The end of the file does not move, as the deleted card was not the last one.
    QCOMPARE(state().lesatz, second);

    Card fresh = storedTitle(Card{}, "Commerzbank");
    // The new card has no satz yet. It is marked as changed so that closing it leads to the save
    // question.
    fresh.changed = 1;
    openCard(fresh);
    press(Qt::Key_A, Qt::ControlModifier);
    // The empty third answer takes the proposed date, today.
    answerAll({"p", "3", "", "90"});
    press(Qt::Key_Escape);
    QTest::mouseClick(&designChild<QPushButton>(*window().savePrompt(), "cmdJa"), Qt::LeftButton);

    // The new card got the record of the deleted one, and lesatz, checked below, shows that the
    // file did not grow.
    QCOMPARE(state().card.satz, first);
    const std::optional<Card> stored = storedCard(first);
    QVERIFY(stored);
    // Only the eleven letters of the name are compared, since a title can carry blanks at its end.
    QCOMPARE(stored->title.substr(0, 11), std::string("Commerzbank"));
    QCOMPARE(stored->line(1).lineTotal, -90.0);
    QCOMPARE(state().lesatz, second);
  }

  void deletionBeyondTheLastCardIsRefused() {
    (void)saveToFile(storedTitle(makeCard({purchase(1, -1.0)}), "Allianz"));
    Card card = storedTitle(makeCard({purchase(1, -1.0)}), "Lost");
    // The file has a single card at 7, so 70 lies beyond its end.
    card.satz = 70;
    openCard(card);
    QSignalSpy closed(&window(), &CardWindow::closed);

    designChild<QAction>(window(), "mnuKl").trigger();

    // The beep must come before the box, so the order of the events is compared and not just their
    // number.
    QCOMPARE(messages().events, (std::vector<std::string>{"beep", "box"}));
    QCOMPARE(messages().messages[0].text, QStringLiteral("File-Error:  satz& > lesatz&"));
    QCOMPARE(closed.count(), 0);
    QVERIFY(window().isVisible());
    verifyCommandsOffered(true);
  }

  void nothingElseStartsWhileAQuestionWaits_data() {
    QTest::addColumn<QString>("question");
    QTest::newRow("a line question") << "line";
    QTest::newRow("the title question") << "title";
    QTest::newRow("a yield question") << "yield";
    QTest::newRow("the save question") << "save";
  }

  void nothingElseStartsWhileAQuestionWaits() {
    QFETCH(QString, question);
    Card card = makeCard({purchase(10, -1000.0, 1995, 1, 1)});
    // Marked as changed so that Esc leads to the save question in the last row.
    card.changed = 1;
    openCard(card);
    // With text to paste, the paste item would be enabled if no question stood; at the end of the
    // test it is.
    QGuiApplication::clipboard()->setText(QStringLiteral("text to paste"));
    QSignalSpy closed(&window(), &CardWindow::closed);

    if (question == "line") {
      press(Qt::Key_A, Qt::ControlModifier);
    } else if (question == "title") {
      press(Qt::Key_T, Qt::ControlModifier);
    } else if (question == "yield") {
      press(Qt::Key_Y, Qt::ControlModifier);
    } else {
      press(Qt::Key_Escape);
    }
    // The yield question uses the line box too. For the save question neither box is open, and the
    // line box is watched to see that it stays hidden and in its place.
    QLineEdit* box = question == "title" ? &titleBox() : &lineBox();
    const QRect place = box->geometry();
    const bool inBox = question != "save";
    QCOMPARE(box->isVisible(), inBox);
    QCOMPARE(window().savePrompt() != nullptr, !inBox);
    verifyCommandsOffered(false);

    // The shortcut keys, the pop-up and a close from the desktop all come to nothing.
    for (const Qt::Key key : {Qt::Key_A, Qt::Key_T, Qt::Key_Y, Qt::Key_S, Qt::Key_V}) {
      // Each shortcut is sent to the window and then to whatever has the keyboard, as the two ways
      // pass through different widgets.
      QTest::keyClick(&window(), key, Qt::ControlModifier);
      press(key, Qt::ControlModifier);
    }
    QTest::mouseClick(window().centralWidget(), Qt::RightButton, {}, QPoint(600, 10));
    QVERIFY(!QApplication::activePopupWidget());
    window().close();
    // Lets a close or a pop-up that was merely queued take effect before the checks.
    QCoreApplication::processEvents();

    QCOMPARE(closed.count(), 0);
    QVERIFY(window().isVisible());
    QCOMPARE(box->isVisible(), inBox);
    QCOMPARE(box->geometry(), place);
    if (question != "title") {
      QVERIFY(!titleBox().isVisible());
    }
    verifyCommandsOffered(false);

    if (inBox) {
      press(Qt::Key_Escape);
    } else {
      QTest::mouseClick(&designChild<QPushButton>(*window().savePrompt(), "cmdAbb"),
                        Qt::LeftButton);
    }
    QVERIFY(!box->isVisible());
    // Once the question is answered, the commands come back, and the line count below shows that
    // none of the refused keys left a line behind.
    verifyCommandsOffered(true);
    QVERIFY(designChild<QAction>(window(), "mnuClp").isEnabled());
    QCOMPARE(state().card.zend, 1);
  }

  // Ten shares bought for 1000 and sold at 110 bring 1100, a balance of 100 and a ratio of 100 /
  // 1000 = 10 percent. The sale falls exactly one year after the purchase, so the yield per year
  // equals the ratio. At 90 the same figures turn negative.
  void hypotheticalSaleFillsTheYieldRows_data() {
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("balance");
    QTest::addColumn<QString>("ratio");
    QTest::addColumn<QString>("yield");
    QTest::newRow("at a gain") << "110"
                               << "100,00"
                               << "10,00"
                               << "10,00";
    QTest::newRow("at a loss") << "90"
                               << "-100,00"
                               << "-10,00"
                               << "-10,00";
  }

  void hypotheticalSaleFillsTheYieldRows() {
    QFETCH(QString, price);
    QFETCH(QString, balance);
    QFETCH(QString, ratio);
    QFETCH(QString, yield);
    Card card = makeCard({purchase(10, -1000.0, 1995, 1, 1)});
    card.satz = 7;
    openCard(card);
    // The dots stand for questions to follow. A card whose shares are all sold needs no
    // hypothetical sale, and its caption comes without them.
    QCOMPARE(designChild<QAction>(window(), "mnuRb").text(),
             QStringLiteral("Calculate &Yield ..."));

    press(Qt::Key_Y, Qt::ControlModifier);

    // Over lblS(11), proposing today, which is later than the last line.
    verifyAsking(lineBoxAt(3720, 6120), QStringLiteral("30.06.1995"));
    QCOMPARE(window().lblS(10).text(), QStringLiteral("BALANCE with sale on"));
    answer(QStringLiteral("01.01.1996"));

    // Over lblS(13), narrower, proposing the effective average price.
    verifyAsking(lineBoxAt(5520, 6120, 1500), QStringLiteral("100,00"));
    QCOMPARE(window().lblS(11).text(), QStringLiteral("01.01.1996"));
    QCOMPARE(window().lblS(12).text(), QStringLiteral("for"));
    QCOMPARE(window().lblS(14).text(), QStringLiteral("/share"));
    answer(price);

    QVERIFY(!lineBox().isVisible());
    // The price question had narrowed the box to 100 pixels; it must be back at 113 for the cells
    // of the lines.
    QCOMPARE(lineBox().width(), 113);
    const std::array<QString, 12> rows = {"BALANCE with sale on",
                                          "01.01.1996",
                                          "for",
                                          price + ",00",
                                          "/share",
                                          balance,
                                          "",
                                          "P/S-RATIO and YIELD p.a. would be",
                                          ratio,
                                          "%",
                                          yield,
                                          "%"};
    // The twelve texts belong to lblS(10) to lblS(21), hence the offset of 10.
    for (int i = 10; i <= 21; ++i) {
      QCOMPARE(window().lblS(i).text(), rows[static_cast<std::size_t>(i - 10)]);
    }
    // A sale on paper is no change to the card.
    QCOMPARE(designChild<QLabel>(window(), "lblsz").text(), QStringLiteral("1"));
    verifyCommandsOffered(true);
  }

  // The second row answers the date first, so Esc has to take back a date that is already on show.
  void escapeAtAYieldQuestionShowsNoYield_data() {
    QTest::addColumn<QStringList>("answers");
    QTest::newRow("at the date") << QStringList{};
    QTest::newRow("at the price") << QStringList{"01.01.1996"};
  }

  void escapeAtAYieldQuestionShowsNoYield() {
    QFETCH(QStringList, answers);
    openCard(makeCard({purchase(10, -1000.0, 1995, 1, 1)}));
    press(Qt::Key_Y, Qt::ControlModifier);
    answerAll(answers);

    press(Qt::Key_Escape);

    QVERIFY(!lineBox().isVisible());
    for (int i = 10; i <= 21; ++i) {
      QCOMPARE(window().lblS(i).text(), QString());
    }
    // A saleDay of 0 means that no sale is kept, not even the date that was already confirmed.
    QCOMPARE(state().card.saleDay, 0);
    verifyCommandsOffered(true);
  }

  // All ten shares are sold, so the yield is worked out from the lines without a question: 1100
  // for 1000 after exactly one year is 10 percent.
  void completeCardYieldIsSavedWithTheCard() {
    const std::int32_t satz = saveToFile(storedTitle(
        makeCard({purchase(10, -1000.0, 1995, 1, 1), sale(10, 1100.0, 1996, 1, 1)}), "Done"));
    openStoredCard(satz);
    QCOMPARE(designChild<QAction>(window(), "mnuRb").text(), QStringLiteral("Calculate &Yield"));

    press(Qt::Key_Y, Qt::ControlModifier);

    QVERIFY(!lineBox().isVisible());
    QCOMPARE(window().lblS(10).text(), QStringLiteral("YIELD p.a."));
    QCOMPARE(window().lblS(15).text(), QStringLiteral("10,00"));
    QCOMPARE(window().lblS(16).text(), QStringLiteral("%"));
    // Unlike a sale on paper, this yield is part of the card, so it counts as a change and is
    // saved.
    QCOMPARE(designChild<QLabel>(window(), "lblsz").text(), QStringLiteral("* 1"));

    press(Qt::Key_Escape);
    QTest::mouseClick(&designChild<QPushButton>(*window().savePrompt(), "cmdJa"), Qt::LeftButton);

    const std::optional<Card> stored = storedCard(satz);
    QVERIFY(stored);
    QCOMPARE(stored->yieldPa, 10.0f);
    // The value -1 marks a yield of the card's own lines. A hypothetical sale has its day here,
    // and 0 means that there is none.
    QCOMPARE(stored->saleDay, -1);
  }

  void negativeSharesRefuseTheYield() {
    // A sale without a purchase leaves the card at -5 shares.
    openCard(makeCard({sale(5, 50.0, 1995, 1, 1)}));

    press(Qt::Key_Y, Qt::ControlModifier);

    QCOMPARE(messages().events, (std::vector<std::string>{"beep", "box"}));
    QCOMPARE(messages().messages[0].text, QStringLiteral("Card-Error:  sumanz% < 0"));
    // The refusal comes before the first question, so no box opens and the yield rows stay empty.
    QVERIFY(!lineBox().isVisible());
    QCOMPARE(window().lblS(10).text(), QString());
    verifyCommandsOffered(true);
  }

  void cardBeyondTheShareRangeOpensAndSaves() {
    // Only a damaged file holds this: 40000 shares in two purchases. The count is shown at
    // its limit, not wrapped round to a negative one.
    const std::int32_t satz = saveToFile(storedTitle(
        makeCard({purchase(20000, -2000.0, 1995, 1, 1), purchase(20000, -2000.0, 1995, 2, 1)}),
        "Pennies"));
    openStoredCard(satz);
    QCOMPARE(window().lblS(6).text(), QStringLiteral("32767"));

    press(Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(messages().messages.size(), std::size_t(1));
    QCOMPARE(messages().messages[0].text, QStringLiteral("Card-Error:  sumanz% > 32767"));

    // Selling some of them brings it back within the range.
    press(Qt::Key_A, Qt::ControlModifier);
    answerAll({"s", "10000", "01.03.1995", "1500"});
    // 40000 - 10000 = 30000. This holds only if the true count was kept behind the display:
    // counting down from the 32767 shown would give 22767.
    QCOMPARE(window().lblS(6).text(), QStringLiteral("30000"));
    press(Qt::Key_Escape);
    QTest::mouseClick(&designChild<QPushButton>(*window().savePrompt(), "cmdJa"), Qt::LeftButton);

    const std::optional<Card> stored = storedCard(satz);
    QVERIFY(stored);
    QCOMPARE(int(stored->zend), 3);
    // The saved card must give the same count when it is read back from the file.
    QCOMPARE(stored->sumanz, 30000);
  }
};

// Provides the main function, which creates the QApplication the widgets need and runs the private
// slots as tests. The moc file included below is needed because the Q_OBJECT class is defined in a
// source file and not in a header.
QTEST_MAIN(CardEditingTest)

#include "card_editing_test.moc"
