// Every place of the windows that shows a date holds the widest short date of every locale Qt
// knows, on the screen and on paper ("2000. 12. 28." in Hungarian and Korean, "28.12.2000 г."
// in Bulgarian): a cell cut short would show a wrong date.
#include "ui_test_support.h"

#include "card/print_form.h"
#include "core/value_format.h"
#include "platform/qt_printing_surface.h"
#include "platform/qt_regional_settings.h"
#include "ui/card_window.h"
#include "ui/sum_statistics_window.h"
#include "ui/summary_window.h"
#include "ui/twips.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

namespace zarvo::ui {
namespace {

using testing::TestServices;

struct DateCell {
  const char* window;
  QLabel* label;
};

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
};

} // namespace zarvo::ui

QTEST_MAIN(zarvo::ui::DateCellsTest)
#include "date_cells_test.moc"
