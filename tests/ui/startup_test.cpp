// The start-up sequence: the info window first and modal, then the main window in the no-file
// state with the evaluation period ending today, the summary's info panel hidden, and the
// currency unit, with a notice when the regional settings give none.
#include "ui_test_support.h"

#include "ui/date_field.h"
#include "ui/info_window.h"
#include "ui/main_window.h"
#include "ui/program.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace zarvo;
using namespace zarvo::ui;
using namespace zarvo::ui::testing;

class StartupTest : public QObject {
  Q_OBJECT

private slots:
  void infoWindowComesFirstThenTheMainWindow() {
    TestServices services;
    services.state.CurrentFile = "left over";
    services.state.infoPanelShown = true;
    services.state.EvalUntil = *Date::fromYmd(2000, 1, 1);
    Program program(services.services());

    bool infoFirst = false;
    whenModalOpens([&](QWidget* modal) {
      infoFirst = qobject_cast<InfoWindow*>(modal) != nullptr && program.mainWindow() == nullptr &&
                  services.state.CurrentFile.empty() && services.state.MainCaption == "Zarvo - ";
      QTest::keyClick(modal, Qt::Key_Return);
    });
    program.start();

    QVERIFY(infoFirst);
    MainWindow* main = program.mainWindow();
    QVERIFY(main && main->isVisible());
    QCOMPARE(main->windowTitle(), QStringLiteral("Zarvo - "));
    QCOMPARE(main->fileNameLine().text(), QStringLiteral(" --- NONE ---"));
    QVERIFY(!main->button(MainCommand::Summary).isEnabled());
    QCOMPARE(services.state.EvalUntil, services.clock.today());
    QCOMPARE(services.state.EvalFrom, *Date::fromYmd(100, 1, 1));
    QCOMPARE(main->evalUntilField().text(), QStringLiteral("30.06.1995"));
    QVERIFY(!services.state.infoPanelShown);
    QCOMPARE(services.state.CurrencyUnit, std::string("€"));
    QVERIFY(services.messages.messages.empty());
    QVERIFY(!QApplication::overrideCursor());
  }

  void aCurrencyFormatWithoutUnitGivesTheNoticeAndDollar() {
    TestServices services;
    services.regional =
        FixedRegionalSettings("dd.MM.yyyy", ",", CurrencyLayout{"", "", ".", ",", 2});
    Program program(services.services());
    bool mainShownBeforeNotice = false;
    services.messages.onPresent = [&](const Message&) {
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
};

QTEST_MAIN(StartupTest)
#include "startup_test.moc"
