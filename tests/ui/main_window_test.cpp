// The main window driven with real key presses and menu commands: its two states, the File
// menu on real files in a temporary folder, the "Evaluate until" field and the new-card
// command.
#include "ui_test_support.h"

#include "core/error_report.h"
#include "core/posix_file_system.h"
#include "ui/date_field.h"
#include "ui/help_window.h"
#include "ui/info_window.h"
#include "ui/main_window.h"
#include "ui/new_card_dialog.h"

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <QDropEvent>
#include <QUrl>

#include <cerrno>
#include <chrono>
#include <memory>

using namespace zarvo;
using namespace zarvo::ui;
using namespace zarvo::ui::testing;

// The macro specialises a Qt template, so it has to stand at global scope with the full name,
// outside the namespace blocks below.
Q_DECLARE_METATYPE(zarvo::ui::MainCommand)

namespace {

// Both the check of the state without a file and the check after a file opens loop over this list,
// so a command added to MainCommand is tested for enabling only once it is entered here as well.
constexpr std::array kAllCommands = {
    MainCommand::Summary,         MainCommand::NewCard,     MainCommand::SumStatistics,
    MainCommand::InvestmentPie,   MainCommand::EarningsPie, MainCommand::DividendsPie,
    MainCommand::YearDevelopment, MainCommand::TotalValue,
};

// The colour comes from the palette for the widget's current colour group, not from rendered
// pixels.
QColor textColour(const QWidget& widget) {
  return widget.palette().color(QPalette::WindowText);
}

// A failed QVERIFY or QCOMPARE in a helper returns from the helper only. The failure is recorded,
// but the calling test runs on with a file that may be missing or short.
void writeFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  QCOMPARE(file.write(bytes), bytes.size());
}

// A file that cannot be opened gives the same empty array as an empty file, so a caller that must
// tell them apart has to check existence itself.
QByteArray readFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The file system of a read-only mount: reading works, every open for writing is refused.
class ReadOnlyMount final : public FileSystem {
public:
  // Only a reference is kept, so the inner file system must outlive the mount.
  explicit ReadOnlyMount(FileSystem& inner) : m_inner(inner) {}
  // The two reading modes go to the real file system with their mode unchanged. The two writing
  // modes break out of the switch to the EROFS below, so the inner file system never sees them,
  // and CreateNew leaves no file behind.
  Result<std::unique_ptr<RecordFile>> open(const std::string& path, OpenMode mode) override {
    switch (mode) {
    case OpenMode::ReadOnly:
    case OpenMode::ReadOnlyBrief:
      return m_inner.open(path, mode);
    case OpenMode::ReadWriteExisting:
    case OpenMode::CreateNew:
      break;
    }
    return systemError(EROFS);
  }
  Status remove(const std::string&) override { return systemError(EROFS); }
  Status syncFolder(const std::string& path) override { return m_inner.syncFolder(path); }
  Result<FileInfo> info(const std::string& path) override { return m_inner.info(path); }
  Result<bool> exists(const std::string& path) override { return m_inner.exists(path); }

private:
  FileSystem& m_inner;
};

} // namespace

// Each test drives the window through its widgets and then compares three things: what the window
// shows, the PortfolioState it works on, and what the doubles in TestServices recorded. File
// dialogs are replaced by a queue of answers that must be filled before the menu item is
// triggered, and messages are collected instead of being shown. Slots ending in _data supply the
// rows for the slot of the same name.
class MainWindowTest : public QObject {
  Q_OBJECT

private:
  std::unique_ptr<TestServices> m_services;
  std::unique_ptr<MainWindow> m_window;
  std::unique_ptr<QTemporaryDir> m_dir;

  MainWindow& window() { return *m_window; }
  PortfolioState& state() { return m_services->state; }
  QString pathIn(const QString& name) const { return m_dir->filePath(name); }

  // Used both for a fresh window and after a close or a refusal, so it checks window and state
  // together: a file left open in the state fails here even when the labels look right.
  // CurrentFile is not covered; tests that care about it compare it themselves.
  void verifyNoFileState() {
    QCOMPARE(designChild<QLabel>(window(), "lbl1").text(), QStringLiteral(" --- NONE ---"));
    QCOMPARE(textColour(designChild<QLabel>(window(), "lbl1")), QColor(255, 0, 0));
    QCOMPARE(designChild<QLabel>(window(), "lbl2").text(), QString());
    QCOMPARE(window().windowTitle(), QStringLiteral("Zarvo - "));
    QCOMPARE(state().MainCaption, std::string("Zarvo - "));
    for (MainCommand command : kAllCommands) {
      QVERIFY2(!window().button(command).isEnabled(),
               qPrintable(window().button(command).objectName()));
    }
    QVERIFY(!designChild<DateField>(window(), "txtetd").isEnabled());
    QVERIFY(!designChild<QAction>(window(), "mnuDS").isEnabled());
    QVERIFY(!state().file);
  }

  // Creates a new portfolio file through the File menu, as the user would.
  void createPortfolio(const QString& path) {
    // The answer has to be queued first, because trigger() runs the whole command, dialog
    // included, before it returns.
    m_services->chooser.answers.push_back(path);
    designChild<QAction>(window(), "mnuDN").trigger();
  }

private slots:
  // Qt Test calls this before every test function and every data row, so each starts with an empty
  // folder and a new state. That is why rows can share one file name such as REFUSED.ZRV.
  void init() {
    m_services = std::make_unique<TestServices>();
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_window = std::make_unique<MainWindow>(m_services->services());
    m_window->show();
    m_window->activateWindow();
    // Without an active window QApplication::focusWidget() is null, and the focus and key tests
    // would fail for reasons of timing.
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
  }

  void cleanup() {
    // The window goes first because it works on the state and doubles that the services own. The
    // folder goes last, after the services and the file their state may still hold open.
    m_window.reset();
    m_services.reset();
    m_dir.reset();
  }

  // A portfolio the window may not write opens to be looked at: it says so before anything
  // can be typed, offers no new card, holds no lock between reads, and reads the file again
  // when it comes back to it.
  void aPortfolioItMayNotWriteOpensReadOnly() {
    m_services->createPortfolioFile(m_dir->path());
    m_services->saveNewCard("First", Card{});
    // The path is copied while the portfolio is still open, so the test does not depend on what
    // closing leaves in the state.
    const std::string path = state().CurrentFile;
    zarvo::closePortfolio(state());
    const QByteArray before = readFile(QString::fromStdString(path));

    ReadOnlyMount mount(m_services->fileSystem);
    Services services = m_services->services();
    // Every service is the one the fixture uses except the file system, which is the mount. This
    // second window therefore shares state, chooser and messages with the first, and the checks
    // below can read them through the fixture.
    MainWindow readOnly(Services{services.state, services.clock, services.regional, mount,
                                 services.messages, services.fileChooser, services.printer});
    readOnly.show();
    m_services->chooser.answers.push_back(QString::fromStdString(path));
    designChild<QAction>(readOnly, "mnuDO").trigger();

    // Being refused for writing is not a failure to open: the file is there, and changesRefused
    // keeps the reason. Its number is the EROFS the mount returned, carried through unchanged.
    QVERIFY(state().file);
    QVERIFY(state().changesRefused);
    QCOMPARE(state().changesRefused->number, EROFS);
    QCOMPARE(m_services->messages.messages.size(), std::size_t{1});
    const QString notice = m_services->messages.messages.front().text;
    QVERIFY2(notice.contains(QStringLiteral("is opened read-only: Read-only file system")),
             qPrintable(notice));
    QVERIFY(
        designChild<QLabel>(readOnly, "lbl2").text().endsWith(QStringLiteral("  -  read-only")));
    // Only the command that would write is held back; the evaluations stay usable.
    QVERIFY(!readOnly.button(MainCommand::NewCard).isEnabled());
    QVERIFY(readOnly.button(MainCommand::Summary).isEnabled());
    QVERIFY(readOnly.button(MainCommand::TotalValue).isEnabled());

    // Another program writes meanwhile: the window keeps no share of the records between reads.
    PortfolioState other;
    other.CurrentFile = path;
    PosixFileSystem impatient(std::chrono::milliseconds(100));
    QVERIFY(Sub_valdatei(other, impatient, CreateFlag::Open).ok());
    other.card.title = "Second";
    QVERIFY(Sub_speichern(other).ok());
    zarvo::closePortfolio(other);
    // The window's count is still that of one card, 7, although the file already holds two. Only
    // showFileState reads it again and gets 14, so a card accounts for 7 here.
    QCOMPARE(state().lesatz, 7);
    readOnly.showFileState();
    QCOMPARE(state().lesatz, 14);
    QVERIFY(
        designChild<QLabel>(readOnly, "lbl2").text().endsWith(QStringLiteral("  -  read-only")));

    // Nothing is written through it, whatever is asked.
    const QByteArray after = readFile(QString::fromStdString(path));
    state().card = Card{};
    state().card.title = "Refused";
    QVERIFY(!Sub_speichern(state()).ok());
    QCOMPARE(readFile(QString::fromStdString(path)), after);
    // Guards the comparison above: the bytes do change when a save really happens, so equal bytes
    // mean that nothing was written.
    QVERIFY(after != before);
  }

  void opensInTheNoFileStateWithUsableMenus() {
    verifyNoFileState();
    // These stay usable without a file; mnuDS, the command that closes one, is checked as disabled
    // by verifyNoFileState.
    for (const char* item : {"mnuDN", "mnuDO", "mnuBe", "mnuH1", "mnuH2", "mnuIn"}) {
      QVERIFY2(designChild<QAction>(window(), item).isEnabled(), item);
    }
    QCOMPARE(designChild<DateField>(window(), "txtetd").text(), QStringLiteral("30.06.1995"));
  }

  // A portfolio deep in ordinary folders: the line keeps the file name and loses the middle
  // of the folders; the whole path is the tooltip, and closing clears it.
  void aLongPathKeepsItsFileName() {
    const QString folder =
        pathIn(QStringLiteral("Wertpapierdepot-Familie-2026/Hauptdepot-Sparkasse-"
                              "Musterstadt/Unterlagen-der-Bank"));
    // Creating a portfolio is not expected to create folders, so they have to exist beforehand.
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/Depot-Familie.ZRV");
    createPortfolio(path);
    const QLabel& line = designChild<QLabel>(window(), "lbl1");
    // A precondition of the test: if the path fitted the label, nothing would need shortening and
    // the checks below would prove nothing.
    QVERIFY2(line.fontMetrics().horizontalAdvance(path) > line.contentsRect().width(),
             "the path is wider than the line");
    QVERIFY2(line.text().contains(QChar(0x2026)) &&
                 line.text().endsWith(QStringLiteral("/Unterlagen-der-Bank/Depot-Familie.ZRV")),
             qPrintable(line.text()));
    // How much of the front survives depends on the font and the label's width, so only the first
    // four characters are required, for example "/tmp".
    QVERIFY(line.text().startsWith(m_dir->path().left(4)));
    QVERIFY(line.fontMetrics().horizontalAdvance(line.text()) <= line.contentsRect().width());
    QCOMPARE(line.toolTip(), path);
    designChild<QAction>(window(), "mnuDS").trigger();
    QCOMPARE(line.toolTip(), QString());
  }

  void newPortfolioCreatesTheFileAndShowsIt() {
    const QString path = pathIn(QStringLiteral("Depot.ZRV"));
    // The date field looks disabled while no file is open: grey on grey, white once it opens.
    const auto fieldBackground = [this] {
      DateField& field = designChild<DateField>(window(), "txtetd");
      return field.grab().toImage().pixelColor(field.width() - 6, field.height() / 2);
    };
    QCOMPARE(fieldBackground(), QColor(192, 192, 192));
    createPortfolio(path);
    QCOMPARE(fieldBackground(), QColor(Qt::white));

    QCOMPARE(m_services->chooser.asked, std::vector{PortfolioDialogKind::Create});
    QVERIFY(m_services->messages.messages.empty());
    QCOMPARE(QFileInfo(path).size(), 240);
    QCOMPARE(designChild<QLabel>(window(), "lbl1").text(), path);
    QCOMPARE(textColour(designChild<QLabel>(window(), "lbl1")), QColor(Qt::black));
    // The date in the short date form of every other date, with four digits for the year.
    const QDateTime modified = QFileInfo(path).lastModified();
    const QString changed = modified.date().toString(QStringLiteral("dd.MM.yyyy")) + u' ' +
                            QLocale::system().toString(modified.time(), QLocale::ShortFormat);
    QCOMPARE(designChild<QLabel>(window(), "lbl2").text(),
             QStringLiteral("240 Bytes, last changed on ") + changed);
    QCOMPARE(window().windowTitle(), QStringLiteral("Zarvo - ") + path);
    QCOMPARE(state().MainCaption, "Zarvo - " + path.toStdString());
    QCOMPARE(state().CurrentFile, path.toStdString());
    QVERIFY(state().file);
    for (MainCommand command : kAllCommands) {
      QVERIFY(window().button(command).isEnabled());
    }
    QVERIFY(designChild<DateField>(window(), "txtetd").isEnabled());
    QVERIFY(designChild<QAction>(window(), "mnuDS").isEnabled());
    QCOMPARE(QApplication::focusWidget(), &window().button(MainCommand::Summary));
  }

  void openShowsAnExistingPortfolioUnderItsOwnSpelling() {
    // On a case-sensitive file system the upper-case spelling would name no file.
    const QString path = pathIn(QStringLiteral("data1.zrv"));
    createPortfolio(path);
    // Closing first means that the checks below can only pass if the Open command really opens the
    // file again.
    designChild<QAction>(window(), "mnuDS").trigger();

    m_services->chooser.answers.push_back(path);
    designChild<QAction>(window(), "mnuDO").trigger();
    QVERIFY(m_services->messages.messages.empty());
    QCOMPARE(state().CurrentFile, path.toStdString());
    QCOMPARE(designChild<QLabel>(window(), "lbl1").text(), path);
    QVERIFY(window().button(MainCommand::Summary).isEnabled());
    QVERIFY(!QFileInfo::exists(pathIn(QStringLiteral("DATA1.ZRV"))));
    // The next dialog starts in the folder of what was created and then opened.
    QCOMPARE(m_services->chooser.remembered, std::vector<QString>({path, path}));
  }

  void theFileMenuOffersTheLastFourPortfoliosThatStillExist() {
    QStringList paths;
    // Five names, one more than the list keeps. The one with an ampersand is there because a menu
    // takes a single & as the mark of a shortcut letter, so the caption must double it.
    for (const char* name : {"A.ZRV", "B.ZRV", "C&D.ZRV", "E.ZRV", "F.ZRV"}) {
      paths << pathIn(QString::fromLatin1(name));
      createPortfolio(paths.back());
    }
    QVERIFY(QFile::remove(paths[3]));
    auto& file = designChild<QMenu>(window(), "mnuDt");
    // The menu is never popped up here, so the signal is sent by hand to make the window bring its
    // list up to date.
    Q_EMIT file.aboutToShow();
    // Newest first; E is gone; at most four were kept, so A fell off the list.
    QStringList captions;
    for (QAction* action : file.actions()) {
      captions << action->text();
    }
    // Of F, E, C&D, B and A the list keeps the first four, and E no longer exists, which leaves F,
    // C&D and B. They are numbered after the gap is closed, so C&D is 2 and not 3. The first four
    // actions, up to the line, are skipped.
    QCOMPARE(captions.mid(4, 3),
             QStringList({QStringLiteral("&1 ") + paths[4],
                          QStringLiteral("&2 ") + pathIn(QStringLiteral("C&&D.ZRV")),
                          QStringLiteral("&3 ") + paths[1]}));
    // The Part's items keep their places around them: New, Open, Close, the line, ..., Exit.
    QCOMPARE(file.actions().size(), 9);
    QCOMPARE(file.actions().constFirst()->objectName(), QStringLiteral("mnuDN"));
    QCOMPARE(file.actions().constLast()->objectName(), QStringLiteral("mnuBe"));
    QVERIFY(file.actions()[7]->isSeparator() && file.actions()[7]->isVisible());

    // Entry 3 is B. Opening it moves it to the front of the list, and the count of dialogs stays
    // at the five from creating the files, so no dialog was shown.
    designChild<QAction>(window(), "mnuRecent3").trigger();
    QCOMPARE(state().CurrentFile, paths[1].toStdString());
    QCOMPARE(m_services->chooser.recent.front(), paths[1].toStdString());
    QCOMPARE(m_services->chooser.asked.size(), 5u);
  }

  void aPortfolioDroppedOnTheWindowOpensAsOpenWould() {
    // A name that is not UTF-8 (Latin-1 "DÉPOT"), as a file manager hands it over.
    const QByteArray bytes = QFile::encodeName(m_dir->path()) + "/D\xC9POT.ZRV";
    const std::string created = bytes.toStdString();
    // The file is made through a state of its own and with raw bytes. A QString could not carry
    // the single byte C9 through UTF-8, and the window's state must stay untouched until the drop.
    PortfolioState scratch;
    scratch.CurrentFile = created;
    PosixFileSystem fs;
    QVERIFY(Sub_valdatei(scratch, fs, CreateFlag::Create).ok());
    closePortfolio(scratch);

    QMimeData data;
    // The URL is given in encoded form so that %C9 stays one byte on its way to the window.
    data.setUrls(
        {QUrl::fromEncoded("file://" + QFile::encodeName(m_dir->path()) + "/D%C9POT.ZRV")});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window(), &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window(), &drop);
    // Waits with the event loop running, so the test also holds if the window opens the file only
    // after the drop event has returned.
    QTRY_COMPARE(state().CurrentFile, created);
    QVERIFY(state().file);
    QVERIFY(m_services->messages.messages.empty());
    QVERIFY(window().button(MainCommand::Summary).isEnabled());
    // Shown as the system decodes the name, with a replacement character for the byte.
    QCOMPARE(designChild<QLabel>(window(), "lbl1").text(), QFile::decodeName(bytes));

    // Wherever the mouse lets go, the drop reaches the window as the toolkit hands it on:
    // to the control under the mouse or the nearest one above it that takes drops.
    for (QWidget* child : window().centralWidget()->findChildren<QWidget*>()) {
      if (!child->isVisible()) {
        continue;
      }
      QWidget* target = child;
      while (!target->acceptDrops() && !target->isWindow()) {
        target = target->parentWidget();
      }
      QVERIFY2(target == &window(), qPrintable(child->objectName()));
    }

    // An address that names no local file must be turned away when the drag enters, before any
    // drop.
    QMimeData web;
    web.setUrls({QUrl(QStringLiteral("https://example.org/A.ZRV"))});
    QDragEnterEvent refused(QPoint(10, 10), Qt::CopyAction, &web, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window(), &refused);
    QVERIFY(!refused.isAccepted());
  }

  void refusedFilesAreReportedAndLeaveTheNoFileState_data() {
    QTest::addColumn<bool>("create");
    QTest::addColumn<QByteArray>("content"); // empty: no file of that name
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<bool>("fileLeft");

    QTest::newRow("new on a file with content")
        << true << QByteArray("some other program's data") << "already exists !" << true;
    QTest::newRow("open on a missing name") << false << QByteArray() << "not found !" << false;
    // The content is as long as a new, empty portfolio, 240 bytes, so the size alone cannot give
    // the file away; it has to be refused for what is in it.
    QTest::newRow("open on a file that is no portfolio")
        << false << QByteArray(240, 'x') << "exists, but is no Zarvo portfolio file !" << true;
  }

  void refusedFilesAreReportedAndLeaveTheNoFileState() {
    QFETCH(bool, create);
    QFETCH(QByteArray, content);
    QFETCH(QString, refusal);
    QFETCH(bool, fileLeft);

    const QString path = pathIn(QStringLiteral("REFUSED.ZRV"));
    if (!content.isEmpty()) {
      writeFile(path, content);
    }
    m_services->chooser.answers.push_back(path);
    designChild<QAction>(window(), create ? "mnuDN" : "mnuDO").trigger();

    const auto& shown = m_services->messages.messages;
    QCOMPARE(shown.size(), 1u);
    QCOMPARE(shown.front().kind, MessageKind::Refusal);
    // The message is the full path, a carriage return and then the reason, with nothing after it.
    QCOMPARE(shown.front().text, path + QLatin1Char('\r') + refusal);
    verifyNoFileState();
    // A refused file must not be remembered as the place where the next dialog starts.
    QVERIFY(m_services->chooser.remembered.empty());
    QCOMPARE(QFileInfo::exists(path), fileLeft);
    if (fileLeft) {
      // Above all for the row that creates over a foreign file: the refusal must leave its bytes
      // as they were.
      QCOMPARE(readFile(path), content);
    }
  }

  // The portfolio is removed while the program has it open: when the main window comes back
  // to it, the report names the file, and no file is open any more.
  void aPortfolioRemovedMeanwhileIsNamedWhenTheWindowComesBackToIt() {
    const QString path = pathIn(QStringLiteral("GONE.ZRV"));
    createPortfolio(path);
    QVERIFY(state().file);
    QVERIFY(QFile::remove(path));
    m_services->messages.messages.clear();
    // A second window on the same state stands for the main window coming back. Its constructor
    // alone has to notice that the file is gone, as no command is triggered. The messages were
    // cleared just before, so the one counted is its own.
    MainWindow cameBack(m_services->services());
    QCOMPARE(m_services->messages.messages.size(), std::size_t{1});
    QString report = m_services->messages.messages.front().text;
    // U+2060 is an invisible word joiner. One inside the path would make the search for the path
    // fail although the text looks right.
    report.remove(QChar(0x2060));
    QVERIFY2(report.contains(QStringLiteral("Sub_valdatei")), qPrintable(report));
    QVERIFY2(report.contains(path), qPrintable(report));
    QCOMPARE(designChild<QLabel>(cameBack, "lbl1").text(), QStringLiteral(" --- NONE ---"));
    QVERIFY(!state().file);
  }

  void aRefusalAfterAnOpenFileLeavesNoFileOpen() {
    createPortfolio(pathIn(QStringLiteral("A.ZRV")));
    // Nothing exists under this name, so Open fails. The file opened before must not stay open
    // behind the refusal.
    m_services->chooser.answers.push_back(pathIn(QStringLiteral("MISSING.ZRV")));
    designChild<QAction>(window(), "mnuDO").trigger();
    QCOMPARE(m_services->messages.messages.size(), 1u);
    verifyNoFileState();
  }

  void cancellingTheFileDialogShowsNothingAndChangesNothing() {
    const QString path = pathIn(QStringLiteral("KEPT.ZRV"));
    createPortfolio(path);
    // An empty optional is the chooser's answer for a cancelled dialog; each of the two commands
    // uses up one.
    m_services->chooser.answers.push_back(std::nullopt);
    designChild<QAction>(window(), "mnuDN").trigger();
    m_services->chooser.answers.push_back(std::nullopt);
    designChild<QAction>(window(), "mnuDO").trigger();

    QVERIFY(m_services->messages.messages.empty());
    QCOMPARE(state().CurrentFile, path.toStdString());
    QVERIFY(state().file);
    QCOMPARE(designChild<QLabel>(window(), "lbl1").text(), path);
  }

  void closePortfolioReturnsToTheNoFileState() {
    createPortfolio(pathIn(QStringLiteral("CLOSED.ZRV")));
    designChild<QAction>(window(), "mnuDS").trigger();
    QCOMPARE(window().windowTitle(), QStringLiteral("Zarvo - "));
    QCOMPARE(state().CurrentFile, std::string());
    verifyNoFileState();
  }

  void exitClosesTheFile() {
    createPortfolio(pathIn(QStringLiteral("EXIT.ZRV")));
    designChild<QAction>(window(), "mnuBe").trigger();
    // The state belongs to the fixture and not to the window, so it can still be examined after
    // Exit.
    QVERIFY(!state().file);
  }

  void tabRunsThroughTheCommandsAndTheDateField() {
    createPortfolio(pathIn(QStringLiteral("TABS.ZRV")));
    const std::array<QWidget*, 9> order = {
        &window().button(MainCommand::Summary),
        &window().button(MainCommand::NewCard),
        &window().button(MainCommand::SumStatistics),
        &window().button(MainCommand::InvestmentPie),
        &window().button(MainCommand::EarningsPie),
        &window().button(MainCommand::DividendsPie),
        &window().button(MainCommand::YearDevelopment),
        &window().button(MainCommand::TotalValue),
        &designChild<DateField>(window(), "txtetd"),
    };
    // The walk depends on this start: opening a portfolio puts the focus on the summary button.
    QCOMPARE(QApplication::focusWidget(), order[0]);
    for (std::size_t i = 1; i < order.size(); ++i) {
      // The key goes to whichever widget has the focus at that moment, so each step starts from
      // the last and the first wrong neighbour is the one reported.
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      QCOMPARE(QApplication::focusWidget(), order[i]);
    }
  }

  // evalUntil is the date in the state afterwards and shown is the text in the field; the two can
  // differ. An empty focus means that the row does not check where the focus went.
  void dateFieldKeys_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("key");
    QTest::addColumn<QDate>("evalUntil");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("focus");

    const QDate before(1995, 6, 30);
    QTest::newRow("a day February lacks is silently replaced")
        << "31.02.1995" << int(Qt::Key_Return) << before << "30.06.1995"
        << "txtetd";
    QTest::newRow("text that is no date is silently replaced")
        << "soon" << int(Qt::Key_Enter) << before << "30.06.1995"
        << "txtetd";
    QTest::newRow("a date is taken and moves on to the sum statistics")
        << "15.03.1994" << int(Qt::Key_Return) << QDate(1994, 3, 15) << "15.03.1994"
        << "cmdAkSt";
    // The year 95 is read as 1995, and the field is rewritten with two-digit day and month and a
    // four-digit year.
    QTest::newRow("a short date is written out again")
        << "1.1.95" << int(Qt::Key_Return) << QDate(1995, 1, 1) << "01.01.1995"
        << "cmdAkSt";
    // Up and Down discard what was typed, even a valid date. The field is last in the tab order,
    // so Up leads to the button before it and Down round to the first.
    QTest::newRow("Up puts the date back and goes to the total value")
        << "15.03.1994" << int(Qt::Key_Up) << before << "30.06.1995"
        << "cmdGesT";
    QTest::newRow("Down puts the date back and goes to the summary")
        << "15.03.1994" << int(Qt::Key_Down) << before << "30.06.1995"
        << "cmdAUe";
    // Tab neither takes nor discards the entry: the field shows 15.03.1994 while the state still
    // holds 30.06.1995.
    QTest::newRow("Tab leaves the date as it was and the text as typed")
        << "15.03.1994" << int(Qt::Key_Tab) << before << "15.03.1994"
        << "";
  }

  void dateFieldKeys() {
    QFETCH(QString, typed);
    QFETCH(int, key);
    QFETCH(QDate, evalUntil);
    QFETCH(QString, shown);
    QFETCH(QString, focus);

    createPortfolio(pathIn(QStringLiteral("DATES.ZRV")));
    DateField& field = designChild<DateField>(window(), "txtetd");
    field.setFocus(Qt::TabFocusReason);
    // The field already holds a date, and without clearing it the typed characters would be added
    // to that text.
    field.clear();
    QTest::keyClicks(&field, typed);
    QTest::keyClick(&field, static_cast<Qt::Key>(key));

    const Date until = state().EvalUntil;
    // Converted to QDate so that the value can be compared with the table's column.
    QCOMPARE(QDate(until.year(), until.month(), until.day()), evalUntil);
    QCOMPARE(field.text(), shown);
    if (!focus.isEmpty()) {
      QCOMPARE(QApplication::focusWidget()->objectName(), focus);
    }
  }

  void dateFieldIsYellowWithTheCaretAtTheEndWhileFocused() {
    createPortfolio(pathIn(QStringLiteral("YELLOW.ZRV")));
    DateField& field = designChild<DateField>(window(), "txtetd");
    // The total value button comes just before the field in the tab order, so the field starts
    // without focus and one Tab reaches it.
    window().button(MainCommand::TotalValue).setFocus();
    QCOMPARE(field.palette().color(QPalette::Base), QColor(Qt::white));

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), &field);
    QCOMPARE(field.palette().color(QPalette::Base), QColor(255, 255, 0));
    QCOMPARE(field.cursorPosition(), field.text().size());
    QVERIFY(!field.hasSelectedText());

    QTest::keyClick(&field, Qt::Key_Down);
    QCOMPARE(field.palette().color(QPalette::Base), QColor(Qt::white));
  }

  void newCardDialogAnswers_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("started");
    QTest::addColumn<QByteArray>("title");

    QTest::newRow("a title and Enter")
        << "Siemens AG" << int(Qt::Key_Return) << true << QByteArray("Siemens AG");
    // Titles are not trimmed: three blanks start a card and are kept as three blanks, while no
    // characters at all start none.
    QTest::newRow("blanks are a title")
        << "   " << int(Qt::Key_Return) << true << QByteArray("   ");
    QTest::newRow("an empty title is no card")
        << "" << int(Qt::Key_Return) << false << QByteArray();
    QTest::newRow("Esc is no card") << "Siemens AG" << int(Qt::Key_Escape) << false << QByteArray();
  }

  void newCardDialogAnswers() {
    QFETCH(QString, typed);
    QFETCH(int, key);
    QFETCH(bool, started);
    QFETCH(QByteArray, title);

    createPortfolio(pathIn(QStringLiteral("CARDS.ZRV")));
    // Whatever card was in memory before must not show through in the new one.
    state().card.satz = 14;
    state().card.line(1).kind = LineKind::Purchase;
    state().card.line(1).number = 10;
    QSignalSpy spy(&window(), &MainWindow::newCardStarted);

    bool sawDialog = false;
    // Has to be set up before the click, because the click does not return until the modal dialog
    // has closed. The key pressed in here is what closes it; without it the test would hang.
    whenModalOpens([&](QWidget* modal) {
      sawDialog = qobject_cast<NewCardDialog*>(modal) != nullptr;
      // Typing into whatever has the focus also checks that the dialog opens ready for the title,
      // without a click.
      QWidget* field = modal->focusWidget();
      QTest::keyClicks(field, typed);
      QTest::keyClick(field, static_cast<Qt::Key>(key));
    });
    QTest::mouseClick(&window().button(MainCommand::NewCard), Qt::LeftButton);

    QVERIFY(sawDialog);
    QCOMPARE(spy.count(), started ? 1 : 0);
    // After Esc the title is empty although "Siemens AG" was typed, so the dialog's text does not
    // reach the card.
    QCOMPARE(QByteArray::fromStdString(state().card.title), title);
    if (started) {
      // The values planted above, 14 for satz and 10 for the line's number, must be back to 0,
      // while changed is already 1.
      QCOMPARE(state().card.satz, 0);
      QCOMPARE(state().card.changed, 1);
      QVERIFY(!state().card.line(1).used());
      QCOMPARE(state().card.line(1).number, 0);
    } else {
      QVERIFY(window().isEnabled());
      // The main window becomes active again once the dialog has gone.
      QTRY_COMPARE(QApplication::focusWidget(), &window().button(MainCommand::NewCard));
    }
  }

  void helpMenusOpenTheirPage_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<bool>("byF1");
    QTest::addColumn<int>("page");
    QTest::newRow("F1") << "mnuH1" << true << int(HelpPage::Introduction);
    QTest::newRow("Introduction") << "mnuH1" << false << int(HelpPage::Introduction);
    QTest::newRow("Commands and Menus") << "mnuH2" << false << int(HelpPage::CommandsAndMenus);
  }

  void helpMenusOpenTheirPage() {
    QFETCH(QString, item);
    QFETCH(bool, byF1);
    QFETCH(int, page);

    // Starts empty, so a missing window or one of another type fails the comparison below instead
    // of passing as some page.
    std::optional<HelpPage> shown;
    std::string captionWhileOpen;
    whenModalOpens([&](QWidget* modal) {
      if (auto* help = qobject_cast<HelpWindow*>(modal)) {
        shown = help->page();
        // Read while the help is open, because a caption changed for that time and put back on
        // closing would go unnoticed afterwards.
        captionWhileOpen = state().MainCaption;
      }
      // Sent whatever window has opened, so that an unexpected one is closed too and the test
      // fails instead of hanging.
      QTest::keyClick(modal, Qt::Key_Escape);
    });
    if (byF1) {
      QTest::keyClick(&window(), Qt::Key_F1);
    } else {
      designChild<QAction>(window(), item.toStdString()).trigger();
    }
    QCOMPARE(shown, std::optional(static_cast<HelpPage>(page)));
    QCOMPARE(captionWhileOpen, std::string("Zarvo - "));
    QCOMPARE(state().inputResult, std::string());
  }

  void infoMenuShowsTheInfoWindow() {
    bool sawInfo = false;
    whenModalOpens([&](QWidget* modal) {
      sawInfo = qobject_cast<InfoWindow*>(modal) != nullptr;
      // Return closes the info window, which lets the trigger() below come back.
      QTest::keyClick(modal, Qt::Key_Return);
    });
    designChild<QAction>(window(), "mnuIn").trigger();
    QVERIFY(sawInfo);
    QCOMPARE(state().MainCaption, std::string("Zarvo - "));
  }
};

// Supplies main() with a QApplication and runs the private slots. The .moc file has to be included
// after the class because a Q_OBJECT class defined in a source file has its meta-object code
// compiled there.
QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
