// The new-card dialog's title field and the save prompt's answers, typed and clicked.
#include "ui_test_support.h"

#include "ui/new_card_dialog.h"
#include "ui/save_prompt.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace zarvo;
using namespace zarvo::ui;
using namespace zarvo::ui::testing;

// Drives two dialogs with simulated key strokes and clicks, then checks what they leave in the
// data they were given. The title tests build a dialog on a fresh Card and read either the field's
// text or card.title after a button has closed it. The prompt tests pass a PortfolioState and a
// card window to askToSaveCard, then compare the string left in inputResult with the answer the
// signal carries. Functions ending in _data supply the rows that Qt Test feeds, one run per row,
// to the test of the same name. The metatype declaration lets SaveAnswer travel through those rows
// and the signal spy as a QVariant.
Q_DECLARE_METATYPE(zarvo::ui::SaveAnswer)

class DialogsTest : public QObject {
  Q_OBJECT

private slots:
  void titleFieldTakesOnlyWhatACardCanStore_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");

    QTest::newRow("plain title") << "Siemens AG"
                                 << "Siemens AG";
    QTest::newRow("Windows-1252 letters and signs")
        << QString::fromUtf8("Müller & Söhne € ‰ Œ") << QString::fromUtf8("Müller & Söhne € ‰ Œ");
    // The ÿ is dropped only at the first position: "ÿabc" becomes "abc", while "aÿ" in the next
    // row stays whole.
    QTest::newRow("code 255 first is the deleted mark") << QString::fromUtf8("ÿabc") << "abc";
    QTest::newRow("code 255 after the first character")
        << QString::fromUtf8("aÿ") << QString::fromUtf8("aÿ");
    // Only the characters without a Windows-1252 code drop out; the others stay in order, so
    // "AĀ日Ωb" leaves "Ab".
    QTest::newRow("letters Windows-1252 lacks") << QString::fromUtf8("AĀ日Ωb") << "Ab";
    QTest::newRow("26 characters at most") << "ABCDEFGHIJKLMNOPQRSTUVWXYZ12"
                                           << "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  }

  void titleFieldTakesOnlyWhatACardCanStore() {
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    Card card;
    NewCardDialog dialog(card, nullptr);
    dialog.show();
    typeText(&designChild<QLineEdit>(dialog, "txtNKa"), typed);
    QCOMPARE(designChild<QLineEdit>(dialog, "txtNKa").text(), kept);
  }

  void editsThatWouldPutCode255FirstAreRefused() {
    Card card;
    NewCardDialog dialog(card, nullptr);
    dialog.show();
    QLineEdit& field = designChild<QLineEdit>(dialog, "txtNKa");
    typeText(&field, QString::fromUtf8("aÿb"));
    QTest::keyClick(&field, Qt::Key_Home);
    QTest::keyClick(&field, Qt::Key_Delete);
    QCOMPARE(field.text(), QString::fromUtf8("aÿb"));
    field.end(false);
    QTest::keyClick(&field, Qt::Key_Home);
    QTest::keyClick(&field, Qt::Key_Right);
    QTest::keyClick(&field, Qt::Key_Backspace);
    QCOMPARE(field.text(), QString::fromUtf8("aÿb"));
  }

  void okStoresTheTitleAsWindows1252Bytes() {
    Card card;
    NewCardDialog dialog(card, nullptr);
    dialog.show();
    QCOMPARE(dialog.focusWidget(), &designChild<QLineEdit>(dialog, "txtNKa"));
    typeText(&designChild<QLineEdit>(dialog, "txtNKa"), QString::fromUtf8(" Müller € "));
    QTest::mouseClick(&designChild<QPushButton>(dialog, "cmdOK"), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(card.title, std::string(" M\xFCller \x80 "));
  }

  void cancelLeavesTheTitleAlone() {
    Card card;
    NewCardDialog dialog(card, nullptr);
    dialog.show();
    QTest::keyClicks(&designChild<QLineEdit>(dialog, "txtNKa"), "Siemens");
    QTest::mouseClick(&designChild<QPushButton>(dialog, "cmdAbb"), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(card.title, std::string());
  }

  void savePromptAnswers_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<SaveAnswer>("answer");

    QTest::newRow("Enter is Yes") << "Enter" << SaveAnswer::Yes;
    QTest::newRow("Esc is Cancel") << "Esc" << SaveAnswer::Cancel;
    QTest::newRow("No button") << "No" << SaveAnswer::No;
    QTest::newRow("Cancel button") << "Cancel" << SaveAnswer::Cancel;
    QTest::newRow("Yes button") << "Yes" << SaveAnswer::Yes;
    QTest::newRow("Tab to No, then Enter") << "TabEnter" << SaveAnswer::No;
  }

  void savePromptAnswers() {
    QFETCH(QString, how);
    QFETCH(SaveAnswer, answer);

    QWidget cardWindow;
    cardWindow.show();
    QPointer<SavePrompt> prompt = askToSaveCard(cardWindow);
    QVERIFY(QTest::qWaitForWindowExposed(prompt.data()));
    // The card window takes no input under the prompt, yet is not drawn disabled.
    QCOMPARE(QApplication::activeModalWidget(), prompt.data());
    QVERIFY(cardWindow.isEnabled());
    QVERIFY(prompt->isEnabled());
    QCOMPARE(prompt->focusWidget(), &designChild<QPushButton>(*prompt, "cmdJa"));
    QSignalSpy spy(prompt.data(), &SavePrompt::answered);

    if (how == "Enter") {
      QTest::keyClick(prompt->focusWidget(), Qt::Key_Return);
    } else if (how == "Esc") {
      QTest::keyClick(prompt->focusWidget(), Qt::Key_Escape);
    } else if (how == "TabEnter") {
      QTest::keyClick(prompt->focusWidget(), Qt::Key_Tab);
      QTest::keyClick(prompt->focusWidget(), Qt::Key_Return);
    } else {
      QPushButton& button = how == "No"       ? designChild<QPushButton>(*prompt, "cmdNein")
                            : how == "Cancel" ? designChild<QPushButton>(*prompt, "cmdAbb")
                                              : designChild<QPushButton>(*prompt, "cmdJa");
      QTest::mouseClick(&button, Qt::LeftButton);
    }

    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.front().front().value<SaveAnswer>(), answer);
    QVERIFY(cardWindow.isEnabled());
    QTRY_VERIFY(prompt.isNull());
  }

  void savePromptCannotBeClosedWithoutAnAnswer() {
    QWidget cardWindow;
    cardWindow.show();
    QPointer<SavePrompt> prompt = askToSaveCard(cardWindow);
    QSignalSpy spy(prompt.data(), &SavePrompt::answered);
    QVERIFY(!prompt->close());
    QVERIFY(prompt->isVisible());
    QCOMPARE(spy.count(), 0);
    QCOMPARE(QApplication::activeModalWidget(), prompt.data());
    QTest::mouseClick(&designChild<QPushButton>(*prompt, "cmdNein"), Qt::LeftButton);
    QCOMPARE(spy.count(), 1);
  }
};

QTEST_MAIN(DialogsTest)
#include "dialogs_test.moc"
