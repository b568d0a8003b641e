// Window placement in twips: CenterOnScreen, the conversion to pixels, and where each window
// opens and how large its client area is.
#include "ui_test_support.h"

#include "ui/date_field.h"
#include "ui/help_window.h"
#include "ui/info_window.h"
#include "ui/main_window.h"
#include "ui/new_card_dialog.h"
#include "ui/save_prompt.h"
#include "ui/twips.h"

#include <QPushButton>
#include <QTest>

#include <memory>

using namespace zarvo;
using namespace zarvo::ui;
using namespace zarvo::ui::testing;

// Placement is computed in twips and checked on the screen in pixels; 15 twips make a pixel, and
// windows are placed within 9600 x 7200 twips, that is 640 x 480 pixels.
class GeometryTest : public QObject {
  Q_OBJECT

private:
  // Shows the window and checks the outer top-left corner and the client size in pixels.
  static void verifyPlacement(QWidget& window, QWidget& client, QPoint topLeft, QSize size) {
    window.show();
    // The outer corner is settled only once the window system has shown the window.
    // frameGeometry() includes the frame, while the client size leaves it out, and the main window
    // passes its central widget so that the menu bar does not count either.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.frameGeometry().topLeft(), topLeft);
    QCOMPARE(client.size(), size);
  }

private slots:
  void centerOnScreen_data() {
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("height");
    QTest::addColumn<double>("left");
    QTest::addColumn<double>("top");

    // Half of what the window leaves free: (9600 - 9375) / 2 = 112.5 and (7200 - 6585) / 2 =
    // 307.5.
    QTest::newRow("card window") << 9375.0 << 6585.0 << 112.5 << 307.5;
    QTest::newRow("main window") << 8670.0 << 6015.0 << 465.0 << 592.5;
    QTest::newRow("the whole reference area") << 9600.0 << 7200.0 << 0.0 << 0.0;
    // Nothing is clamped: (9600 - 10000) / 2 = -200, so a window that is too large starts outside
    // the area.
    QTest::newRow("larger than the area") << 10000.0 << 8000.0 << -200.0 << -400.0;
  }

  void centerOnScreen() {
    QFETCH(double, width);
    QFETCH(double, height);
    QFETCH(double, left);
    QFETCH(double, top);
    QCOMPARE(CenterOnScreen(width, height), (TwipsPoint{left, top}));
  }

  void twipsToPixelsRoundsToTheNearestPixel_data() {
    QTest::addColumn<double>("twips");
    QTest::addColumn<int>("pixels");
    QTest::newRow("one pixel") << 15.0 << 1;
    QTest::newRow("half a pixel rounds up") << 7.5 << 1;
    QTest::newRow("just under half") << 7.4 << 0;
    QTest::newRow("7.5 pixels") << 112.5 << 8;
    QTest::newRow("20.5 pixels") << 307.5 << 21;
    QTest::newRow("a command button") << 3135.0 << 209;
    // Halves go up, towards the larger number, not away from zero: -0.5 becomes 0 just as 0.5
    // becomes 1.
    QTest::newRow("negative half") << -7.5 << 0;
  }

  void twipsToPixelsRoundsToTheNearestPixel() {
    QFETCH(double, twips);
    QFETCH(int, pixels);
    QCOMPARE(twipsToPixels(twips), pixels);
  }

  void aWindowOfTheCardWindowsSizeOpensAtItsCentredPlace() {
    QWidget window;
    // 112.5 twips are 7.5 pixels and round to 8, 307.5 are 20.5 and round to 21; the size is 9375
    // / 15 = 625 by 6585 / 15 = 439.
    placeCentred(window, 9375, 6585);
    verifyPlacement(window, window, QPoint(8, 21), QSize(625, 439));
  }

  void windowsOpenWhereTheirLayoutPutsThem() {
    TestServices services;
    {
      // Each window has its own block, so it is gone before the next one is shown.
      InfoWindow info;
      verifyPlacement(info, info, QPoint(128, 63), QSize(385, 354));
    }
    {
      Card card;
      NewCardDialog dialog(card, nullptr);
      verifyPlacement(dialog, dialog, QPoint(164, 185), QSize(313, 111));
    }
    {
      PortfolioState state;
      SavePrompt prompt(nullptr);
      verifyPlacement(prompt, prompt, QPoint(168, 172), QSize(305, 136));
    }
    {
      PortfolioState state;
      // Chooses the help page, and so has to be set before the window is built. Its 468 pixels
      // start at 172 and end at 640.
      state.inputResult = "1";
      HelpWindow help(state, nullptr);
      // Against the right edge of the 640-pixel area, at its top.
      verifyPlacement(help, help, QPoint(172, 0), QSize(468, 444));
    }
    {
      MainWindow main(services.services());
      verifyPlacement(main, *main.centralWidget(), QPoint(31, 40), QSize(578, 401));
    }
  }

  void mainWindowButtonsHaveTheirSizeAndPlace() {
    TestServices services;
    MainWindow main(services.services());
    main.show();
    const QSize size(209, 25);
    QCOMPARE(main.button(MainCommand::Summary).geometry(), QRect(QPoint(40, 208), size));
    QCOMPARE(main.button(MainCommand::NewCard).geometry(), QRect(QPoint(40, 256), size));
    QCOMPARE(main.button(MainCommand::SumStatistics).geometry(), QRect(QPoint(328, 208), size));
    QCOMPARE(main.button(MainCommand::TotalValue).geometry(), QRect(QPoint(328, 328), size));
    QCOMPARE(designChild<DateField>(main, "txtetd").geometry(), QRect(432, 360, 105, 19));
  }
};

QTEST_MAIN(GeometryTest)
#include "geometry_test.moc"
