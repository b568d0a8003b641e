// The program's message boxes: the error report's text, the beep before a consistency error,
// the icon and buttons of each kind, and the real QMessageBox the program shows.
#include "ui_test_support.h"

#include "ui/file_reports.h"
#include "ui/message_box.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTest>

using namespace zarvo;
using namespace zarvo::ui;
using namespace zarvo::ui::testing;

// Tests messages at two levels. The first tests send them to a RecordingPresenter and compare the
// order of its events and the message contents; the later ones run MessageBoxPresenter and inspect
// the QMessageBox while it is open. A modal box holds up its caller, so whenModalOpens has to be
// armed before the call, and its callback both reads the box and answers it. The metatype
// declarations let the enum values serve as QTest data columns.
Q_DECLARE_METATYPE(zarvo::ui::MessageKind)
Q_DECLARE_METATYPE(zarvo::ui::MessageIcon)

class MessageBoxTest : public QObject {
  Q_OBJECT

private slots:
  void errorReportText_data() {
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");

    // One blank is put between prefix and number, then a comma and two blanks before the quoted
    // text.
    QTest::newRow("open") << "Sub_valdatei:  Error" << 13 << "Permission denied"
                          << "Sub_valdatei:  Error 13,  'Permission denied'";
    // The prefix is not trimmed: its own blank and the added one make two blanks before 28.
    QTest::newRow("a prefix ending in a blank")
        << "Sub_newdat:  Error " << 28 << "No space left on device"
        << "Sub_newdat:  Error  28,  'No space left on device'";
  }

  void errorReportText() {
    QFETCH(QString, prefix);
    QFETCH(int, number);
    QFETCH(QString, text);
    QFETCH(QString, shown);
    RecordingPresenter presenter;
    reportError(presenter, prefix.toStdString(), Error{number, text.toStdString()});
    // The whole event list is compared, so a beep before a plain error report would fail here.
    QCOMPARE(presenter.events, std::vector<std::string>{"box"});
    QCOMPARE(presenter.messages.front().kind, MessageKind::ErrorReport);
    QCOMPARE(presenter.messages.front().text, shown);
  }

  void consistencyErrorsBeepFirst() {
    RecordingPresenter presenter;
    showConsistencyError(presenter, QStringLiteral("Card-Error:  zend >= 19"));
    // The outer parentheses keep the comma of the initializer list from splitting the macro's
    // arguments.
    QCOMPARE(presenter.events, (std::vector<std::string>{"beep", "box"}));
    QCOMPARE(presenter.messages.front().kind, MessageKind::ConsistencyError);
  }

  void fileReportsChooseTheirBox() {
    RecordingPresenter presenter;
    showFileReport(presenter, FileReport::refused("/tmp/A.ZRV", Refusal::NotFound));
    showFileReport(presenter, FileReport::errorReport("Sub_valdatei:  Error", Error{5, "I/O"}));
    showFileReport(presenter, FileReport::consistencyError("File-Error:  satz& > lesatz&"));
    // The one presenter collects the events of all three reports. Only the third beeps, and a beep
    // is an event but no message, so four events stand against three messages.
    QCOMPARE(presenter.events, (std::vector<std::string>{"box", "box", "beep", "box"}));
    QCOMPARE(presenter.messages[0].kind, MessageKind::Refusal);
    QCOMPARE(presenter.messages[0].text, QStringLiteral("/tmp/A.ZRV\rnot found !"));
    QCOMPARE(presenter.messages[1].text, QStringLiteral("Sub_valdatei:  Error 5,  'I/O'"));
    QCOMPARE(presenter.messages[2].kind, MessageKind::ConsistencyError);
  }

  void theRealBoxShowsEachKindAsItShould_data() {
    QTest::addColumn<MessageKind>("kind");
    QTest::addColumn<int>("icon");
    QTest::addColumn<bool>("cancel");

    QTest::newRow("error report") << MessageKind::ErrorReport << int(QMessageBox::Warning) << false;
    QTest::newRow("consistency error")
        << MessageKind::ConsistencyError << int(QMessageBox::Warning) << false;
    QTest::newRow("refusal") << MessageKind::Refusal << int(QMessageBox::Warning) << false;
    QTest::newRow("fallback notice")
        << MessageKind::FallbackNotice << int(QMessageBox::Information) << false;
    // The only kind with a Cancel button; the flag changes the expected buttons, the default and
    // the answer.
    QTest::newRow("confirmation") << MessageKind::Confirmation << int(QMessageBox::Question)
                                  << true;
  }

  void theRealBoxShowsEachKindAsItShould() {
    QFETCH(MessageKind, kind);
    QFETCH(int, icon);
    QFETCH(bool, cancel);

    // Filled by the callback while the box is open and compared after present() has returned.
    QString title;
    QString text;
    // No QMessageBox icon has the value -1, so a callback that never ran cannot pass.
    int shownIcon = -1;
    QStringList buttons;
    QString defaultButton;
    whenModalOpens([&](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      QVERIFY(box);
      title = box->windowTitle();
      text = box->text();
      shownIcon = box->icon();
      for (QAbstractButton* button : box->buttons()) {
        // Mnemonic markers are dropped, so that "&OK" and "OK" compare equal.
        buttons << button->text().remove(QLatin1Char('&'));
      }
      defaultButton = box->defaultButton()->text().remove(QLatin1Char('&'));
      // Enter answers with the default button.
      QTest::keyClick(box, Qt::Key_Return);
    });
    MessageBoxPresenter presenter;
    const MessageAnswer answer =
        presenter.present({kind, QStringLiteral("/tmp/A.ZRV\rnot found !")});

    QCOMPARE(title, QStringLiteral("Zarvo for Linux"));
    // Word joiners inside the path keep it on one line; they are all that was added.
    QVERIFY(text.contains(QStringLiteral("/\u2060t\u2060m\u2060p\u2060/")));
    // The carriage return that separates path and reason in the message has become a line feed in
    // the box.
    QCOMPARE(QString(text).remove(QChar(0x2060)), QStringLiteral("/tmp/A.ZRV\nnot found !"));
    QCOMPARE(shownIcon, icon);
    // Sorted, so that the order in which the box lists its buttons does not matter.
    buttons.sort();
    QCOMPARE(buttons, cancel ? QStringList({"Cancel", "OK"}) : QStringList({"OK"}));
    // With Cancel as the default, Enter alone never confirms.
    QCOMPARE(defaultButton, cancel ? QStringLiteral("Cancel") : QStringLiteral("OK"));
    QCOMPARE(answer, cancel ? MessageAnswer::Cancel : MessageAnswer::Ok);
  }

  void confirmIsTrueOnlyForOk() {
    whenModalOpens([](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    });
    MessageBoxPresenter presenter;
    QVERIFY(confirm(presenter, QStringLiteral("Paste?")));
    // Armed anew for the second box. Esc presses no button itself, yet has to count as Cancel.
    whenModalOpens([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Escape); });
    QVERIFY(!confirm(presenter, QStringLiteral("Paste?")));
  }
};

QTEST_MAIN(MessageBoxTest)
#include "message_box_test.moc"
