// The start-up sequence: the info window first and modal, then the main window in the no-file
// state with the evaluation period ending today, the summary's info panel hidden, and the
// currency unit, with a notice when the regional settings give none. A portfolio named on the
// command line is opened after all that, as "Open Portfolio ..." opens one.
#include "ui_test_support.h"

#include "ui/date_field.h"
#include "ui/info_window.h"
#include "ui/main_window.h"
#include "ui/program.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace zarvo;
using namespace zarvo::ui;
using namespace zarvo::ui::testing;

// Runs Program from start() to a usable main window on test services, then checks the shared
// PortfolioState, the widgets and the recorded messages. start() opens a modal info window, so
// each test first arms whenModalOpens to answer it with Enter. Order within the start is observed
// from inside callbacks, because afterwards the state looks the same whatever came first.
// openAtStart() is called once start() has returned and works on the same main window and state.
class StartupTest : public QObject {
  Q_OBJECT

private slots:
  void infoWindowComesFirstThenTheMainWindow() {
    TestServices services;
    // These three values differ from the ones expected after the start, so the checks below prove
    // that start() resets them.
    services.state.CurrentFile = "left over";
    services.state.infoPanelShown = true;
    services.state.EvalUntil = *Date::fromYmd(2000, 1, 1);
    Program program(services.services());

    bool infoFirst = false;
    whenModalOpens([&](QWidget* modal) {
      // Evaluated while the info window is open: the main window must not exist yet, but the file
      // name must already be cleared and the caption set.
      infoFirst = qobject_cast<InfoWindow*>(modal) != nullptr && program.mainWindow() == nullptr &&
                  services.state.CurrentFile.empty() && services.state.MainCaption == "Zarvo - ";
      QTest::keyClick(modal, Qt::Key_Return);
    });
    program.start();

    // Stays false if no modal window opened at all, so this also catches a missing info window.
    QVERIFY(infoFirst);
    MainWindow* main = program.mainWindow();
    QVERIFY(main && main->isVisible());
    QCOMPARE(main->windowTitle(), QStringLiteral("Zarvo - "));
    QCOMPARE(designChild<QLabel>(*main, "lbl1").text(), QStringLiteral(" --- NONE ---"));
    QVERIFY(!main->button(MainCommand::Summary).isEnabled());
    QCOMPARE(services.state.EvalUntil, services.clock.today());
    QCOMPARE(services.state.EvalFrom, *Date::fromYmd(100, 1, 1));
    // A literal date can be expected because today comes from the services' clock and not from the
    // system's.
    QCOMPARE(designChild<DateField>(*main, "txtetd").text(), QStringLiteral("30.06.1995"));
    QVERIFY(!services.state.infoPanelShown);
    QCOMPARE(services.state.CurrencyUnit, std::string("€"));
    QVERIFY(services.messages.messages.empty());
    // No override cursor may be left, or the whole program would keep showing it.
    QVERIFY(!QApplication::overrideCursor());
  }

  void aCurrencyFormatWithoutUnitGivesTheNoticeAndDollar() {
    TestServices services;
    // The layout's first two strings are empty, so there is no unit to take from it.
    services.regional =
        FixedRegionalSettings("dd.MM.yyyy", ",", CurrencyLayout{"", "", ".", ",", 2});
    Program program(services.services());
    bool mainShownBeforeNotice = false;
    services.messages.onPresent = [&](const Message&) {
      // Noted at the moment the notice is presented; after start() the main window is visible in
      // either order.
      mainShownBeforeNotice = program.mainWindow() && program.mainWindow()->isVisible();
    };
    whenModalOpens([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Return); });
    program.start();

    QCOMPARE(services.messages.messages.size(), 1u);
    QCOMPARE(services.messages.messages.front().kind, MessageKind::FallbackNotice);
    QCOMPARE(services.messages.messages.front().text,
             QStringLiteral("Error determining currency. '$' will be used."));
    QVERIFY(mainShownBeforeNotice);
    QCOMPARE(services.state.CurrencyUnit, std::string("$"));
  }

  void aFileNamedAtStartIsOpenedAsOpenPortfolioWould_data() {
    QTest::addColumn<QByteArray>("content"); // empty: no file of that name; "portfolio": one
    QTest::addColumn<QString>("refusal");    // empty: opened

    QTest::newRow("a portfolio") << QByteArray("portfolio") << "";
    QTest::newRow("a missing name") << QByteArray() << "not found !";
    // The file exists and has content, so it must be refused for what it holds, with another text
    // than a missing name.
    QTest::newRow("another program's file")
        << QByteArray(240, 'x') << "exists, but is no Zarvo portfolio file !";
  }

  void aFileNamedAtStartIsOpenedAsOpenPortfolioWould() {
    QFETCH(QByteArray, content);
    QFETCH(QString, refusal);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("depot.zrv"));
    TestServices services;
    // The word is only a marker for this branch and is never written to a file.
    if (content == "portfolio") {
      services.createPortfolioFile(dir.path());
      // Creating the file leaves it open in the shared state; it is closed so that only
      // openAtStart() can open it again.
      closePortfolio(services.state);
      // The lower-case name shows that the path is used and displayed exactly as given.
      QVERIFY(QFile::rename(dir.filePath(QStringLiteral("DEPOT.ZRV")), path));
    } else if (!content.isEmpty()) {
      QFile file(path);
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write(content);
    }
    Program program(services.services());
    whenModalOpens([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Return); });
    program.start();
    // Passed as bytes in the file system's encoding, the form in which a command line delivers a
    // path.
    program.openAtStart(QFile::encodeName(path));

    MainWindow* main = program.mainWindow();
    if (refusal.isEmpty()) {
      QVERIFY(services.messages.messages.empty());
      QCOMPARE(services.state.CurrentFile, path.toStdString());
      QCOMPARE(main->windowTitle(), QStringLiteral("Zarvo - ") + path);
      QVERIFY(main->button(MainCommand::Summary).isEnabled());
      QCOMPARE(main->focusWidget(), &main->button(MainCommand::Summary));
      // The chooser remembers the path only after a successful opening; the refused cases expect
      // an empty list.
      QCOMPARE(services.chooser.remembered, std::vector<QString>({path}));
    } else {
      QCOMPARE(services.messages.messages.size(), 1u);
      QCOMPARE(services.messages.messages.front().text, path + QLatin1Char('\r') + refusal);
      QCOMPARE(designChild<QLabel>(*main, "lbl1").text(), QStringLiteral(" --- NONE ---"));
      QVERIFY(!main->button(MainCommand::Summary).isEnabled());
      QVERIFY(services.chooser.remembered.empty());
    }
    // In all cases the path replaces the file dialog, which must not appear even after a refusal.
    QVERIFY(services.chooser.asked.empty());
  }
};

QTEST_MAIN(StartupTest)
#include "startup_test.moc"
