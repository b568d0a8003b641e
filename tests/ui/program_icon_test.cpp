// The window icon is the icon theme's drawing at every size the theme gets, compiled into the
// program: a missing registration would leave every window with the platform's blank icon.
#include "ui/pictures.h"

#include <QImage>
#include <QTest>

class ProgramIconTest : public QObject {
  Q_OBJECT

private slots:
  void carriesEverySizeOfTheDrawing() {
    const QIcon icon = zarvo::ui::programIcon();
    const QList<QSize> expected{{16, 16}, {24, 24},   {32, 32},  {48, 48},
                                {64, 64}, {128, 128}, {256, 256}};
    QList<QSize> sizes = icon.availableSizes();
    std::sort(sizes.begin(), sizes.end(),
              [](const QSize& a, const QSize& b) { return a.width() < b.width(); });
    QCOMPARE(sizes, expected);
    for (const QSize& size : expected) {
      const QImage picture = icon.pixmap(size).toImage();
      QCOMPARE(picture.size(), size);
      // The front card's title bar, a third of the way down, is the window's navy.
      QCOMPARE(picture.pixelColor(size.width() / 2, size.height() * 2 / 5).name(),
               QStringLiteral("#000080"));
    }
  }
};

QTEST_MAIN(ProgramIconTest)
#include "program_icon_test.moc"
