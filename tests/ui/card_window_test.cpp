// The card window as the user meets it: its layout, the cells after a card is displayed, the
// menu tree and which commands it offers, the pop-up, Esc and closing an unchanged card, help
// and info, and the flow from "Create &New Card ..." of the main window and from the
// portfolio summary, which closing a card leads back to.
#include "ui_test_support.h"

#include "card/card_fixtures.h"
#include "card/card_totals.h"
#include "core/value_format.h"
#include "platform/qt_regional_settings.h"
#include "ui/card_flow.h"
#include "ui/card_window.h"
#include "ui/help_window.h"
#include "ui/info_window.h"
#include "ui/main_window.h"
#include "ui/save_prompt.h"
#include "ui/summary_window.h"

#include "ui/summary_list.h"
#include <QAction>
#include <QClipboard>
#include <QFile>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

using namespace zarvo;
using namespace zarvo::ui;
using namespace zarvo::ui::testing;
using fixture::carryOver;
using fixture::dividend;
using fixture::makeCard;
using fixture::purchase;
using fixture::sale;

namespace {

// The expected window title, MainCaption and lblpd text in the tests below spell this path out
// again, so a change here has to be made there too.
constexpr char kPath[] = "/DATA/DEPOT.ZRV";

// The order matches the five texts of a RowTexts, because cellsShowTheCard uses one index for
// both. CardColumn::No is left out: it shows the row number even in a row without a line and is
// checked separately.
constexpr std::array kCellColumns = {CardColumn::Vg, CardColumn::An, CardColumn::Da, CardColumn::Du,
                                     CardColumn::ZG};

// The five cells of a row, "Particulars" to "Line Total".
using RowTexts = std::array<const char*, 5>;

// One data row for cellsShowTheCard. The card needs no totals of its own, since display() has
// Sub_totals work them out before anything is shown.
struct CardCase {
  const char* name;
  Card card;
  // Holds texts only for the lines the card has; the test expects blank cells in the rows after
  // the last entry.
  std::vector<RowTexts> rows;
  // lblS(1) to lblS(21).
  std::array<const char*, kTotalsCells> totals;
};

// Works on its own copy of the card and sets just the sale date, the sale price and the yield;
// lines, title and number stay as passed. With 30, 6, 1995, 120 and 40 the totals show
// "30.06.1995", "120,00" and "40,00". With a day of -1 and only a yield of 12.5 they show "YIELD
// p.a." and "12,50" without any sale date or price.
Card withSaleOf(Card card, int day, int month, int year, float price, float yieldPa) {
  card.saleDay = static_cast<std::int16_t>(day);
  card.saleMonth = static_cast<std::int16_t>(month);
  card.saleYear = static_cast<std::int16_t>(year);
  card.salePrice = price;
  card.yieldPa = yieldPa;
  return card;
}

// Ten shares bought and ten sold leave none held, so the totals show "0" shares and no average
// price. The balance is -1000 + 1200 + 25 = 225, the "225,00" expected in lblS(9).
Card completeCard() {
  return makeCard({purchase(10, -1000.0, 1995, 1, 1), dividend(10, 25.0, 1995, 3, 1),
                   sale(10, 1200.0, 1995, 6, 1)});
}

// Amounts in the decimal-comma locale of the test services, dates day first.
const std::vector<CardCase>& cardCases() {
  // The fixtures take number, amount, year, month, day, while the cells show the day first. In the
  // first case -1000.50 - 600 gives -1600.50 for purchases; with the carry-over of 80 and the fee
  // of -5 the balance is -1525.50, and over 10 + 5 = 15 shares that is -101.70. The share count of
  // the fee line does not enter the 15. In the last case 10 shares at 120 bring 1200, less 1000
  // paid is 200, which is 20 percent of 1000; the 40 percent beside it is the yield passed in.
  static const std::vector<CardCase> cases = {
      {"carry-over, purchases and a fee",
       makeCard({carryOver(80.0), purchase(10, -1000.5, 1995, 1, 1),
                 purchase(5, -600.0, 1995, 2, 1), dividend(1, -5.0, 1995, 6, 30)}),
       {{"Carry-over", "", "", "", "80,00"},
        {"Purchase", "10", "01.01.1995", "-100,050", "-1000,50"},
        {"Purchase", "5", "01.02.1995", "-120,000", "-600,00"},
        {"Dividend/Fee", "1", "30.06.1995", "", "-5,00"}},
       {"80,00",
        "-1600,50",
        "0,00",
        "-5,00",
        "SHARES TOTAL:",
        "15",
        "effect. avrg. price",
        "-101,700",
        "-1525,50",
        "",
        "",
        "",
        "",
        "",
        "",
        "",
        "",
        "",
        "",
        "",
        ""}},
      {"complete card",
       completeCard(),
       {{"Purchase", "10", "01.01.1995", "-100,000", "-1000,00"},
        {"Dividend/Fee", "10", "01.03.1995", "2,500", "25,00"},
        {"Sale", "10", "01.06.1995", "120,000", "1200,00"}},
       {"0,00", "-1000,00", "1200,00", "25,00",  "SHARES TOTAL:",
        "0",    "",         "",        "225,00", "",
        "",     "",         "",        "",       "",
        "",     "",         "",        "",       "",
        ""}},
      {"card without lines", Card{}, {}, {"0,00", "0,00", "0,00", "0,00", "SHARES TOTAL:",
                                          "0",    "",     "",     "0,00", "",
                                          "",     "",     "",     "",     "",
                                          "",     "",     "",     "",     "",
                                          ""}},
      {"stored yield of a complete card",
       withSaleOf(completeCard(), -1, 0, 0, 0.0f, 12.5f),
       {{"Purchase", "10", "01.01.1995", "-100,000", "-1000,00"},
        {"Dividend/Fee", "10", "01.03.1995", "2,500", "25,00"},
        {"Sale", "10", "01.06.1995", "120,000", "1200,00"}},
       {"0,00", "-1000,00", "1200,00", "25,00",  "SHARES TOTAL:",
        "0",    "",         "",        "225,00", "YIELD p.a.",
        "",     "",         "",        "",       "12,50",
        "%",    "",         "",        "",       "",
        ""}},
      {"hypothetical sale of shares held",
       withSaleOf(makeCard({purchase(10, -1000.0, 1995, 1, 1)}), 30, 6, 1995, 120.0f, 40.0f),
       {{"Purchase", "10", "01.01.1995", "-100,000", "-1000,00"}},
       {"0,00",
        "-1000,00",
        "0,00",
        "0,00",
        "SHARES TOTAL:",
        "10",
        "effect. avrg. price",
        "-100,000",
        "-1000,00",
        "BALANCE with sale on",
        "30.06.1995",
        "for",
        "120,00",
        "/share",
        "200,00",
        "",
        "P/S-RATIO and YIELD p.a. would be",
        "20,00",
        "%",
        "40,00",
        "%"}},
  };
  // The vector is built on the first call and kept, so the index stored by cellsShowTheCard_data
  // still means the same case when the test fetches it.
  return cases;
}

// PortableText gives "Ctrl+S" on every platform and in every language, which keeps the expected
// lines fixed. An action without a shortcut gives an empty text, so its line ends with the bar.
QString shortcutText(const QAction& action) {
  return action.shortcut().toString(QKeySequence::PortableText);
}

// The menu as lines "name|caption|shortcut", submenus indented by two blanks, separators as
// "name|-".
void describeMenu(const QMenu& menu, const QString& indent, QStringList& lines) {
  // Walks depth first in the order the entries stand in the menu, so a moved entry changes the
  // list just as a renamed one does.
  for (QAction* item : menu.actions()) {
    if (item->isSeparator()) {
      // Separators are listed with their object names as well, so the expected tree also fixes
      // which separator stands where.
      lines << indent + item->objectName() + QStringLiteral("|-");
    } else if (auto* submenu = item->menu<QMenu*>()) {
      lines << indent + submenu->objectName() + u'|' + item->text() + u'|';
      // Each level adds two blanks: the menu bar's own entries have none, "mnuZkh" has two and
      // "mnuZk(1)" below it has four.
      describeMenu(*submenu, indent + QStringLiteral("  "), lines);
    } else {
      lines << indent + item->objectName() + u'|' + item->text() + u'|' + shortcutText(*item);
    }
  }
}

QStringList expectedMenuTree() {
  // These are the captions of a window that has not displayed a card yet. displayCard changes some
  // of them: "&Close Card" here becomes "Clo&se Card ..." or "Clo&se Card" followed by "ESC," in
  // commandsFollowTheCard.
  QStringList lines = {
      QStringLiteral("mnuKb|&Card|"),
      QStringLiteral("  mnuKs|&Close Card|Ctrl+S"),
      QStringLiteral("  mnuTl1|-"),
      QStringLiteral("  mnuZa|&Add Line ...|Ctrl+A"),
      QStringLiteral("  mnuZkh|&Edit Line ...|"),
  };
  // The submenu has an entry for each possible line from the start; displaying a card only enables
  // or disables them.
  for (int k = 1; k <= kMaxLines; ++k) {
    lines << QStringLiteral("    mnuZk(%1)|%1|").arg(k);
  }
  lines << QStringLiteral("  mnuZlh|&Delete Line|");
  for (int k = 1; k <= kMaxLines; ++k) {
    lines << QStringLiteral("    mnuZl(%1)|%1|").arg(k);
  }
  // "mnuZv(0)" with its empty caption is the one entry the combine menu has while there is no pair
  // to offer. The pairs of a displayed card are added after it.
  lines << QStringList{
      QStringLiteral("  mnuZvh|Com&bine 2 lines|"),
      QStringLiteral("    mnuZv(0)||"),
      QStringLiteral("  mnuKt|Edit Card &Title ...|Ctrl+T"),
      QStringLiteral("  mnuTl2|-"),
      QStringLiteral("  mnuRb|Calculate &Yield ...|Ctrl+Y"),
      QStringLiteral("  mnuTl3|-"),
      QStringLiteral("  mnuKd|&Print Card|Ctrl+P"),
      QStringLiteral("  mnuTl4|-"),
      QStringLiteral("  mnuKlh|Delete Card|"),
      QStringLiteral("    mnuKl1|ARE YOU SURE ?|"),
      QStringLiteral("    mnuKl|     ---  YES  ---|"),
      QStringLiteral("mnuCl|C&lipboard|"),
      QStringLiteral("  mnuClc|&Copy key data|Ctrl+C"),
      QStringLiteral("  mnuClp|&Paste to a new card|Ctrl+V"),
      QStringLiteral("mnuHh|&Help|"),
      QStringLiteral("  mnuH1|I&ntroduction ...|"),
      QStringLiteral("  mnuH2|&Commands and Menus ...|F1"),
      QStringLiteral("  mnuTl|-"),
      QStringLiteral("  mnuIn|&Info ...|"),
  };
  return lines;
}

// The first caption is that of the empty "mnuZv(0)" entry, so a card without pairs gives a list of
// one empty text and not an empty list.
std::vector<QString> combineCaptions(const CardWindow& window) {
  std::vector<QString> captions;
  for (const QAction* item : window.combineItems()) {
    captions.push_back(item->text());
  }
  return captions;
}

} // namespace

class CardWindowTest : public QObject {
  Q_OBJECT

private:
  // Declared before the window because the window is built on these services; members are
  // destroyed in reverse order, so the services go last here too.
  std::unique_ptr<TestServices> m_services;
  std::unique_ptr<CardWindow> m_window;

  CardWindow& window() { return *m_window; }
  PortfolioState& state() { return m_services->state; }

  // Loads the card into memory as the file would, and displays it.
  void display(Card card) {
    // The order counts: displayCard takes no card and shows the one in the state, so the card has
    // to be there first and its totals have to be worked out before the cells are filled.
    state().card = std::move(card);
    Sub_totals(state().card);
    window().displayCard();
  }

  void showActive() {
    // Key clicks and shortcuts such as Ctrl+S or F1 need an active window, so tests that use them
    // call this first instead of only showing the window.
    window().show();
    window().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window()));
  }

private slots:
  // Qt Test runs this before each test function and again before each data row, so no test sees a
  // card or window left by another.
  void init() {
    // The clipboard belongs to the application and would outlast the window; text left there by
    // one test would enable "mnuClp" in the next.
    QGuiApplication::clipboard()->clear();
    m_services = std::make_unique<TestServices>();
    // Path and currency have to be set before the window is built, because its constructor already
    // puts them into the title and the column captions.
    state().CurrentFile = kPath;
    state().CurrencyUnit = "€";
    m_window = std::make_unique<CardWindow>(m_services->services());
  }

  void cleanup() {
    // The window goes before the services it was built on. Without these resets both would live on
    // until the next init replaced them, services first.
    m_window.reset();
    m_services.reset();
  }

  void loadSetsCaptionsAndPlacesTheWindow() {
    // No card is displayed in this test, so what it finds comes from building the window alone.
    // MainCaption in the shared state has to follow the window title.
    QCOMPARE(window().windowTitle(), QStringLiteral("Zarvo-Card - /DATA/DEPOT.ZRV"));
    QCOMPARE(state().MainCaption, std::string("Zarvo-Card - /DATA/DEPOT.ZRV"));
    QCOMPARE(designChild<QLabel>(window(), "lbl5").text(), QStringLiteral("Average (€)"));
    QCOMPARE(designChild<QLabel>(window(), "lbl6").text(), QStringLiteral("Line Total (€)"));
    QCOMPARE(designChild<QLabel>(window(), "lbl8").text(),
             QStringLiteral("Profit/loss from 'carry-over' lines:"));
    QCOMPARE(designChild<QLabel>(window(), "lbl11").text(), QStringLiteral("Dividends/fees:"));
    // The row numbers stand there before any card is displayed.
    for (int row = 1; row <= kMaxLines; ++row) {
      QCOMPARE(window().cell(CardColumn::No, row).text(), QString::number(row));
    }

    // The position is read only after the window system has shown the window. At 15 twips to the
    // pixel the two offsets are 7.5 and 20.5, and both round up, to 8 and 21.
    window().show();
    QVERIFY(QTest::qWaitForWindowExposed(&window()));
    // 112.5 and 307.5 twips from CenterOnScreen.
    QCOMPARE(window().frameGeometry().topLeft(), QPoint(8, 21));
    QCOMPARE(window().centralWidget()->size(), QSize(625, 447));
    // Every label, down to the last yield row, lies inside the client area.
    const QRect client = window().centralWidget()->rect();
    // The label nearest the corner, lblS(21), starts at 600, 424 and is 17 by 17 pixels, so it
    // ends within the 625 by 447 area. A label moved or enlarged beyond that would be cut off in
    // this window of fixed size.
    for (const QLabel* label : window().centralWidget()->findChildren<QLabel*>()) {
      QVERIFY2(client.contains(label->geometry()), qPrintable(label->objectName()));
    }
    QCOMPARE(window().centralWidget()->palette().color(QPalette::Window), QColor(192, 192, 192));
    // A fixed-size window.
    QCOMPARE(window().minimumSize(), window().maximumSize());
  }

  // Rectangles are x, y, width and height in pixels. Rows of the grid are 17 high but only 16
  // apart: row 1 starts at 40, row 17 at 40 + 16 * 16 = 296 and row 18 at 312. The totals go on in
  // the same step, from 328 for lblS(1) to 376 for lblS(4).
  void controlsStandWhereTheLayoutPutsThem_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("pixels");
    QTest::addColumn<int>("alignment");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<double>("points");

    // Keeps only the horizontal bits, as an int to suit the column type; the vertical side is the
    // same for the listed labels and is checked in the test itself. Labels of the usual 9.75
    // points leave out the last argument.
    const auto row = [](const char* name, QRect pixels, Qt::Alignment alignment, bool bold,
                        double points = 9.75) {
      QTest::newRow(name) << QString::fromLatin1(name) << pixels
                          << int(alignment & Qt::AlignHorizontal_Mask) << bold << points;
    };
    row("lblT", {8, 0, 305, 25}, Qt::AlignLeft, true, 13.5);
    row("lblsz", {520, 0, 97, 17}, Qt::AlignRight, false);
    row("lbl1", {0, 24, 49, 16}, Qt::AlignRight, true);
    row("lbl2", {72, 24, 81, 16}, Qt::AlignLeft, true);
    row("lbl5", {336, 24, 137, 16}, Qt::AlignRight, true);
    row("lbl6", {480, 24, 129, 16}, Qt::AlignRight, true);
    row("lblNo(1)", {16, 40, 25, 17}, Qt::AlignRight, false);
    row("lblVg(1)", {72, 40, 89, 17}, Qt::AlignLeft, false);
    row("lblAn(2)", {160, 56, 65, 17}, Qt::AlignRight, false);
    row("lblDa(17)", {240, 296, 89, 17}, Qt::AlignRight, false);
    row("lblDu(18)", {360, 312, 105, 17}, Qt::AlignRight, false);
    row("lblZG(18)", {496, 312, 105, 17}, Qt::AlignRight, false);
    row("lbl7", {16, 328, 89, 17}, Qt::AlignLeft, false);
    row("lbl10", {240, 360, 225, 17}, Qt::AlignLeft, false);
    row("lblS(1)", {472, 328, 129, 17}, Qt::AlignRight, false);
    row("lblS(4)", {472, 376, 129, 17}, Qt::AlignRight, false);
    row("lblS(5)", {16, 392, 153, 17}, Qt::AlignLeft, true);
    row("lblS(6)", {152, 392, 73, 17}, Qt::AlignRight, true);
    row("lblS(8)", {368, 392, 97, 17}, Qt::AlignRight, true);
    row("lblS(9)", {472, 392, 129, 17}, Qt::AlignRight, true);
    row("lblS(11)", {248, 408, 89, 17}, Qt::AlignRight, true);
    // This label reaches from 464 to 513 and so overlaps lblS(15), which begins at 472. The two
    // texts keep apart because this one starts at the left and the other ends at the right.
    row("lblS(14)", {464, 408, 49, 17}, Qt::AlignLeft, true);
    row("lblS(15)", {472, 408, 129, 17}, Qt::AlignRight, false);
    row("lblS(16)", {600, 408, 17, 17}, Qt::AlignLeft, false);
    // The one centred label in this table.
    row("lblS(19)", {464, 424, 17, 17}, Qt::AlignHCenter, true);
    row("lblS(20)", {488, 424, 113, 17}, Qt::AlignRight, false);
    row("lblS(21)", {600, 424, 17, 17}, Qt::AlignLeft, false);
  }

  void controlsStandWhereTheLayoutPutsThem() {
    QFETCH(QString, name);
    QFETCH(QRect, pixels);
    // Holds only left, right or centre. AlignAbsolute lies inside AlignHorizontal_Mask, so the
    // comparison below has to strip it from the label's own value, or left and right would not
    // match.
    QFETCH(int, alignment);
    QFETCH(bool, bold);
    QFETCH(double, points);

    const QLabel& label = designChild<QLabel>(window(), name.toStdString());
    QCOMPARE(label.geometry(), pixels);
    // The side the layout chooses; every label's left and right are absolute besides.
    QCOMPARE(int(label.alignment() & Qt::AlignHorizontal_Mask & ~Qt::AlignAbsolute), alignment);
    QVERIFY(label.alignment() & Qt::AlignTop);
    QCOMPARE(label.font().bold(), bold);
    QCOMPARE(label.font().pointSizeF(), points);
  }

  void shapesAndHiddenInputBoxes() {
    auto* grid = window().findChild<QWidget*>(QStringLiteral("shp1"));
    QVERIFY(grid);
    // The height follows from the rows: 18 steps of 16 pixels plus the one pixel by which the last
    // row is taller than its step, 288 + 1 = 289.
    QCOMPARE(grid->geometry(), QRect(8, 40, 609, 289));
    auto* line = window().findChild<QWidget*>(QStringLiteral("lne1"));
    QVERIFY(line);
    // The line covers the pixel rows 391 and 392, right where the "SHARES TOTAL:" row begins at
    // 392.
    QCOMPARE(line->geometry(), QRect(8, 391, 608, 2));

    // A child of a hidden window is not visible in any case, so the window has to be on screen
    // before the check that the input boxes are hidden means anything.
    window().show();
    QVERIFY(QTest::qWaitForWindowExposed(&window()));
    struct Box {
      QLineEdit* box;
      QSize size;
      double points;
    };
    for (const Box& expected : {Box{&designChild<QLineEdit>(window(), "txtIn"), {113, 24}, 9.75},
                                Box{&designChild<QLineEdit>(window(), "txtT"), {305, 32}, 13.5}}) {
      QVERIFY(!expected.box->isVisible());
      QCOMPARE(expected.box->size(), expected.size);
      QCOMPARE(expected.box->palette().color(QPalette::Base), QColor(255, 255, 0));
      QVERIFY(expected.box->font().bold());
      QCOMPARE(expected.box->font().pointSizeF(), expected.points);
    }
    QCOMPARE(designChild<QLineEdit>(window(), "txtIn").objectName(), QStringLiteral("txtIn"));
    // The title box has the same left edge, top and width as lblT, so it lies over the title it
    // edits; it is 32 pixels high where the label has 25.
    QCOMPARE(designChild<QLineEdit>(window(), "txtT").pos(), QPoint(8, 0));
    QCOMPARE(designChild<QLineEdit>(window(), "txtT").maxLength(), 26);
  }

  void cellsShowTheCard_data() {
    QTest::addColumn<int>("index");
    for (std::size_t i = 0; i < cardCases().size(); ++i) {
      // Only the index goes into the table, so CardCase need not be declared as a meta type for
      // QFETCH.
      QTest::newRow(cardCases()[i].name) << static_cast<int>(i);
    }
  }

  void cellsShowTheCard() {
    QFETCH(int, index);
    const CardCase& c = cardCases()[static_cast<std::size_t>(index)];
    // Whatever stood in the cells before must not show through.
    display(makeCard({carryOver(1.0), purchase(1, -1.0), purchase(1, -1.0), purchase(1, -1.0),
                      purchase(1, -1.0), sale(1, 1.0)}));
    // The first card fills six rows; this one holds a share and has a sale date, price and yield,
    // so the sale and yield cells of the totals get texts too. "card without lines" then shows
    // whether the row and those cells are emptied again.
    display(withSaleOf(makeCard({purchase(1, -1.0)}), 1, 1, 1996, 1.0f, 1.0f));

    display(c.card);

    for (int row = 1; row <= kMaxLines; ++row) {
      const auto k = static_cast<std::size_t>(row - 1);
      for (std::size_t column = 0; column < kCellColumns.size(); ++column) {
        // Rows count from 1 in the window and from 0 in the vector. The size is tested first, so a
        // row after the last expected line is compared with an empty text and the vector is not
        // read beyond its end.
        const QString expected = k < c.rows.size() ? QString::fromUtf8(c.rows[k][column]) : "";
        const QLabel& cell = window().cell(kCellColumns[column], row);
        // Built by hand instead of with QCOMPARE so that a failure names the cell, which the loop
        // would otherwise leave open.
        QVERIFY2(cell.text() == expected,
                 qPrintable(cell.objectName() + ": " + cell.text() + " != " + expected));
      }
      // The number stays in rows without a line; displaying a card must not clear this column with
      // the others.
      QCOMPARE(window().cell(CardColumn::No, row).text(), QString::number(row));
    }
    // lblS counts from 1 and the array from 0, so lblS(1) is compared with the first entry.
    for (int i = 1; i <= kTotalsCells; ++i) {
      const QString expected = QString::fromUtf8(c.totals[static_cast<std::size_t>(i - 1)]);
      QVERIFY2(window().lblS(i).text() == expected,
               qPrintable(QStringLiteral("lblS(%1): ").arg(i) + window().lblS(i).text() +
                          " != " + expected));
    }
  }

  // The number shown is satz divided by 7: 21 gives 3, 7000 gives 1000. The last row uses
  // 2147483646 = 7 * 306783378, the largest multiple of 7 that a signed 32-bit number can hold. A
  // changed card gets "* " in front, also when it has never been stored and its number is 0.
  void cardNumberIsMarkedWhileChanged_data() {
    QTest::addColumn<int>("satz");
    QTest::addColumn<int>("changed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("stored, unchanged") << 21 << 0 << "3";
    QTest::newRow("stored, changed") << 21 << 1 << "* 3";
    QTest::newRow("new card, never stored") << 0 << 1 << "* 0";
    QTest::newRow("card 1000") << 7000 << 0 << "1000";
    QTest::newRow("card 100000, changed") << 700000 << 1 << "* 100000";
    QTest::newRow("the file's last card, changed") << 2147483646 << 1 << "* 306783378";
  }

  void cardNumberIsMarkedWhileChanged() {
    QFETCH(int, satz);
    QFETCH(int, changed);
    QFETCH(QString, shown);
    Card card;
    card.satz = satz;
    card.changed = static_cast<std::int16_t>(changed);
    display(card);
    const QLabel& number = designChild<QLabel>(window(), "lblsz");
    QCOMPARE(number.text(), shown);
    // The mark and every digit are inside the label, none cut at its left edge.
    QVERIFY(number.fontMetrics().horizontalAdvance(shown) <= number.contentsRect().width());
    QCOMPARE(designChild<QLabel>(window(), "lblpd").text(), QStringLiteral("/DATA/DEPOT.ZRV"));
  }

  // Under ko_KR the program draws a won sign beside its amounts, dates with full stops and
  // blanks, and, in the main window's file line, the Hangul words of the time of day: the
  // window's font (with the faces it falls back on) has a glyph for each, none is drawn as a box.
  void aKoreanCardDrawsOnlyCharactersItsFontHas() {
    // The usual test services are kept except for the regional settings, which this test replaces
    // with Korean ones.
    const QtRegionalSettings korean(QLocale(QStringLiteral("ko_KR")));
    // The unit is set before the window is built, as in init, because the column captions are made
    // from it at that moment.
    state().CurrencyUnit = detectCurrencyUnit(korean).unit;
    const Services services{state(),
                            m_services->clock,
                            korean,
                            m_services->fileSystem,
                            m_services->messages,
                            m_services->chooser,
                            m_services->printer};
    // A second window beside the one from init, on the same state. The display() helper would draw
    // into the first one, so its steps are written out below.
    CardWindow koreanWindow(services);
    Card card;
    card.title = "Samsung Electronics";
    card.satz = 21;
    // The date is given as day, month, year: 28, 12, 2000 comes out as "2000. 12. 28." in this
    // locale.
    card.line(1) = CardLine{LineKind::Purchase, 10, 28, 12, 2000, -1234.5, 0.0};
    card.zend = 1;
    state().card = card;
    Sub_totals(state().card);
    koreanWindow.displayCard();
    koreanWindow.show();
    QVERIFY(QTest::qWaitForWindowExposed(&koreanWindow));

    QCOMPARE(designChild<QLabel>(koreanWindow, "lblDa(1)").text(), QStringLiteral("2000. 12. 28."));
    QVERIFY(designChild<QLabel>(koreanWindow, "lbl5").text().contains(QChar(0x20A9)));
    // Each text is kept with the font of its own label, since size and weight differ between
    // labels.
    std::vector<std::pair<QFont, QString>> drawn;
    for (const QLabel* label : koreanWindow.findChildren<QLabel*>()) {
      // Labels hidden within the window are passed over, as nothing of them is drawn.
      if (label->isVisibleTo(&koreanWindow)) {
        drawn.emplace_back(label->font(), label->text());
      }
    }
    const QLocale locale(QStringLiteral("ko_KR"));
    // The words for morning and afternoon do not occur in the card window, so they are added by
    // hand with its font.
    drawn.emplace_back(koreanWindow.font(), locale.amText() + locale.pmText());
    for (const auto& [font, text] : drawn) {
      const QFontMetrics metrics(font);
      // UCS-4 gives one value for each character, also for those that take two units in a QString;
      // testing the units one by one would ask the font for halves of a character.
      for (const char32_t c : text.toUcs4()) {
        // Blanks and formatting characters draw nothing, so a font without a glyph for them is no
        // failure.
        if (QChar::isSpace(c) || QChar::category(c) == QChar::Other_Format) {
          continue;
        }
        QVERIFY2(
            metrics.inFontUcs4(c),
            qPrintable(
                QStringLiteral("U+%1 of \"%2\"").arg(uint(c), 4, 16, QLatin1Char('0')).arg(text)));
      }
    }
  }

  // The stored title is a row of Windows-1252 bytes. An ampersand in it is an ordinary character,
  // while a caption would take it for the mark of an access key; the caption therefore doubles
  // each one, and "AT&&T" becomes "AT&&&&T".
  void titleShowsEveryCharacterOnce_data() {
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("caption");
    QTest::newRow("one ampersand") << QByteArray("Smith & Sons") << "Smith & Sons"
                                   << "Smith && Sons";
    QTest::newRow("two ampersands") << QByteArray("AT&&T") << "AT&&T"
                                    << "AT&&&&T";
    QTest::newRow("ampersand at the end") << QByteArray("R&") << "R&"
                                          << "R&&";
    // Byte 0x80 is the euro sign and 0xfc the small u umlaut. The escape \xfc ends there only
    // because l is not a hexadecimal digit; a letter from a to f after it would be read as part of
    // the number.
    QTest::newRow("Windows-1252 bytes")
        << QByteArray("\x80 Fonds M\xfcller") << QString::fromUtf8("€ Fonds Müller")
        << QString::fromUtf8("€ Fonds Müller");
  }

  void titleShowsEveryCharacterOnce() {
    QFETCH(QByteArray, stored);
    QFETCH(QString, shown);
    QFETCH(QString, caption);
    Card card;
    card.title = stored.toStdString();
    display(card);
    QCOMPARE(designChild<QLabel>(window(), "lblT").text(), shown);
    // text() gives what the user reads, captionOf the form with doubled ampersands. Comparing both
    // shows that the doubling neither reaches the screen nor swallows a character.
    QCOMPARE(captionOf(designChild<QLabel>(window(), "lblT")), caption);
  }

  // Read from the left, two ampersands make one visible one, and a single one before a character
  // disappears. "A&&&B" is therefore one pair and one access key mark for B, shown as "A&B". A
  // single one at the very end has nothing to mark and stays.
  void captionRule_data() {
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("shown");
    QTest::newRow("plain") << "Line"
                           << "Line";
    QTest::newRow("access key") << "&Close Card"
                                << "Close Card";
    QTest::newRow("doubled") << "A&&B"
                             << "A&B";
    QTest::newRow("three in a row") << "A&&&B"
                                    << "A&B";
    QTest::newRow("lone at the end") << "A&"
                                     << "A&";
    QTest::newRow("empty") << ""
                           << "";
  }

  void captionRule() {
    QFETCH(QString, caption);
    QFETCH(QString, shown);
    QCOMPARE(shownCaption(caption), shown);
  }

  void menuTreeHasEveryCaptionShortcutAndSeparator() {
    QStringList lines;
    for (QAction* entry : window().menuBar()->actions()) {
      auto* menu = entry->menu<QMenu*>();
      // An entry of the menu bar without a menu would make the next line use a null pointer, so
      // the test stops here first.
      QVERIFY(menu);
      lines << menu->objectName() + u'|' + entry->text() + u'|';
      describeMenu(*menu, QStringLiteral("  "), lines);
    }
    QCOMPARE(lines, expectedMenuTree());
  }

  // The dots after a caption say that the command will ask something: closing does so for a
  // changed card, the yield once there is a line other than a carry-over. Adding ends at 18 lines,
  // and Delete Card needs a card that is already stored, one whose satz is not 0.
  void commandsFollowTheCard_data() {
    QTest::addColumn<int>("satz");
    QTest::addColumn<int>("changed");
    QTest::addColumn<int>("lines");
    QTest::addColumn<bool>("carryOverOnly");
    QTest::addColumn<QString>("closeCaption");
    QTest::addColumn<QString>("yieldCaption");
    QTest::addColumn<bool>("yieldEnabled");
    QTest::addColumn<bool>("addEnabled");
    QTest::addColumn<bool>("deleteCardEnabled");

    const QString closing = QStringLiteral("Clo&se Card           ESC,");
    const QString asking = QStringLiteral("Clo&se Card ...       ESC,");
    const QString yieldNow = QStringLiteral("Calculate &Yield");
    const QString yieldAsking = QStringLiteral("Calculate &Yield ...");
    QTest::newRow("new card") << 0 << 1 << 0 << false << asking << yieldNow << false << true
                              << false;
    QTest::newRow("carry-over only")
        << 14 << 0 << 1 << true << closing << yieldNow << false << true << true;
    QTest::newRow("three purchases")
        << 14 << 0 << 3 << false << closing << yieldAsking << true << true << true;
    QTest::newRow("17 purchases, changed")
        << 7 << 1 << 17 << false << asking << yieldAsking << true << true << true;
    QTest::newRow("18 purchases") << 7 << 0 << 18 << false << closing << yieldAsking << true
                                  << false << true;
  }

  void commandsFollowTheCard() {
    QFETCH(int, satz);
    QFETCH(int, changed);
    QFETCH(int, lines);
    QFETCH(bool, carryOverOnly);
    QFETCH(QString, closeCaption);
    QFETCH(QString, yieldCaption);
    QFETCH(bool, yieldEnabled);
    QFETCH(bool, addEnabled);
    QFETCH(bool, deleteCardEnabled);

    // The cards without a carry-over are filled line by line with purchases dated from 1 January
    // 1995 on, one a day, so that the 18th line falls on 18 January.
    Card card = carryOverOnly ? makeCard({carryOver(50.0)}) : Card{};
    if (!carryOverOnly) {
      for (int k = 1; k <= lines; ++k) {
        card.line(k) = fixture::makeLine(purchase(1, -10.0, 1995, 1, k));
      }
    }
    card.satz = satz;
    card.changed = static_cast<std::int16_t>(changed);
    display(card);

    QCOMPARE(designChild<QAction>(window(), "mnuKs").text(), closeCaption);
    QCOMPARE(designChild<QAction>(window(), "mnuRb").text(), yieldCaption);
    QCOMPARE(designChild<QAction>(window(), "mnuRb").isEnabled(), yieldEnabled);
    QCOMPARE(designChild<QAction>(window(), "mnuZa").isEnabled(), addEnabled);
    QCOMPARE(designChild<QMenu>(window(), "mnuKlh").isEnabled(), deleteCardEnabled);
    // The entry seen in the Card menu is this action, not the submenu itself, so both have to
    // agree.
    QCOMPARE(designChild<QMenu>(window(), "mnuKlh").menuAction()->isEnabled(), deleteCardEnabled);
    for (int k = 1; k <= kMaxLines; ++k) {
      const std::string index = "(" + std::to_string(k) + ")";
      // With three lines, entries 1 to 3 are enabled and 4 onwards are not, in the edit and the
      // delete menu alike.
      QCOMPARE(designChild<QAction>(window(), "mnuZk" + index).isEnabled(), k <= lines);
      QCOMPARE(designChild<QAction>(window(), "mnuZl" + index).isEnabled(), k <= lines);
    }
    // Commands the card offers regardless of its lines.
    for (const char* name : {"mnuKt", "mnuKd", "mnuClc", "mnuH1", "mnuH2", "mnuIn"}) {
      QVERIFY2(designChild<QAction>(window(), name).isEnabled(), name);
    }
  }

  void combineItemsAreRebuiltAtEachDisplay() {
    // Only a purchase with a later sale is offered here: 1 with 2, 1 with 4 and 3 with 4. Not
    // offered are 2 with 3, where the sale comes first, 1 with 3, two purchases, and 2 with 4, two
    // sales.
    display(makeCard({purchase(10, -100.0, 1995, 1, 1), sale(2, 30.0, 1995, 2, 1),
                      purchase(5, -60.0, 1995, 3, 1), sale(3, 45.0, 1995, 4, 1)}));
    QCOMPARE(combineCaptions(window()),
             (std::vector<QString>{"", " 1 with  2", " 1 with  4", " 3 with  4"}));
    QCOMPARE(designChild<QMenu>(window(), "mnuZvh").actions().size(), 4);
    // Index 0 is the empty entry, so index 2 is the second pair. Its data carries the two line
    // numbers, which spares the command reading them out of the caption.
    QCOMPARE(window().combineItems()[2]->data().toList(), (QVariantList{1, 4}));

    // The second card has fewer pairs. The menu itself is counted as well, because entries of the
    // first card left in it would not show up in combineItems.
    display(makeCard({carryOver(10.0), dividend(1, 2.0, 1995, 1, 1)}));
    QCOMPARE(combineCaptions(window()), (std::vector<QString>{"", " 1 with  2"}));
    QCOMPARE(designChild<QMenu>(window(), "mnuZvh").actions().size(), 2);

    display(Card{});
    QCOMPARE(combineCaptions(window()), std::vector<QString>{""});
    QCOMPARE(designChild<QMenu>(window(), "mnuZvh").actions().size(), 1);
  }

  void pasteIsOfferedWhileTheClipboardHoldsText() {
    display(Card{});
    QVERIFY(!designChild<QAction>(window(), "mnuClp").isEnabled());
    QGuiApplication::clipboard()->setText(QStringLiteral("Siemens AG"));
    // The card is displayed again because the entry takes its state from the clipboard at that
    // moment.
    display(Card{});
    QVERIFY(designChild<QAction>(window(), "mnuClp").isEnabled());
  }

  void anyKeySetsPasteFromTheClipboard() {
    showActive();
    display(Card{});
    QVERIFY(!designChild<QAction>(window(), "mnuClp").isEnabled());

    // Text copied in another program while the card is open.
    QGuiApplication::clipboard()->setText(QStringLiteral("x"));
    // Copying alone changes nothing yet; the entry is brought up to date by the next key pressed
    // in the window.
    QVERIFY(!designChild<QAction>(window(), "mnuClp").isEnabled());
    // Even a key that types nothing is enough, as the next step shows for a letter and a cleared
    // clipboard.
    QTest::keyClick(&window(), Qt::Key_Shift);
    QVERIFY(designChild<QAction>(window(), "mnuClp").isEnabled());

    QGuiApplication::clipboard()->clear();
    QTest::keyClick(&window(), Qt::Key_X);
    QVERIFY(!designChild<QAction>(window(), "mnuClp").isEnabled());
  }

  void rightButtonOpensTheCardMenu_data() {
    QTest::addColumn<QString>("over");
    QTest::newRow("background") << "";
    QTest::newRow("a cell") << "lblZG(1)";
    QTest::newRow("a totals caption") << "lbl9";
  }

  void rightButtonOpensTheCardMenu() {
    QFETCH(QString, over);
    showActive();
    display(makeCard({purchase(10, -100.0)}));
    // An empty name stands for the window's background. The cast gives both branches the same
    // type, which the conditional expression requires.
    QWidget* target =
        over.isEmpty() ? window().centralWidget()
                       : static_cast<QWidget*>(&designChild<QLabel>(window(), over.toStdString()));
    const QPoint point = over.isEmpty() ? QPoint(600, 10) : target->rect().center();

    QTest::mouseClick(target, Qt::RightButton, {}, point);

    // The test gets here only because the menu opens without waiting for a choice; a call that
    // waited would keep mouseClick from returning.
    QWidget* popup = QApplication::activePopupWidget();
    QCOMPARE(popup, static_cast<QWidget*>(&designChild<QMenu>(window(), "mnuKb")));
    // An open pop-up takes the mouse and keyboard for itself, so it is closed before the test
    // ends.
    popup->close();
  }

  void leftButtonOpensNothing() {
    showActive();
    QTest::mouseClick(window().centralWidget(), Qt::LeftButton, {}, QPoint(600, 10));
    QVERIFY(!QApplication::activePopupWidget());
  }

  void unchangedCardCloses_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("Esc") << "esc";
    QTest::newRow("Close Card") << "menu";
    QTest::newRow("Ctrl+S") << "ctrl+s";
    QTest::newRow("from the desktop") << "desktop";
  }

  void unchangedCardCloses() {
    QFETCH(QString, how);
    showActive();
    // Four of ten shares are sold, so six are still held and the sale date, price and yield have
    // something to refer to. The purchase and the sale also make a pair for the combine menu,
    // which closing has to remove again.
    Card card = withSaleOf(makeCard({purchase(10, -100.0, 1995, 1, 1), sale(4, 60.0, 1995, 2, 1)}),
                           30, 6, 1995, 20.0f, 12.0f);
    card.satz = 14;
    display(card);
    // The spy has to exist before the closing step, since it counts only signals sent after it was
    // made.
    QSignalSpy closed(&window(), &CardWindow::closed);

    if (how == "esc") {
      QTest::keyClick(&window(), Qt::Key_Escape);
    } else if (how == "menu") {
      designChild<QAction>(window(), "mnuKs").trigger();
    } else if (how == "ctrl+s") {
      QTest::keyClick(&window(), Qt::Key_S, Qt::ControlModifier);
    } else {
      window().close();
    }

    // Waits for the signal for a while, so the test does not depend on whether the window closes
    // at once or through the event loop.
    QTRY_COMPARE(closed.count(), 1);
    QVERIFY(!window().isVisible());
    // The yield of this sitting is forgotten; the lines stay for the summary's info panel.
    const Card& after = state().card;
    QCOMPARE(after.changed, 0);
    QCOMPARE(after.saleDay, 0);
    QCOMPARE(after.saleMonth, 0);
    QCOMPARE(after.saleYear, 0);
    QCOMPARE(after.salePrice, 0.0f);
    QCOMPARE(after.yieldPa, 0.0f);
    QCOMPARE(after.line(1).number, 10);
    QCOMPARE(combineCaptions(window()), std::vector<QString>{""});
  }

  void changedCardStaysOpen_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("Esc") << "esc";
    QTest::newRow("Close Card") << "menu";
    QTest::newRow("from the desktop") << "desktop";
  }

  void changedCardStaysOpen() {
    QFETCH(QString, how);
    showActive();
    Card card = makeCard({purchase(10, -100.0)});
    card.changed = 1;
    display(card);
    QSignalSpy closed(&window(), &CardWindow::closed);

    if (how == "esc") {
      QTest::keyClick(&window(), Qt::Key_Escape);
    } else if (how == "menu") {
      designChild<QAction>(window(), "mnuKs").trigger();
    } else {
      window().close();
    }
    // A close that was merely put off would come through here, so the count of 0 below means that
    // none is pending.
    QCoreApplication::processEvents();

    QCOMPARE(closed.count(), 0);
    QVERIFY(window().isVisible());
    QCOMPARE(designChild<QLabel>(window(), "lblsz").text(), QStringLiteral("* 0"));
    QCOMPARE(state().card.changed, 1);
  }

  // F1 and the menu entry "mnuH2" have to lead to the same page. The F1 row has no item name, as
  // the test does not read it then.
  void helpItemsOpenTheirPage_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<bool>("byF1");
    QTest::addColumn<int>("page");
    QTest::newRow("Introduction") << "mnuH1" << false << int(HelpPage::Introduction);
    QTest::newRow("Commands and Menus") << "mnuH2" << false << int(HelpPage::CommandsAndMenus);
    QTest::newRow("F1") << "" << true << int(HelpPage::CommandsAndMenus);
  }

  void helpItemsOpenTheirPage() {
    QFETCH(QString, item);
    QFETCH(bool, byF1);
    QFETCH(int, page);
    showActive();

    // Stays empty if no help window appears, so the comparison at the end fails in that case too.
    std::optional<HelpPage> shown;
    std::string captionWhileOpen;
    // Set up before the command is given, because the help window is modal and the command returns
    // only after it has been closed.
    whenModalOpens([&](QWidget* modal) {
      if (auto* help = qobject_cast<HelpWindow*>(modal)) {
        shown = help->page();
        captionWhileOpen = state().MainCaption;
      }
      // Sent to whatever modal window has opened, not just to a help window; otherwise an
      // unexpected one would stay open and the test would wait for it.
      QTest::keyClick(modal, Qt::Key_Escape);
    });
    if (byF1) {
      QTest::keyClick(&window(), Qt::Key_F1);
    } else {
      designChild<QAction>(window(), item.toStdString()).trigger();
    }

    QCOMPARE(shown, std::optional(static_cast<HelpPage>(page)));
    QCOMPARE(captionWhileOpen, std::string("Zarvo-Card - /DATA/DEPOT.ZRV"));
    // Esc in the help window is the help window's, not a close of the card.
    QVERIFY(window().isVisible());
  }

  void infoItemShowsTheInfoWindow() {
    showActive();
    bool sawInfo = false;
    whenModalOpens([&](QWidget* modal) {
      sawInfo = qobject_cast<InfoWindow*>(modal) != nullptr;
      // Return closes the info window; without it the trigger below would not come back.
      QTest::keyClick(modal, Qt::Key_Return);
    });
    designChild<QAction>(window(), "mnuIn").trigger();
    QVERIFY(sawInfo);
    QCOMPARE(state().MainCaption, std::string("Zarvo-Card - /DATA/DEPOT.ZRV"));
  }
};

// "Create &New Card ..." in the main window, through to the card window and back.
class NewCardFlowTest : public QObject {
  Q_OBJECT

private:
  // The services are declared first and so outlive the main window in any case; cleanup keeps the
  // same order.
  std::unique_ptr<TestServices> m_services;
  std::unique_ptr<QTemporaryDir> m_dir;
  std::unique_ptr<MainWindow> m_main;
  // Set in init from the reference that installCardFlow returns. The test does not own it and uses
  // it only while the main window lives.
  CardFlow* m_flow = nullptr;

  PortfolioState& state() { return m_services->state; }

  // The answer has to be arranged before the click, because the click returns only when the title
  // window is closed. The title is captured by value and typed into whichever field has the focus
  // there; Return confirms it.
  void startNewCard(const QString& title) {
    whenModalOpens([title](QWidget* modal) {
      QWidget* field = modal->focusWidget();
      QTest::keyClicks(field, title);
      QTest::keyClick(field, Qt::Key_Return);
    });
    QTest::mouseClick(&m_main->button(MainCommand::NewCard), Qt::LeftButton);
  }

private slots:
  void init() {
    QGuiApplication::clipboard()->clear();
    m_services = std::make_unique<TestServices>();
    state().CurrencyUnit = "€";
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_main = std::make_unique<MainWindow>(m_services->services());
    m_flow = &installCardFlow(*m_main, m_services->services());
    m_main->show();
    m_main->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_main.get()));
    // The test chooser hands out this answer instead of showing a file dialog, so it has to be
    // queued before "mnuDN" asks. The new portfolio lies in the temporary directory, and New Card
    // is enabled once it is open.
    m_services->chooser.answers.push_back(m_dir->filePath(QStringLiteral("CARDS.ZRV")));
    designChild<QAction>(*m_main, "mnuDN").trigger();
    QVERIFY(m_main->button(MainCommand::NewCard).isEnabled());
  }

  void cleanup() {
    // The windows go first, then the directory with the portfolio file, and the services last.
    m_main.reset();
    m_dir.reset();
    m_services.reset();
  }

  void newCardOpensChangedAndEmpty() {
    // A card shown before must not show through in the new one.
    state().card = makeCard({purchase(10, -100.0)});
    state().card.satz = 14;

    startNewCard(QStringLiteral("Smith & Sons"));

    CardWindow* card = m_flow->cardWindow();
    QVERIFY(card);
    QVERIFY(card->isVisible());
    // The windows take turns: the main window is hidden while a card is open.
    QVERIFY(!m_main->isVisible());
    QCOMPARE(card->windowTitle(), QStringLiteral("Zarvo-Card - ") + state().CurrentFile.c_str());
    QCOMPARE(state().MainCaption, "Zarvo-Card - " + state().CurrentFile);
    QCOMPARE(designChild<QLabel>(*card, "lblT").text(), QStringLiteral("Smith & Sons"));
    QCOMPARE(designChild<QLabel>(*card, "lblsz").text(), QStringLiteral("* 0"));
    QCOMPARE(card->cell(CardColumn::Vg, 1).text(), QString());
    QCOMPARE(card->lblS(5).text(), QStringLiteral("SHARES TOTAL:"));
    QCOMPARE(card->lblS(9).text(), QStringLiteral("0,00"));
    QCOMPARE(designChild<QAction>(*card, "mnuKs").text(),
             QStringLiteral("Clo&se Card ...       ESC,"));
    QVERIFY(!designChild<QMenu>(*card, "mnuKlh").isEnabled());
    QVERIFY(!designChild<QAction>(*card, "mnuRb").isEnabled());
    QVERIFY(designChild<QAction>(*card, "mnuZa").isEnabled());
  }

  void cancelledTitleOpensNoCard() {
    // Esc gives the title up, so no card window may be made and the main window has to stay in
    // view.
    whenModalOpens([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Escape); });
    QTest::mouseClick(&m_main->button(MainCommand::NewCard), Qt::LeftButton);
    QVERIFY(!m_flow->cardWindow());
    QVERIFY(m_main->isVisible());
  }

  void closedCardLeadsToTheSummaryAndOnToTheMainWindow() {
    startNewCard(QStringLiteral("Siemens AG"));
    CardWindow* card = m_flow->cardWindow();
    QVERIFY(card);
    QSignalSpy closed(m_flow, &CardFlow::cardClosed);
    // As after a save: the card in memory is unchanged.
    state().card.changed = 0;

    // With changed at 0, Esc closes the card without asking. Nothing was written to the file, so
    // this test covers only the way through the windows.
    QTest::keyClick(card, Qt::Key_Escape);

    QCOMPARE(closed.count(), 1);
    SummaryWindow& summary = m_flow->summaryWindow();
    QVERIFY(summary.isVisible());
    QVERIFY(!m_main->isVisible());
    // The closed signal has come by now, but the card window may go only once the event loop runs
    // again, hence the waiting check.
    QTRY_VERIFY(!m_flow->cardWindow());

    QVERIFY(QTest::qWaitForWindowActive(&summary));
    QTest::keyClick(&summary.list(), Qt::Key_Escape);

    QTRY_VERIFY(!summary.isVisible());
    QVERIFY(m_main->isVisible());
    // The focus lands on the Summary button, although the way began at New Card, because the
    // summary was the last window left.
    QTRY_COMPARE(QApplication::focusWidget(), &m_main->button(MainCommand::Summary));
  }

  void savedNewCardComesBackInTheSummary() {
    startNewCard(QStringLiteral("Siemens AG"));
    CardWindow* card = m_flow->cardWindow();
    QVERIFY(card);
    QVERIFY(QTest::qWaitForWindowActive(card));

    QTest::keyClick(card, Qt::Key_A, Qt::ControlModifier);
    // One input box takes the four answers in turn, each ended by Return: kind of line, number of
    // shares, date and amount. The date is typed as the test locale writes it, day first.
    for (const char* answer : {"p", "10", "01.02.1995", "1000"}) {
      QTest::keyClicks(&designChild<QLineEdit>(*card, "txtIn"), QString::fromLatin1(answer));
      QTest::keyClick(&designChild<QLineEdit>(*card, "txtIn"), Qt::Key_Return);
    }
    QTest::keyClick(card, Qt::Key_Escape);
    // The prompt opens without blocking, so the test can go on and press its button itself.
    QVERIFY(card->savePrompt());
    QTest::mouseClick(&designChild<QPushButton>(*card->savePrompt(), "cmdJa"), Qt::LeftButton);

    SummaryWindow& summary = m_flow->summaryWindow();
    QVERIFY(summary.isVisible());
    // The summary lists the card just saved and has it selected, which shows that it read the
    // portfolio after the save and not before.
    QCOMPARE(summary.list().count(), 1);
    QVERIFY(summary.list().rowText(0).startsWith(QStringLiteral("Siemens AG")));
    QCOMPARE(summary.list().currentRow(), 0);
    QVERIFY(m_services->messages.messages.empty());
  }

  // Another program put a file of its own under the portfolio's name while the card was open:
  // the save says so, and the card stays only to copy its key data. Closing it closes the
  // portfolio instead of listing the other file's cards under the old name.
  void aCardWhoseFileWasReplacedClosesThePortfolio() {
    startNewCard(QStringLiteral("Siemens AG"));
    CardWindow* card = m_flow->cardWindow();
    QVERIFY(card);
    // Kept now, since CurrentFile is empty by the time the last message is compared with it.
    const QString path = QString::fromStdString(state().CurrentFile);
    const QString other = m_dir->filePath(QStringLiteral("OTHER.ZRV"));
    // The copy has the same contents as the portfolio, so the replacement can be told only by the
    // file being another one, not by what it holds.
    QVERIFY(QFile::copy(path, other));
    // std::rename puts the copy in place of the existing file in one step; QFile::rename would
    // refuse, as the target already exists.
    QVERIFY(std::rename(other.toLocal8Bit().constData(), path.toLocal8Bit().constData()) == 0);

    QTest::keyClick(card, Qt::Key_Escape);
    QVERIFY(card->savePrompt());
    QTest::mouseClick(&designChild<QPushButton>(*card->savePrompt(), "cmdJa"), Qt::LeftButton);
    QVERIFY(card->fileLost());
    QVERIFY(card->isVisible());
    QCOMPARE(m_services->messages.messages.size(), 1u);
    QVERIFY(m_services->messages.messages[0].text.contains(QStringLiteral("Error 1010")));
    QVERIFY(designChild<QAction>(*card, "mnuClc").isEnabled());
    QVERIFY(designChild<QAction>(*card, "mnuKs").isEnabled());
    // Commands that would change, print or replace the card are off, as there is no longer a file
    // to keep it in. Copying and closing stay on.
    for (const char* item : {"mnuZa", "mnuKt", "mnuRb", "mnuKd", "mnuClp"}) {
      QVERIFY2(!designChild<QAction>(*card, item).isEnabled(), item);
    }

    // The card is still unsaved, yet this time Esc closes it without a prompt, because asking to
    // save again would lead nowhere.
    QTest::keyClick(card, Qt::Key_Escape);
    QVERIFY(!card->savePrompt());
    QTRY_VERIFY(!m_flow->cardWindow());
    QVERIFY(!m_flow->summaryWindow().isVisible());
    QVERIFY(m_main->isVisible());
    QCOMPARE(designChild<QLabel>(*m_main, "lbl1").text(), QStringLiteral(" --- NONE ---"));
    QCOMPARE(state().CurrentFile, std::string());
    // The first message came with the failed save; the second comes at closing and names the old
    // path.
    QCOMPARE(m_services->messages.messages.size(), 2u);
    QVERIFY(
        m_services->messages.messages[1].text.startsWith(path + QStringLiteral(" was replaced")));
  }

  void returnFromACardSelectsTheSamePlaceInTheSummary() {
    // The cards are saved without any window. Each pass puts a newly made card into the state, not
    // the one just stored, so the portfolio ends up with three cards.
    for (const char* title : {"Allianz", "Bayer", "Commerzbank"}) {
      Card card = makeCard({purchase(1, -10.0)});
      card.title = title;
      Sub_totals(card);
      state().card = card;
      QVERIFY(Sub_speichern(state()).ok());
    }
    QTest::mouseClick(&m_main->button(MainCommand::Summary), Qt::LeftButton);
    SummaryWindow& summary = m_flow->summaryWindow();
    QVERIFY(summary.isVisible());
    QVERIFY(!m_main->isVisible());
    QCOMPARE(summary.list().currentRow(), 0);

    // Selects a row and presses Return on the list, as a user would open a card from there. Rows
    // count from 0.
    const auto openRow = [&](int row) {
      summary.list().setCurrentRow(row);
      QTest::keyClick(&summary.list(), Qt::Key_Return);
    };
    openRow(2);
    CardWindow* card = m_flow->cardWindow();
    QVERIFY(card);
    // The blanks around the title are cut off so that the test does not depend on how the file
    // pads it.
    QCOMPARE(designChild<QLabel>(*card, "lblT").text().trimmed(), QStringLiteral("Commerzbank"));
    QTest::keyClick(card, Qt::Key_Escape);
    QVERIFY(summary.isVisible());
    QCOMPARE(summary.list().currentRow(), 2);

    // Deleting the card shortens the list; the summary keeps as close to its place as it can.
    openRow(2);
    QTRY_VERIFY(m_flow->cardWindow());
    // The YES entry is triggered directly, without opening its submenu.
    designChild<QAction>(*m_flow->cardWindow(), "mnuKl").trigger();
    QVERIFY(summary.isVisible());
    QCOMPARE(summary.list().count(), 2);
    // Row 2 no longer exists after the list has shrunk from three to two, so the selection moves
    // to the last row, 1.
    QCOMPARE(summary.list().currentRow(), 1);
  }
};

int main(int argc, char** argv) {
  // Has to exist before the first widget is made and to outlive the last, so it stands ahead of
  // both test objects.
  QApplication application(argc, argv);
  int failures = 0;
  {
    CardWindowTest test;
    // qExec returns the number of failed tests. The two results are added, so the exit code is 0
    // only if both classes pass.
    failures += QTest::qExec(&test, argc, argv);
  }
  {
    // Runs even if the first class had failures, with the same command line.
    NewCardFlowTest test;
    failures += QTest::qExec(&test, argc, argv);
  }
  return failures;
}

#include "card_window_test.moc"
