// The card window's Clipboard menu and "&Print Card": the key data copied as text, pasted back
// into a new card after the question, the messages of a refused or partial paste, and the
// printer failure report on a machine without a printer.
#include "ui_test_support.h"

#include "card/card_fixtures.h"
#include "card/card_totals.h"
#include "card/clipboard_text.h"
#include "ui/card_window.h"

#include <QAction>
#include <QClipboard>
#include <QLabel>
#include <QPrinterInfo>
#include <QTest>

#include <memory>

using namespace zarvo;
using namespace zarvo::ui;
using namespace zarvo::ui::testing;

// Each test puts a card into the state held by the test services, builds a real CardWindow from
// those services and triggers a menu action by its object name. The outcome is then read from
// three places: the card in the state, the system clipboard and the list of recorded messages.
// Questions get their answer from the recorder, so a test that needs Cancel sets it before the
// trigger. The clipboard outlives a single test, which is why init empties it.
class CardClipboardTest : public QObject {
  Q_OBJECT

private:
  std::unique_ptr<TestServices> m_services;
  std::unique_ptr<CardWindow> m_window;

  PortfolioState& state() { return m_services->state; }
  RecordingPresenter& messages() { return m_services->messages; }

  void openCard(Card card) {
    state().card = std::move(card);
    (void)Sub_totals(state().card);
    // The new window is built before the assignment destroys the previous one, so a test may call
    // openCard twice. The card has to be in the state first, as the window shows the card it finds
    // there.
    m_window = std::make_unique<CardWindow>(m_services->services());
    m_window->show();
    m_window->displayCard();
  }

  QAction& item(const char* name) {
    auto* action = m_window->findChild<QAction*>(QString::fromLatin1(name));
    Q_ASSERT(action != nullptr);
    return *action;
  }

  static Card titled(Card card, const char* title) {
    card.title = title;
    return card;
  }
  static Card sampleCard() {
    return titled(
        fixture::makeCard({fixture::carryOver(80.5), fixture::purchase(10, -1000.125, 1995, 2, 1),
                           fixture::sale(4, 480, 1995, 3, 1)}),
        "Smith & Sons");
  }

private slots:
  void init() {
    QGuiApplication::clipboard()->clear();
    m_services = std::make_unique<TestServices>();
    state().CurrencyUnit = "€";
  }

  // The window goes while the services it was built from still exist; init replaces those only
  // afterwards.
  void cleanup() { m_window.reset(); }

  void copyPutsTheKeyDataOnTheClipboard() {
    openCard(sampleCard());
    item("mnuClc").trigger();
    // The expected text comes from the same function that defines the format, so this checks that
    // the text reaches the clipboard whole, not how its lines are laid out.
    const QString expected =
        QString::fromStdString(Sub_clipbcopy(state().card, m_services->regional));
    QCOMPARE(QGuiApplication::clipboard()->text(), expected);
    QVERIFY(expected.startsWith(QStringLiteral("Smith & Sons")));
    // The copy changes nothing on the card.
    QCOMPARE(state().card.changed, std::int16_t{0});
    QVERIFY(item("mnuClp").isEnabled());
  }

  void pasteAfterOkBuildsANewChangedCard() {
    openCard(sampleCard());
    item("mnuClc").trigger();
    const Card copied = state().card;
    openCard(titled(fixture::makeCard({}), "Other"));
    // A record number is planted on the open card, so that the 0 found after the paste shows that
    // the card counts as new and will not overwrite record 14.
    state().card.satz = 14;
    messages().onPresent = nullptr; // OK to the question
    item("mnuClp").trigger();
    QCOMPARE(messages().messages.size(), std::size_t{1});
    QCOMPARE(messages().messages[0].kind, MessageKind::Confirmation);
    QCOMPARE(state().card.satz, 0);
    QCOMPARE(state().card.changed, std::int16_t{1});
    QCOMPARE(state().card.zend, copied.zend);
    QCOMPARE(state().card.cardTotal, copied.cardTotal);
    QCOMPARE(state().card.sumanz, copied.sumanz);
  }

  void cancelAtTheQuestionKeepsTheCard() {
    openCard(sampleCard());
    QGuiApplication::clipboard()->setText(
        QStringLiteral("New\r\nPurchase\t1\t01.01.1995\t\t-5\r\n"));
    // The clipboard was filled from outside the window, so the card is displayed again before the
    // paste item is used.
    m_window->displayCard();
    messages().answer = MessageAnswer::Cancel;
    item("mnuClp").trigger();
    QCOMPARE(QString::fromStdString(state().card.title).trimmed(), QStringLiteral("Smith & Sons"));
    QCOMPARE(state().card.zend, std::int16_t{3});
  }

  void anIncompatibleLineIsNamed() {
    openCard(sampleCard());
    QGuiApplication::clipboard()->setText(QStringLiteral(
        "New\r\nPurchase\t1\t01.01.1995\t\t-5\r\npurchase\t1\t01.01.1995\t\t-5\r\n"));
    m_window->displayCard();
    // The message stands over the new card, not over the old one.
    QString titleUnderTheMessage;
    // The label is read inside the callback, while the message stands; after trigger() returns it
    // could no longer tell what the user saw under the message.
    messages().onPresent = [this, &titleUnderTheMessage](const Message& message) {
      if (message.kind == MessageKind::Refusal) {
        titleUnderTheMessage = designChild<QLabel>(*m_window, "lblT").text();
      }
    };
    item("mnuClp").trigger();
    QCOMPARE(titleUnderTheMessage, QStringLiteral("New"));
    QCOMPARE(messages().messages.size(), std::size_t{2});
    QCOMPARE(messages().messages[1].kind, MessageKind::Refusal);
    QCOMPARE(messages().messages[1].text, QString::fromStdString(incompatibilityMessage(2)));
    QCOMPARE(state().card.zend, std::int16_t{1});
  }

  void printWithoutAPrinterReportsTheFailure() {
    if (!QPrinterInfo::availablePrinters().isEmpty()) {
      QSKIP("this machine has a printer");
    }
    openCard(sampleCard());
    item("mnuKd").trigger();
    QCOMPARE(messages().messages.size(), std::size_t{1});
    QCOMPARE(messages().messages[0].kind, MessageKind::ErrorReport);
    QVERIFY(messages().messages[0].text.startsWith(QStringLiteral("Sub_PrintFrm:  Error 482")));
    // The card's commands are offered again afterwards.
    QVERIFY(!m_window->commandRunning());
    QVERIFY(item("mnuKd").isEnabled());
  }
};

QTEST_MAIN(CardClipboardTest)
#include "card_clipboard_test.moc"
