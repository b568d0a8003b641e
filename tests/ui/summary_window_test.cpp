// The portfolio summary window with a real file: the list and its headings, opening a card by
// Enter and by double-click, the info panel, the clipboard copy, the printout into a PDF file
// and a printer that fails, and leaving by "Clo&se" and Esc.
#include "ui_test_support.h"

#include "card/card_fixtures.h"
#include "card/card_totals.h"
#include "core/printing_surface.h"
#include "evaluation/summary.h"
#include "evaluation/summary_sort.h"
#include "platform/qt_printing_surface.h"
#include "ui/summary_list.h"
#include "ui/summary_window.h"
#include "ui/twips.h"
#include "ui/windows1252.h"

#include <QClipboard>
#include <QFileInfo>
#include <QFontInfo>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cstdint>
#include <memory>
#include <string>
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

// The bytes are Windows-1252, the form in which this test hands titles to the card file, so each
// character is one byte. Padding by byte count therefore lines up the columns, and expected texts
// have to pass through fromWindows1252 rather than fromStdString, which reads UTF-8.
const std::string kMueller = "M\xFC"
                             "ller & S\xF6hne"; // Windows-1252

// Widths count bytes, not characters. "Bayer" padded to 26 gets 21 spaces after it; a text longer
// than the width would be cut to it.
std::string padded(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

// A printer that refuses every job, as the system does when none is installed.
class NoPrinter final : public PrintingSurface {
public:
  // The job fails here, before a page exists. The later steps report success, so an error seen by
  // the test can come from this call alone. The number and the text both reappear in the message
  // that aPrinterFailureIsReported expects.
  Status begin() override { return Error{kPrinterErrorNumber, "No default printer is installed"}; }
  Status end() override { return okStatus(); }
  Status newPage() override { return okStatus(); }
  Extent pageSize() const override { return {}; }
  // Offering the family that the printout asks for keeps the font fallback notice away, which
  // would otherwise be a second message where the test demands exactly one.
  std::vector<std::string> fontFamilies() const override { return {"Courier New"}; }
  Extent measureText(std::string_view, const Font&) const override { return {}; }
  Status drawPrimitive(const Primitive&) override { return okStatus(); }
};

// QTest runs each private slot as a test, with init() before it and cleanup() after it, so no test
// sees files or state of another. A test fills the portfolio file, opens the window on the shared
// state, drives it with key and mouse events, then checks both the widgets and state(). Because
// Q_OBJECT stands in a .cpp file, the .moc include at the end is needed for the build.
class SummaryWindowTest : public QObject {
  Q_OBJECT

private:
  // The declaration order matters should the object be destroyed while these are set: members go
  // in reverse, so the window goes before the services it was built from, and those before the
  // folder holding their file.
  std::unique_ptr<QTemporaryDir> m_folder;
  std::unique_ptr<TestServices> m_services;
  std::unique_ptr<SummaryWindow> m_window;
  QString m_pdfPath;

  // Valid only between init() and cleanup(), because m_services is null outside them.
  PortfolioState& state() { return m_services->state; }

  // Cards 1 to 5 with card 4 removed; in list order Allianz (3), Bayer (5), Müller (2),
  // Siemens (1).
  void createFourCards() {
    // Card numbers follow the order of saving: Siemens 1, Müller 2, Allianz 3, Deleted 4, Bayer 5.
    // The list order differs from this on purpose, so a mix-up of row and card number shows up in
    // the tests.
    m_services->createPortfolioFile(m_folder->path());
    // Ten shares with -1000 paid and 30 received leave a total of -970, which is -97,00 per share
    // in the list.
    m_services->saveNewCard(
        "Siemens", makeCard({purchase(10, -1000.0, 1995, 1, 5), dividend(0, 30.0, 1995, 6, 1)}));
    m_services->saveNewCard(kMueller, makeCard({purchase(5, -62.5, 1995, 2, 2)}));
    // Buying four for 400 and selling the same four for 650 leaves no shares and a gain of 250.
    // With nothing to divide by, the list shows that total in parentheses instead of a price per
    // share.
    m_services->saveNewCard(
        "Allianz", makeCard({purchase(4, -400.0, 1995, 3, 1), sale(4, 650.0, 1996, 4, 1)}));
    m_services->saveNewCard("Deleted", makeCard({purchase(1, -1.0)}));
    // A sale without a purchase gives a holding of -3 shares, and 30 divided by -3 is the -10,00
    // in the list. It covers negative holdings and a card that has no purchase date.
    m_services->saveNewCard("Bayer", makeCard({sale(3, 30.0, 1997, 2, 2)}));
    // Sub_markdeleted works on the card whose head record is in card.satz, so the record has to be
    // set first. Removing card 4 leaves a gap below card 5, which makes the number of cards differ
    // from the highest card number.
    state().card.satz = headRecordOfCard(4);
    QVERIFY(Sub_markdeleted(state()).removed);
  }

  // Puts a new window in m_window and returns it. The new window is built before the assignment
  // destroys the former one, so a reference from an earlier call is dead afterwards. The data file
  // and state().summaryPos have to be prepared before the call, since opening reads them.
  SummaryWindow& openWindow() {
    // The printer is set before services() is handed to the window. The lambda reads m_pdfPath
    // when a printer is requested, not here.
    m_services->printer = [this] {
      return std::unique_ptr<PrintingSurface>(
          QtPrintingSurface::forPdfFile(m_pdfPath.toStdString()));
    };
    m_window = std::make_unique<SummaryWindow>(m_services->services());
    m_window->open();
    // Focus goes to the list only once the window system has made the window active.
    (void)QTest::qWaitForWindowActive(m_window.get());
    return *m_window;
  }

  // Reads the list through m_window, so a window must have been opened first.
  QStringList rows() const {
    QStringList texts;
    for (int row = 0; row < m_window->list().count(); ++row) {
      texts << m_window->list().rowText(row);
    }
    return texts;
  }

  QString text(std::string_view label) { return designChild<QLabel>(*m_window, label).text(); }

private slots:
  // The PDF path lies inside the temporary folder, so a printout disappears with the folder in
  // cleanup().
  void init() {
    m_folder = std::make_unique<QTemporaryDir>();
    m_services = std::make_unique<TestServices>();
    // Unlike the card titles, the currency unit is UTF-8, three bytes for one sign. The heading
    // "€/Share" is built from it.
    state().CurrencyUnit = "\xE2\x82\xAC"; // "€"
    m_pdfPath = m_folder->filePath(QStringLiteral("summary.pdf"));
  }

  // The window goes first because it works on the services, and the services go before the folder
  // because the portfolio file they use lies in it.
  void cleanup() {
    m_window.reset();
    m_services.reset();
    m_folder.reset();
  }

  void listShowsEveryCardInAlphabeticalOrder() {
    createFourCards();
    SummaryWindow& window = openWindow();
    // Each row has 26 columns of title, 19 for shares and amount, and 6 for the card number. In
    // the Allianz row the closing parenthesis fills the column that is a blank in the others, so
    // the decimal commas stand below each other.
    const QStringList expected = {
        QString::fromStdString(padded("Allianz", 26) + "       " + "    (250,00)" + "     3"),
        QString::fromStdString(padded("Bayer", 26) + "    -3" + "      -10,00" + " " + "     5"),
        fromWindows1252(padded(kMueller, 26) + "     5" + "      -12,50" + " " + "     2"),
        QString::fromStdString(padded("Siemens", 26) + "    10" + "      -97,00" + " " + "     1"),
    };
    QCOMPARE(rows(), expected);
    // Rows count from 0 and cards from 1: row 2 is the third entry, Müller, which happens to be
    // card 2.
    QCOMPARE(window.list().rowCard(2), 2);
    QCOMPARE(window.list().currentRow(), 0);

    // Four cards remain, but the highest number is still 5. The third label holds the number of
    // the selected card, Allianz in row 0.
    QCOMPARE(text("lblAnKN"), QStringLiteral("4"));
    QCOMPARE(text("lblHKN"), QStringLiteral("5"));
    QCOMPARE(text("lblAkKN"), QStringLiteral("3"));
    // The path heads the title column: its file name stays, the folders' middle gives way.
    const QLabel& heading = designChild<QLabel>(*m_window, "lblt(2)");
    QCOMPARE(heading.toolTip(), QString::fromStdString(state().CurrentFile));
    QVERIFY2(heading.text().endsWith(QStringLiteral("/DEPOT.ZRV")), qPrintable(heading.text()));
    // The shortened path is measured in the label's own font, so the check holds whatever the
    // length of the temporary folder's path.
    QVERIFY(heading.fontMetrics().horizontalAdvance(heading.text()) <=
            heading.contentsRect().width());
    QCOMPARE(text("lblt(3)"), QStringLiteral("Shares"));
    QCOMPARE(text("lblt(4)"), QStringLiteral("€/Share"));
    QCOMPARE(text("lblt(5)"), QStringLiteral("30.06.1995 12:00:00"));
    const std::string caption = "Zarvo-Portfolio Summary - " + state().CurrentFile;
    QCOMPARE(state().MainCaption, caption);
    QCOMPARE(window.windowTitle(), QString::fromStdString(caption));
  }

  void layoutFollowsTheDesign() {
    createFourCards();
    SummaryWindow& window = openWindow();
    // Expected sizes go through the same twips helpers for each widget, so no pixel values are
    // fixed here.
    QCOMPARE(window.size(), twipsSize(8295, 6465));
    QCOMPARE(window.list().geometry(), twipsRect(360, 840, 7575, 3180));
    QCOMPARE(designChild<QPushButton>(window, "cmdDI").geometry(), twipsRect(600, 4320, 2895, 375));
    QCOMPARE(designChild<QPushButton>(window, "cmdDr").text(), QStringLiteral("&Print Summary"));
    QCOMPARE(designChild<QPushButton>(window, "cmdClc").text(), QStringLiteral("Clipboard &Copy"));
    QCOMPARE(designChild<QPushButton>(window, "cmdAbb").geometry(),
             twipsRect(5280, 5760, 1935, 495));
    QCOMPARE(text("lblKA"), QStringLiteral("Select card by double-clicking it"));
    // The columns line up only in a fixed-pitch face.
    const QFont font = window.list().font();
    // QFontInfo describes the font that was really matched on this machine, whereas QFont holds
    // just the request. A proportional substitute would pass a check on the request alone.
    QVERIFY(QFontInfo(font).fixedPitch());
    QVERIFY(font.bold());
    QCOMPARE(font.pointSizeF(), 13.5);
    QCOMPARE(QApplication::focusWidget(), &window.list());
  }

  void enterOpensTheSelectedCard() {
    createFourCards();
    SummaryWindow& window = openWindow();
    QSignalSpy opened(&window, &SummaryWindow::openCard);
    QSignalSpy closed(&window, &SummaryWindow::closed);
    window.list().setCurrentRow(3); // Siemens, card 1
    // Set beforehand so that the 0 expected below proves that opening a card clears the mark.
    state().card.changed = 1;
    QTest::keyClick(&window.list(), Qt::Key_Return);
    QCOMPARE(opened.count(), 1);
    QCOMPARE(closed.count(), 0);
    QCOMPARE(state().summaryPos, 3);
    // Head records lie seven apart: card 1 has its head in record 7, card 2 in 14, card 3 in 21.
    // The total of -970 is the purchase of -1000 plus the dividend of 30.
    QCOMPARE(state().card.satz, 7);
    QCOMPARE(state().card.changed, std::int16_t{0});
    QCOMPARE(state().card.zend, std::int16_t{2});
    QCOMPARE(state().card.sumanz, std::int16_t{10});
    QCOMPARE(state().card.cardTotal, -970.0f);
    // Opening a card hides the window without the closed signal, so the receiver can tell it from
    // leaving the summary.
    QVERIFY(!window.isVisible());
  }

  void doubleClickOpensTheCardUnderThePointer() {
    createFourCards();
    SummaryWindow& window = openWindow();
    state().infoPanelShown = true; // the release after the double-click must not reload
    QSignalSpy opened(&window, &SummaryWindow::openCard);
    SummaryList& list = window.list();
    // Row 2 is Müller, card 2, while row 0 is selected at first, so the pointer and not the old
    // selection must decide. Mouse events go to the viewport, whose coordinates rowRect uses.
    const QPoint point = list.rowRect(2).center();
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, point);
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, point);
    QTest::mouseRelease(list.viewport(), Qt::LeftButton, {}, point);
    QCOMPARE(opened.count(), 1);
    QCOMPARE(state().summaryPos, 2);
    QCOMPARE(state().card.satz, 14);
    QCOMPARE(state().card.sumanz, std::int16_t{5});
    QCOMPARE(state().card.effAvgPrice, -12.5f);
  }

  void anEmptyFileOffersNothingToOpen() {
    m_services->createPortfolioFile(m_folder->path());
    SummaryWindow& window = openWindow();
    QSignalSpy opened(&window, &SummaryWindow::openCard);
    QCOMPARE(window.list().count(), 0);
    QCOMPARE(text("lblAnKN"), QStringLiteral("0"));
    QCOMPARE(text("lblHKN"), QStringLiteral("0"));
    QCOMPARE(text("lblAkKN"), QString());
    // There is no row to aim at, so the double-click uses a fixed point in the empty area. Neither
    // way in may send a signal, hide the window or raise a message.
    QTest::keyClick(&window.list(), Qt::Key_Return);
    QTest::mouseDClick(window.list().viewport(), Qt::LeftButton, {}, QPoint(20, 10));
    QCOMPARE(opened.count(), 0);
    QVERIFY(window.isVisible());
    QVERIFY(m_services->messages.messages.empty());
  }

  void returningSelectsThePositionOrTheLastEntry() {
    createFourCards();
    state().summaryPos = 2;
    SummaryWindow& window = openWindow();
    QCOMPARE(window.list().currentRow(), 2);
    QCOMPARE(text("lblAkKN"), QStringLiteral("2"));

    // Position 3 was valid with four cards. After Siemens is removed the last row is 2, so opening
    // has to bring the position down to 2, and must store it in the state as well as select it.
    state().summaryPos = 3;
    state().card.satz = headRecordOfCard(1); // Siemens goes
    QVERIFY(Sub_markdeleted(state()).removed);
    window.open();
    QCOMPARE(window.list().count(), 3);
    QCOMPARE(window.list().currentRow(), 2);
    QCOMPARE(state().summaryPos, 2);
  }

  void infoPanelTogglesAndFollowsTheSelection() {
    createFourCards();
    SummaryWindow& window = openWindow();
    QPushButton& toggle = designChild<QPushButton>(window, "cmdDI");
    QCOMPARE(toggle.text(), QStringLiteral("File/Card &Info >>"));
    QVERIFY(!window.infoPanelVisible());
    QVERIFY(!designChild<QLabel>(window, "lblAnK").isVisible());
    QVERIFY(toggle.isVisible());

    QTest::mouseClick(&toggle, Qt::LeftButton);
    QVERIFY(state().infoPanelShown);
    QCOMPARE(toggle.text(), QStringLiteral("Hide &Info"));
    QVERIFY(window.infoPanelVisible());
    QVERIFY(designChild<QLabel>(window, "lblLDN").isVisible());
    QCOMPARE(QApplication::focusWidget(), &window.list());
    // Allianz: all shares sold, so no purchase date; last line a sale.
    QCOMPARE(text("lblAkKN"), QStringLiteral("3"));
    QCOMPARE(text("lbllkN"), QString());
    QCOMPARE(text("lblLDN"), QStringLiteral("01.04.1996"));
    // Showing the panel also loads the selected card into the state: record 21 is the head of card
    // 3.
    QCOMPARE(state().card.satz, 21);

    // Key-up in the list refreshes the panel for the new selection.
    QTest::keyClick(&window.list(), Qt::Key_Down);
    QTest::keyClick(&window.list(), Qt::Key_Down);
    QCOMPARE(text("lblAkKN"), QStringLiteral("2"));
    QCOMPARE(text("lbllkN"), QStringLiteral("02.02.1995"));
    QCOMPARE(text("lblLDN"), QStringLiteral("02.02.1995"));

    // A mouse click too.
    SummaryList& list = window.list();
    // Row 3 is Siemens. Its last purchase is of 5 January, but its last line is the dividend of 1
    // June, so the two date labels must differ.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.rowRect(3).center());
    QCOMPARE(text("lblAkKN"), QStringLiteral("1"));
    QCOMPARE(text("lbllkN"), QStringLiteral("05.01.1995"));
    QCOMPARE(text("lblLDN"), QStringLiteral("01.06.1995"));

    // Coming back to the window refreshes it as well.
    designChild<QLabel>(window, "lblAkKN").clear();
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(&window, &activate);
    QCOMPARE(text("lblAkKN"), QStringLiteral("1"));

    // The panel stays shown for the next opening, and hides with the second click.
    window.closeSummary();
    window.open();
    QVERIFY(window.infoPanelVisible());
    QCOMPARE(text("lblAkKN"), QStringLiteral("3"));
    QTest::mouseClick(&designChild<QPushButton>(window, "cmdDI"), Qt::LeftButton);
    QVERIFY(!state().infoPanelShown);
    QVERIFY(!window.infoPanelVisible());
    QCOMPARE(designChild<QPushButton>(window, "cmdDI").text(),
             QStringLiteral("File/Card &Info >>"));
  }

  void clipboardCopyHoldsTheListAsText() {
    createFourCards();
    SummaryWindow& window = openWindow();
    // The head is the time stamp, the path and two empty lines. Lines end in CR LF, the last one
    // included.
    const QString head = QStringLiteral("30.06.1995 12:00:00\r\n") +
                         QString::fromStdString(state().CurrentFile) +
                         QStringLiteral("\r\n\r\n\r\n");
    // These are the list rows without the card number. The blank after a price per share is kept,
    // so each line is 45 characters long and a date column can follow directly.
    const QStringList lines = {
        QString::fromStdString(padded("Allianz", 26) + "       " + "    (250,00)"),
        QString::fromStdString(padded("Bayer", 26) + "    -3" + "      -10,00 "),
        QStringLiteral("Müller & Söhne            ") + QStringLiteral("     5      -12,50 "),
        QString::fromStdString(padded("Siemens", 26) + "    10" + "      -97,00 "),
    };
    QTest::mouseClick(&designChild<QPushButton>(window, "cmdClc"), Qt::LeftButton);
    QCOMPARE(QApplication::clipboard()->text(),
             head + lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    QCOMPARE(QApplication::focusWidget(), &window.list());

    // With the panel: the last purchase date of each held card, 14 columns wide.
    QTest::mouseClick(&designChild<QPushButton>(window, "cmdDI"), Qt::LeftButton);
    QTest::mouseClick(&designChild<QPushButton>(window, "cmdClc"), Qt::LeftButton);
    // A date of ten characters after four blanks makes 14. Allianz holds nothing and Bayer was
    // never bought, so both get 14 blanks.
    const QStringList dates = {QString(14, u' '), QString(14, u' '),
                               QStringLiteral("    02.02.1995"), QStringLiteral("    05.01.1995")};
    QStringList withDates;
    for (int i = 0; i < lines.size(); ++i) {
      withDates << lines[i] + dates[i];
    }
    QCOMPARE(QApplication::clipboard()->text(),
             head + withDates.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
  }

  void printWritesThePdf() {
    createFourCards();
    SummaryWindow& window = openWindow();
    QTest::mouseClick(&designChild<QPushButton>(window, "cmdDr"), Qt::LeftButton);
    const QFileInfo pdf(m_pdfPath);
    QVERIFY(pdf.exists());
    // A lower bound is enough to tell a drawn page from a nearly empty file; the exact size
    // depends on the fonts.
    QVERIFY(pdf.size() > 1000);
    // Whether the notice comes depends on the fonts of the machine; nothing else may.
    for (const Message& message : m_services->messages.messages) {
      QCOMPARE(message.kind, MessageKind::FallbackNotice);
      QCOMPARE(message.text,
               QStringLiteral("Printer font 'Courier New' not found. Using system font."));
    }
    QVERIFY(window.isEnabled());
    QCOMPARE(QApplication::focusWidget(), &window.list());
    // When the variable names a file, the printout is copied there to be looked at, since
    // cleanup() deletes the original. The target is removed first because QFile::copy does not
    // overwrite an existing file.
    if (const QByteArray keep = qgetenv("ZARVO_KEEP_SUMMARY_PDF"); !keep.isEmpty()) {
      QFile::remove(QString::fromLocal8Bit(keep));
      QVERIFY(QFile::copy(m_pdfPath, QString::fromLocal8Bit(keep)));
    }
  }

  void aPrinterFailureIsReported() {
    createFourCards();
    // openWindow() would install the PDF printer, so this test sets its own and opens the window
    // by hand.
    m_services->printer = [] { return std::unique_ptr<PrintingSurface>(new NoPrinter); };
    m_window = std::make_unique<SummaryWindow>(m_services->services());
    m_window->open();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    QTest::mouseClick(&designChild<QPushButton>(*m_window, "cmdDr"), Qt::LeftButton);
    const auto& messages = m_services->messages.messages;
    QCOMPARE(messages.size(), std::size_t{1});
    QCOMPARE(messages[0].kind, MessageKind::ErrorReport);
    QCOMPARE(messages[0].text,
             QStringLiteral("Sub_frmAUe!cmdDr:  Error 482,  'No default printer is installed'"));
    // A failed job must leave the window as usable as a finished one, with the focus back in the
    // list.
    QVERIFY(m_window->isEnabled());
    QCOMPARE(QApplication::focusWidget(), &m_window->list());
  }

  void closeAndEscapeLeaveForTheMainWindow() {
    createFourCards();
    for (const bool byEscape : {false, true}) {
      // A position other than 0 is set for each round, so that the 0 expected after leaving is
      // really a reset. The second round gets a new window on the same file.
      state().summaryPos = 2;
      SummaryWindow& window = openWindow();
      QSignalSpy closed(&window, &SummaryWindow::closed);
      QSignalSpy opened(&window, &SummaryWindow::openCard);
      if (byEscape) {
        QTest::keyClick(&window.list(), Qt::Key_Escape);
      } else {
        QTest::mouseClick(&designChild<QPushButton>(window, "cmdAbb"), Qt::LeftButton);
      }
      QCOMPARE(closed.count(), 1);
      QCOMPARE(opened.count(), 0);
      QCOMPARE(state().summaryPos, 0);
      QVERIFY(!window.isVisible());
    }
  }

  void aLargeFileIsListedInOrder() {
    // Ten thousand cards, written as bytes, titles in a scrambled order.
    m_services->createPortfolioFile(m_folder->path());
    constexpr int kCards = 10000;
    // The head of card 10000 is record 70000, the last in the file, so the buffer is sized for
    // that record number.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(fileSizeForLesatz(7 * kCards)));
    const auto header = newFileHeaderBlock();
    std::copy(header.begin(), header.end(), bytes.begin());
    CountRecord count;
    count.lesatz = 7 * kCards;
    const Record record1 = encodeCountRecord(count);
    // The count record is laid over the start of the header block, so it has to be copied after
    // it; the other way round the header would overwrite the count.
    std::copy(record1.begin(), record1.end(), bytes.begin());
    const Record emptyGroup = encodeLineGroupRecord(LineGroupRecord{});
    for (int card = 1; card <= kCards; ++card) {
      CardHeadRecord head;
      // 10007 is prime and larger than the number of cards, so no two cards get the same number.
      // Card 1 becomes "Stock 7919" and card 2 "Stock 5831", since 15838 - 10007 = 5831.
      head.title = "Stock " + std::to_string((card * 7919) % 10007);
      head.title.resize(kTitleSize, ' ');
      head.sumanz = 1;
      head.headAmount = -1.0f;
      const Record encoded = encodeCardHeadRecord(head);
      std::copy(encoded.begin(), encoded.end(),
                bytes.begin() + recordOffset(headRecordOfCard(card)));
      for (int group = 1; group <= kLineGroupsPerCard; ++group) {
        std::copy(emptyGroup.begin(), emptyGroup.end(),
                  bytes.begin() + recordOffset(lineGroupRecordOfCard(card, group)));
      }
    }
    QVERIFY(state().file->writeAt(0, bytes).ok());

    // The time is logged for information and has no limit. It includes building the window and
    // waiting for it to become active.
    QElapsedTimer timer;
    timer.start();
    SummaryWindow& window = openWindow();
    qInfo("listing %d cards took %lld ms", kCards, static_cast<long long>(timer.elapsed()));
    QCOMPARE(window.list().count(), kCards);
    QCOMPARE(text("lblHKN"), QString::number(kCards));
    for (int row = 1; row < kCards; ++row) {
      const std::string_view before = window.entries()[static_cast<std::size_t>(row - 1)].line();
      const std::string_view after = window.entries()[static_cast<std::size_t>(row)].line();
      // Comparing neighbours is enough to prove the order of the whole list. The negated form lets
      // equal lines pass.
      QVERIFY(!summaryLineBefore(after, before));
      // The titles here are plain ASCII, so Latin-1 gives the same text as Windows-1252 would.
      QCOMPARE(window.list().rowText(row),
               QString::fromLatin1(after.data(), static_cast<qsizetype>(after.size())));
    }
  }
};

} // namespace

// The widgets need a QApplication before the first test runs. qExec returns 0 when the tests pass,
// which becomes the exit code of the program.
int main(int argc, char** argv) {
  QApplication application(argc, argv);
  SummaryWindowTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "summary_window_test.moc"
