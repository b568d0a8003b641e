// The File menu's dialogs: how they are set up, which names the portfolio filter lists on a
// case-sensitive file system, what the program's chooser hands back, and the folder it starts
// in.
#include "ui_test_support.h"

#include "ui/file_dialogs.h"

#include <QAbstractItemView>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QSettings>
#include <QSortFilterProxyModel>
#include <QTemporaryDir>
#include <QTest>

using namespace zarvo;
using namespace zarvo::ui;
using namespace zarvo::ui::testing;

// The kind passes through a QVariant between addColumn and QFETCH, so the enum is declared as a
// metatype, at global scope and ahead of its first use in a test table.
Q_DECLARE_METATYPE(zarvo::ui::PortfolioDialogKind)

namespace {

// Leaves an empty file behind, closed by the destructor. A failed QVERIFY returns from this helper
// only: the failure is recorded, but the calling test runs on.
void touch(const QString& path) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
}

// The names the dialog's file list shows in its current folder.
QStringList listedNames(QFileDialog& dialog) {
  // listView is the object name Qt gives the list in its own widget dialog. A native dialog has no
  // such child, so callers set DontUseNativeDialog first.
  auto* view = dialog.findChild<QAbstractItemView*>(QStringLiteral("listView"));
  QAbstractItemModel* model = view->model();
  const QModelIndex root = view->rootIndex();
  QStringList names;
  for (int row = 0; row < model->rowCount(root); ++row) {
    names << model->index(row, 0, root).data().toString();
  }
  // The sort is case-sensitive, so capitals come before small letters: README, UPPER.ZRV,
  // lower.zrv, notes.txt. Expected lists are written in that order.
  names.sort();
  return names;
}

} // namespace

// Each dialog is driven by a handler set up before the call that opens it. The settings under
// m_home last for the whole run and Qt Test runs the slots in the order of their declaration, so
// the test that expects the home folder while nothing has been remembered stands first.
class FileDialogsTest : public QObject {
  Q_OBJECT

  // The user's settings and home folder of these tests, never the machine's.
  QTemporaryDir m_home;

  // The folder the program's chooser shows when it opens a dialog of the kind.
  static QString folderShown(PortfolioDialogKind kind) {
    QString shown;
    // choose() returns only when its dialog has closed, so the handler is in place beforehand. It
    // may write to shown by reference because that variable outlives the call.
    whenModalOpens([&shown](QWidget* modal) {
      shown = qobject_cast<QFileDialog*>(modal)->directory().absolutePath();
      QTest::keyClick(modal, Qt::Key_Escape);
    });
    FileDialogChooser().choose(kind, nullptr);
    return shown;
  }

private slots:
  void initTestCase() {
    // If this fails, Qt Test skips the test functions, so none of them runs with the machine's own
    // settings.
    QVERIFY(m_home.isValid());
    qputenv("HOME", m_home.path().toLocal8Bit());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       m_home.filePath(QStringLiteral(".config")));
  }

  void dialogsStartInTheFolderOfTheLastPortfolio() {
    QTemporaryDir elsewhere;
    // A working folder other than home shows that home is really picked, not just the folder the
    // program happens to run in.
    QDir::setCurrent(elsewhere.path());
    const QString home = QDir(m_home.path()).canonicalPath();
    QCOMPARE(folderShown(PortfolioDialogKind::Open), home);

    QTemporaryDir depots;
    // Remembering and asking go through separate chooser objects, so the folder must outlive the
    // one that stored it. Only the folder part matters: no DEPOT.ZRV is made here.
    FileDialogChooser().remember(depots.filePath(QStringLiteral("DEPOT.ZRV")));
    QCOMPARE(folderShown(PortfolioDialogKind::Open), depots.path());
    QCOMPARE(folderShown(PortfolioDialogKind::Create), depots.path());

    // A folder that has gone since is no place to start.
    const QString gone = depots.path();
    depots.remove();
    QVERIFY(!QFileInfo::exists(gone));
    QCOMPARE(folderShown(PortfolioDialogKind::Create), home);
    // elsewhere is deleted when this function returns; moving out first keeps the process from
    // standing in a removed folder.
    QDir::setCurrent(m_home.path());
  }

  void theLastPortfoliosAreKeptAsTheirBytes() {
    // Not UTF-8 (Latin-1 "DÉPOT"), a blank, a percent sign and a comma: each comes back as it was.
    const std::vector<std::string> paths = {"/srv/D\xC9POT.ZRV", "/srv/My Depot, 100%.ZRV",
                                            "/srv/A.ZRV"};
    FileDialogChooser().keepRecentPortfolios(paths);
    QCOMPARE(FileDialogChooser().recentPortfolios(), paths);
    // Readable in the settings file: ASCII as it is, other bytes escaped.
    QSettings settings(QSettings::UserScope, QStringLiteral("zarvo"), QStringLiteral("zarvo"));
    // Byte C9 is stored as the three ASCII characters %C9, so a path that is not valid UTF-8 still
    // fits in a string list.
    QCOMPARE(settings.value(QStringLiteral("dialogs/recentPortfolios")).toStringList().front(),
             QStringLiteral("/srv/D%C9POT.ZRV"));
  }

  void dialogsAreSetUpForTheirCommand_data() {
    QTest::addColumn<PortfolioDialogKind>("kind");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("acceptMode");
    QTest::addColumn<QString>("proposed");

    QTest::newRow("new") << PortfolioDialogKind::Create << "Create New Portfolio File"
                         << int(QFileDialog::AcceptSave) << "";
    QTest::newRow("open") << PortfolioDialogKind::Open << "Open Portfolio File"
                          << int(QFileDialog::AcceptOpen) << "DATA1.ZRV";
  }

  void dialogsAreSetUpForTheirCommand() {
    QFETCH(PortfolioDialogKind, kind);
    QFETCH(QString, title);
    QFETCH(int, acceptMode);
    QFETCH(QString, proposed);

    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    configurePortfolioDialog(dialog, kind);
    QCOMPARE(dialog.windowTitle(), title);
    QCOMPARE(int(dialog.acceptMode()), acceptMode);
    QCOMPARE(dialog.nameFilters(), QStringList({"Portfolio Files (*.ZRV *.zrv)", "All Files (*)"}));
    QCOMPARE(dialog.selectedNameFilter(), QStringLiteral("Portfolio Files (*.ZRV *.zrv)"));
    QCOMPARE(dialog.defaultSuffix(), QStringLiteral("ZRV"));
    // Existence and overwriting are checked by the portfolio file operations, with their own
    // messages.
    QCOMPARE(dialog.fileMode(), QFileDialog::AnyFile);
    QVERIFY(dialog.testOption(QFileDialog::DontConfirmOverwrite));
    QCOMPARE(dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text(), proposed);
  }

  void portfolioFilterListsBothSpellingsOfTheExtension() {
    QTemporaryDir dir;
    for (const char* name : {"UPPER.ZRV", "lower.zrv", "notes.txt", "README"}) {
      touch(dir.filePath(QString::fromLatin1(name)));
    }
    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    configurePortfolioDialog(dialog, PortfolioDialogKind::Open);
    dialog.setDirectory(dir.path());
    dialog.show();
    // QFileSystemModel reads a folder in the background, so the list fills some time after show().
    // QTRY_COMPARE keeps the event loop running and compares again until the names match or its
    // time is up.
    QTRY_COMPARE(listedNames(dialog), QStringList({"UPPER.ZRV", "lower.zrv"}));

    dialog.selectNameFilter(QStringLiteral("All Files (*)"));
    QTRY_COMPARE(listedNames(dialog),
                 QStringList({"README", "UPPER.ZRV", "lower.zrv", "notes.txt"}));
  }

  void newFileNamesGetTheDefaultSuffix_data() {
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("path");
    QTest::newRow("no suffix") << "/home/u/depot"
                               << "/home/u/depot.ZRV";
    QTest::newRow("own suffix") << "/home/u/depot.zrv"
                                << "/home/u/depot.zrv";
    // A search for a dot through the whole path would find the one in u.v and add nothing; only
    // the file name counts.
    QTest::newRow("a dot in the folder only") << "/home/u.v/depot"
                                              << "/home/u.v/depot.ZRV";
  }

  void newFileNamesGetTheDefaultSuffix() {
    QFETCH(QString, chosen);
    QFETCH(QString, path);
    QCOMPARE(withPortfolioSuffix(chosen), path);
  }

  void theChooserGivesTheTypedPathOrNothing() {
    FileDialogChooser chooser;

    whenModalOpens([](QWidget* modal) {
      auto* name = modal->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      name->setText(QStringLiteral("Fresh"));
      QTest::keyClick(name, Qt::Key_Return);
    });
    const std::optional<QString> created = chooser.choose(PortfolioDialogKind::Create, nullptr);

    whenModalOpens([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Escape); });
    const std::optional<QString> cancelled = chooser.choose(PortfolioDialogKind::Open, nullptr);

    QVERIFY(created);
    QVERIFY(QFileInfo(*created).isAbsolute());
    QCOMPARE(QFileInfo(*created).fileName(), QStringLiteral("Fresh.ZRV"));
    QCOMPARE(cancelled, std::nullopt);
  }
};

// Supplies main() with a QApplication. The moc output is included below because the Q_OBJECT class
// is defined in this source file.
QTEST_MAIN(FileDialogsTest)
#include "file_dialogs_test.moc"
