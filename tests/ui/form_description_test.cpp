// Reading a window for the printout and printing it: the card window with a card shown, the
// controls the description knows (labels, lines, shapes) and the ones it leaves out, the card
// printed into a PDF, the hourglass while printing, and the report when there is no printer.
#include "ui_test_support.h"

#include "card/card_fixtures.h"
#include "card/card_totals.h"
#include "platform/qt_printing_surface.h"
#include "ui/card_window.h"
#include "ui/form_description.h"
#include "ui/shapes.h"
#include "ui/twips.h"
#include "ui/window_style.h"

#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <memory>

using namespace zarvo;
using namespace zarvo::ui;
using namespace zarvo::ui::testing;
using fixture::makeCard;
using fixture::purchase;

namespace {

constexpr char kPath[] = "/DATA/DEPOT.ZRV";

std::vector<FormLabel> labelsOf(const FormDescription& form) {
  std::vector<FormLabel> labels;
  for (const FormControl& control : form.controls) {
    if (const auto* label = std::get_if<FormLabel>(&control)) {
      labels.push_back(*label);
    }
  }
  return labels;
}

// The described label standing at the twips position.
std::optional<FormLabel> labelAt(const FormDescription& form, double left, double top) {
  for (const FormLabel& label : labelsOf(form)) {
    // Exact comparison works because the positions are whole pixels times 15, such as 496 * 15 =
    // 7440. The first label at the place wins.
    if (label.left == left && label.top == top) {
      return label;
    }
  }
  return std::nullopt;
}

Font fontOf(const QLabel& label) {
  Font font;
  font.family = label.font().family().toStdString();
  font.pointSize = label.font().pointSizeF();
  font.bold = label.font().bold();
  return font;
}

// A surface that prints nothing, notes the pointer when the job starts and the job's name when
// it ends.
class WatchingSurface final : public PrintingSurface {
public:
  WatchingSurface() = default;
  // The list is shared because the surface may be gone by the time a test looks at the names; a
  // surface made without one keeps no names.
  explicit WatchingSurface(std::shared_ptr<std::vector<std::string>> jobs)
      : m_jobs(std::move(jobs)) {}

  Status begin() override {
    cursorAtBegin =
        QApplication::overrideCursor() ? QApplication::overrideCursor()->shape() : Qt::ArrowCursor;
    running = true;
    return okStatus();
  }
  Status end() override {
    running = false;
    ended = true;
    if (m_jobs) {
      m_jobs->push_back(jobName());
    }
    return okStatus();
  }
  Status newPage() override { return okStatus(); }
  Extent pageSize() const override { return {11906, 16838}; }
  // With no families to offer, Arial cannot be found, so a printout on this surface is expected to
  // raise the fallback notice.
  std::vector<std::string> fontFamilies() const override { return {}; }
  Extent measureText(std::string_view text, const Font&) const override {
    return {static_cast<double>(text.size()) * 100, 200};
  }
  Status drawPrimitive(const Primitive&) override { return okStatus(); }

  // Starts as a shape that begin() does not record for an idle pointer, so a job that never began
  // cannot pass for one under the hourglass.
  Qt::CursorShape cursorAtBegin = Qt::BlankCursor;
  bool running = false;
  bool ended = false;

private:
  std::shared_ptr<std::vector<std::string>> m_jobs;
};

} // namespace

// Every test gets a new card window showing the same card with two purchases, built on its own
// TestServices. The tests follow a window on its way to paper: describeWindow() turns widgets into
// controls measured in twips, formDrawing() turns those into primitives for a surface, and
// printWindow() is judged by the surface, the messages and the pointer it leaves behind.
class FormDescriptionTest : public QObject {
  Q_OBJECT

private:
  // Declared before the window so that it is destroyed after it: the window is built from these
  // services. cleanup() keeps the same order.
  std::unique_ptr<TestServices> m_services;
  std::unique_ptr<CardWindow> m_window;

  CardWindow& window() { return *m_window; }
  PortfolioState& state() { return m_services->state; }

  void displaySmithAndSons() {
    Card card = makeCard({purchase(10, -1000.5, 1995, 1, 1), purchase(5, -600.0, 1995, 2, 1)});
    card.title = "Smith & Sons";
    card.satz = 21;
    // The card goes into the state first, since the totals are computed on the state's card; the
    // window is refreshed last, when the totals are there.
    state().card = std::move(card);
    Sub_totals(state().card);
    window().displayCard();
  }

private slots:
  void init() {
    m_services = std::make_unique<TestServices>();
    state().CurrentFile = kPath;
    state().CurrencyUnit = "€";
    m_window = std::make_unique<CardWindow>(m_services->services());
    displaySmithAndSons();
  }

  void cleanup() {
    m_window.reset();
    m_services.reset();
  }

  void cardWindowIsDescribedWithItsLabelsLineAndGrid() {
    // An input box made visible must still be left out, while a hidden label must still be listed,
    // only marked as not visible.
    designChild<QLineEdit>(window(), "txtIn").show();
    designChild<QLabel>(window(), "lblS(9)").hide();
    const FormDescription form = describeWindow(window());

    // The client area, 9375 x 6705 so that the last yield row fits, with the caption and menu
    // bands the printout draws above it.
    QCOMPARE(form.width, 9375.0);
    QCOMPARE(form.height, 6705.0 + 650.0);

    // Every label of the window and its one line and grid; the input boxes are not there.
    const auto labels = window().centralWidget()->findChildren<QLabel*>();
    // With the labels counted on the widgets themselves, the sum also shows that nothing else was
    // described: the 2 are the line and the grid.
    QCOMPARE(form.controls.size(), static_cast<std::size_t>(labels.size()) + 2);
    QCOMPARE(labelsOf(form).size(), static_cast<std::size_t>(labels.size()));

    // Head row, headings, then the grid beneath the cells, as the window made them.
    const FormLabel title{120,
                          0,
                          4575,
                          375,
                          "Smith && Sons",
                          LabelAlignment::Left,
                          BorderStyle::None,
                          fontOf(designChild<QLabel>(window(), "lblT")),
                          true};
    // The indexes here rest on the order in which the window creates its children, so a widget
    // added near the front shifts them. The caption keeps its doubled ampersand, as a single one
    // would mark a shortcut letter.
    QVERIFY(std::get<FormLabel>(form.controls[0]) == title);
    QCOMPARE(std::get<FormLabel>(form.controls[1]).caption, std::string("3"));
    QVERIFY(!std::get<FormLabel>(form.controls[2]).visible); // lblpd, the path, stays hidden
    const FormShape grid = std::get<FormShape>(form.controls[9]);
    QCOMPARE(grid.left, 120.0);
    QCOMPARE(grid.top, 600.0);
    QCOMPARE(grid.width, 9135.0);
    QCOMPARE(grid.height, 4335.0);
    QVERIFY(grid.visible);

    const auto line = std::find_if(form.controls.begin(), form.controls.end(), [](const auto& c) {
      return std::holds_alternative<FormLine>(c);
    });
    QVERIFY(line != form.controls.end());
    // The ends are in twips but the thickness of 2 is in pixels, just as a line width of 3 stays 3
    // in the next test.
    QVERIFY(std::get<FormLine>(*line) == (FormLine{{120, 5880}, {9240, 5880}, 2, true}));

    // The first purchase's -1000.5, looked up by where its cell stands. Its right edge, 7440 +
    // 1575 = 9015, is used again when the drawing is checked.
    const std::optional<FormLabel> amount = labelAt(form, 7440, 600);
    QVERIFY(amount);
    QCOMPARE(amount->caption, std::string("-1000,50"));
    QVERIFY(amount->alignment == LabelAlignment::Right);
    QCOMPARE(amount->width, 1575.0);

    const std::optional<FormLabel> cardTotal = labelAt(form, 7080, 5880);
    QVERIFY(cardTotal);
    QVERIFY(!cardTotal->visible);
    QVERIFY(cardTotal->font.bold);
  }

  void labelsLinesAndShapesOfAnyWindow() {
    QWidget form;
    // At 15 twips to the pixel, 400 x 300 becomes 6000 x 4500, and the bands above add 650 to the
    // height. The form is never shown, yet its controls are expected as visible: the flag tells
    // whether a control was hidden on purpose, not whether it is on the screen now.
    form.resize(400, 300);
    auto* text = new QLabel(QStringLiteral("R&D"), &form);
    text->setGeometry(10, 20, 100, 17);
    text->setFrameShape(QFrame::Box);
    text->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    auto* rule = new QFrame(&form);
    rule->setFrameShape(QFrame::HLine);
    rule->setLineWidth(3);
    // The line is described through the middle of its 5-pixel box: 100 * 15 + 5 * 15 / 2 = 1537.5.
    rule->setGeometry(0, 100, 400, 5);
    auto* upright = new QWidget(&form);
    // A plain widget counts as a line or a shape by its object name. This one is taller than wide,
    // so it stands upright: x is (200 + 1) * 15 = 3015, y runs from 110 * 15 = 1650 to 150 * 15 =
    // 2250, and its width of 2 is the thickness.
    upright->setObjectName(QStringLiteral("Linie1"));
    upright->setGeometry(200, 110, 2, 40);
    auto* panel = new SunkenPanel(&form);
    panel->setGeometry(8, 160, 200, 60);
    auto* figure = new QWidget(&form);
    figure->setObjectName(QStringLiteral("Figur1"));
    setBackground(*figure, QColor(128, 255, 128));
    figure->setGeometry(220, 160, 100, 60);
    // Neither input nor buttons print, nor whatever lies inside them.
    auto* field = new QLineEdit(QStringLiteral("typed"), &form);
    field->setGeometry(10, 240, 100, 24);
    auto* button = new QPushButton(QStringLiteral("Print"), &form);
    button->setGeometry(200, 240, 80, 33);
    auto* inside = new QLabel(QStringLiteral("inside"), button);
    inside->setGeometry(2, 2, 40, 17);
    // Shaped like a line but without a name that says so, hence expected nowhere.
    auto* nameless = new QWidget(&form);
    nameless->setGeometry(0, 280, 400, 2);
    auto* hidden = new QLabel(QStringLiteral("later"), &form);
    hidden->setGeometry(300, 20, 60, 17);
    hidden->hide();

    const FormDescription described = describeWindow(form);

    QCOMPARE(described.width, 6000.0);
    QCOMPARE(described.height, 4500.0 + 650.0);
    QFont textFont = text->font();
    Font expectedFont;
    expectedFont.family = textFont.family().toStdString();
    expectedFont.pointSize = textFont.pointSizeF();
    const FormDescription expected{
        6000,
        5150,
        {
            FormLabel{150, 300, 1500, 255, "R&&D", LabelAlignment::Centre, BorderStyle::Single,
                      expectedFont, true},
            FormLine{{0, 1500 + 37.5}, {6000, 1537.5}, 3, true},
            FormLine{{3015, 1650}, {3015, 2250}, 2, true},
            FormShape{120, 2400, 3000, 900, BorderStyle::Single, std::nullopt, true},
            FormShape{3300, 2400, 1500, 900, BorderStyle::Single, Colour{128, 255, 128}, true},
            FormLabel{4500, 300, 900, 255, "later", LabelAlignment::Left, BorderStyle::None,
                      expectedFont, false},
        }};
    QCOMPARE(described.controls.size(), expected.controls.size());
    for (std::size_t i = 0; i < expected.controls.size(); ++i) {
      QVERIFY2(described.controls[i] == expected.controls[i], std::to_string(i).c_str());
    }
  }

  void cardPrintsIntoAPdf() {
    const QString path = QDir::temp().filePath(QStringLiteral("zarvo_printed_card.pdf"));
    // A file left by an earlier run would otherwise pass the checks below even if nothing were
    // printed now.
    QFile::remove(path);
    auto surface = QtPrintingSurface::forPdfFile(path.toStdString());
    const bool hasArial = printerFamilyOf(*surface).has_value();
    surface->nameJob("Zarvo - Card 1 Smith");

    printWindow(window(), m_services->services(), *surface);

    const std::vector<Message>& messages = m_services->messages.messages;
    QCOMPARE(messages.size(), hasArial ? std::size_t{0} : std::size_t{1});
    if (!hasArial) {
      QVERIFY(messages[0].kind == MessageKind::FallbackNotice);
      QCOMPARE(messages[0].text,
               QStringLiteral("Printer font 'Arial' not found. Using system font."));
    }
    QFile pdf(path);
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    QVERIFY(bytes.startsWith("%PDF"));
    // /Count in the page tree is the number of pages.
    QVERIFY(bytes.contains("/Count 1"));
    QVERIFY(bytes.contains("%%EOF"));
    // The job's name is the document's title, in UTF-16.
    QVERIFY(bytes.contains("/Title"));
    const QString title = QStringLiteral("Zarvo - Card 1 Smith");
    QByteArray utf16;
    // High byte first: Z, U+005A, becomes 00 5A. The title has no parenthesis or backslash, which
    // a PDF string would escape, so its bytes can be searched for as they are.
    for (QChar c : title) {
      utf16 += char(c.unicode() >> 8);
      utf16 += char(c.unicode() & 0xFF);
    }
    QVERIFY(bytes.contains(utf16));
  }

  // A window's printout goes to the printer the services hand in, under the job's name.
  void theJobGoesToTheServicesPrinter() {
    auto jobs = std::make_shared<std::vector<std::string>>();
    m_services->printer = [jobs] { return std::make_unique<WatchingSurface>(jobs); };
    printWindow(window(), m_services->services(), "Zarvo - Card 1 Smith & Sons");
    QCOMPARE(*jobs, std::vector<std::string>{"Zarvo - Card 1 Smith & Sons"});
  }

  void rightAlignedAmountEndsAtItsCellEdgeInPrinterMetrics() {
    auto surface = QtPrintingSurface::forPdfFile(
        QDir::temp().filePath(QStringLiteral("zarvo_unused.pdf")).toStdString());
    const std::string family = printerFamilyOf(*surface).value_or("");
    const Drawing page =
        formDrawing(describeWindow(window()), state().MainCaption, *surface, family);

    // The frame comes first in the drawing, and its corner is the origin the other positions are
    // measured from.
    const Rectangle& frame = std::get<Rectangle>(page[0]);
    const auto amount = std::find_if(page.begin(), page.end(), [](const Primitive& primitive) {
      const auto* text = std::get_if<Text>(&primitive);
      return text && text->text == "-1000,50";
    });
    QVERIFY(amount != page.end());
    const Text& text = std::get<Text>(*amount);
    // A Text carries its left start, so the right end is that plus the measured width, taken from
    // the surface the drawing was made for. These are sums of floating-point values, hence the
    // small tolerance below instead of equality.
    const double right = text.position.x + surface->measureText(text.text, text.font).width;
    QVERIFY(std::abs(right - (frame.from.x + 7440 + 1575)) < 1e-6);
    QCOMPARE(text.position.y, frame.from.y + 650 + 600);
    QCOMPARE(text.font.pointSize, 10.75);

    const auto title = std::find_if(page.begin(), page.end(), [](const Primitive& primitive) {
      const auto* found = std::get_if<Text>(&primitive);
      return found && found->text.starts_with("Smith");
    });
    QVERIFY(title != page.end());
    // On paper there are no shortcut letters, so && is back to a single ampersand.
    QCOMPARE(std::get<Text>(*title).text, std::string("Smith & Sons"));
  }

  // The fallback notice comes before the job begins, under the normal pointer; the job itself
  // runs under the hourglass.
  void printsUnderTheHourglassWithTheNoticeBeforeTheJob() {
    WatchingSurface surface;
    // A failed check in here leaves only the lambda, but still fails the test. Both flags false
    // means that begin() has not been called yet.
    m_services->messages.onPresent = [&surface](const Message&) {
      QVERIFY(!surface.running);
      QVERIFY(!surface.ended);
      QVERIFY(!QApplication::overrideCursor() ||
              QApplication::overrideCursor()->shape() != Qt::WaitCursor);
    };

    printWindow(window(), m_services->services(), surface);

    QCOMPARE(surface.cursorAtBegin, Qt::WaitCursor);
    QVERIFY(surface.ended);
    QVERIFY(!QApplication::overrideCursor());
    QCOMPARE(m_services->messages.messages.size(), std::size_t{1});
    QVERIFY(m_services->messages.messages[0].kind == MessageKind::FallbackNotice);
  }

  void noPrinterShowsTheErrorReport() {
    // With a real default printer this test would send it a page.
    if (!QPrinterInfo::defaultPrinter().isNull()) {
      QSKIP("a default printer is installed here");
    }
    printWindow(window(), m_services->services(), "Zarvo - Card 1 Smith & Sons");

    std::vector<Message> messages = m_services->messages.messages;
    // Whether the notice comes depends on the fonts of the machine.
    if (!messages.empty() && messages[0].kind == MessageKind::FallbackNotice) {
      // Works on a copy, so dropping the notice leaves the recorded messages alone, and the report
      // is then the one message left.
      messages.erase(messages.begin());
    }
    QCOMPARE(messages.size(), std::size_t{1});
    QVERIFY(messages[0].kind == MessageKind::ErrorReport);
    QCOMPARE(messages[0].text,
             QStringLiteral("Sub_PrintFrm:  Error 482,  'No default printer is installed'"));
    // The pointer must be restored on the failing path too.
    QVERIFY(!QApplication::overrideCursor());
  }
};

QTEST_MAIN(FormDescriptionTest)
#include "form_description_test.moc"
