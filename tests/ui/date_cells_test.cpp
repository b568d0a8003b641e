// Every place of the windows that shows a date holds the widest short date of every locale Qt
// knows, on the screen and on paper ("2000. 12. 28." in Hungarian and Korean, "28.12.2000 г."
// in Bulgarian): a cell cut short would show a wrong date. Text of a right-to-left locale stays
// on its cell's side.
#include "ui_test_support.h"

#include "card/print_form.h"
#include "core/value_format.h"
#include "platform/qt_printing_surface.h"
#include "platform/qt_regional_settings.h"
#include "ui/card_window.h"
#include "ui/chart_area.h"
#include "ui/sum_statistics_window.h"
#include "ui/summary_window.h"
#include "ui/twips.h"

#include <QFontMetricsF>
#include <QImage>
#include <QLabel>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace zarvo::ui {
namespace {

using testing::TestServices;

struct DateCell {
  const char* window;
  QLabel* label;
};

// The first and the last column of a label's picture with dark ink, or {-1, -1}.
std::pair<int, int> inkColumns(QLabel& label) {
  const QImage image = label.grab().toImage();
  int first = -1;
  int last = -1;
  for (int x = 0; x < image.width(); ++x) {
    for (int y = 0; y < image.height(); ++y) {
      if (qGray(image.pixel(x, y)) < 100) {
        first = first < 0 ? x : first;
        last = x;
        break;
      }
    }
  }
  return {first, last};
}

} // namespace

class DateCellsTest : public QObject {
  Q_OBJECT

private slots:
  void widestDateOfEveryLocaleFitsEveryDateCell() {
    TestServices services;
    CardWindow card(services.services());
    SummaryWindow summary(services.services());
    SumStatisticsWindow statistics(services.services());
    std::vector<DateCell> cells;
    for (int row = 1; row <= kMaxLines; ++row) {
      cells.push_back({"card", card.findChild<QLabel*>(QStringLiteral("lblDa(%1)").arg(row))});
    }
    for (const char* name : {"lbllkN", "lblLDN"}) {
      cells.push_back({"summary", summary.findChild<QLabel*>(QString::fromLatin1(name))});
    }
    cells.push_back({"sum statistics", statistics.findChild<QLabel*>(QStringLiteral("lblUntil"))});

    QTemporaryDir folder;
    const std::unique_ptr<QtPrintingSurface> paper =
        QtPrintingSurface::forPdfFile(folder.filePath(QStringLiteral("dates.pdf")).toStdString());
    const std::string family = printerFamilyOf(*paper).value_or(std::string());

    for (const QLocale& locale : QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript,
                                                          QLocale::AnyTerritory)) {
      const std::string date = widestShortDate(QtRegionalSettings(locale));
      const QString text = QString::fromStdString(date);
      for (const DateCell& cell : cells) {
        QVERIFY2(cell.label != nullptr, cell.window);
        const QString where = QStringLiteral("\"%1\" under %2 in %3 %4")
                                  .arg(text, locale.name(), QString::fromLatin1(cell.window),
                                       cell.label->objectName());
        const double screenWidth = QFontMetricsF(cell.label->font()).horizontalAdvance(text);
        QVERIFY2(screenWidth <= cell.label->contentsRect().width(), qPrintable(where));

        Font printed{family, cell.label->font().pointSizeF() + kLabelPointIncrease};
        printed.bold = cell.label->font().bold();
        const double paperWidth = paper->measureText(date, printed).width;
        QVERIFY2(paperWidth <= pixelsToTwips(cell.label->width()),
                 qPrintable(where + QStringLiteral(" on paper: %1 twips").arg(paperWidth)));
      }
    }
  }

  // Arabic and Persian dates hold right-to-left marks ("15<RLM>/1<RLM>/2020") and their
  // currency units are Arabic letters; the cells' left and right are still those of the form.
  void rightToLeftTextStaysOnItsCellsSide() {
    TestServices services;
    CardWindow card(services.services());
    SumStatisticsWindow statistics(services.services());
    const QString date = QStringLiteral("15\u200F/1\u200F/2020");
    const struct {
      QWidget* window;
      const char* name;
      QString text;
      bool right;
    } cases[] = {
        {&card, "lblDa(1)", date, true},
        {&statistics, "lblUntil", date, true},
        {&statistics, "lblUnit(1)", QStringLiteral("\u062C.\u0645.\u200F"), false},
        {&statistics, "lblUnit(5)", QStringLiteral("\u0631\u06CC\u0627\u0644"), false},
    };
    for (const auto& c : cases) {
      auto* label = c.window->findChild<QLabel*>(QString::fromLatin1(c.name));
      QVERIFY2(label != nullptr, c.name);
      label->setText(c.text);
      const auto [first, last] = inkColumns(*label);
      QVERIFY2(first >= 0, c.name);
      const int leftGap = first;
      const int rightGap = label->width() - 1 - last;
      const QString where = QStringLiteral("%1: ink from %2 to %3 in %4 pixels")
                                .arg(QString::fromLatin1(c.name))
                                .arg(first)
                                .arg(last)
                                .arg(label->width());
      QVERIFY2(c.right ? rightGap < leftGap : leftGap < rightGap, qPrintable(where));
    }
  }

  // The charts write their date as the labels do: an Arabic date, a right-to-left mark after
  // its day and its month, reads "2026/12/24" from the left, as a label shows it; read from the
  // left it showed "242026/12/".
  void rightToLeftDateOfAChartReadsAsItsLabelDoes() {
    const auto picture = [](const char* text) {
      ChartArea area(nullptr);
      area.resize(200, 40);
      area.setDrawing(Drawing{Text{{150, 150}, text, Font{"", 9.75, true}}});
      return area.grab().toImage();
    };
    QCOMPARE(picture("24\u200F/12\u200F/2026"), picture("2026/12/24"));
  }
};

} // namespace zarvo::ui

QTEST_MAIN(zarvo::ui::DateCellsTest)
#include "date_cells_test.moc"
