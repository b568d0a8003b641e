// A second start on an open portfolio: the running program is asked over its local socket and
// brings its window forward for the same file under any spelling, and only for that file.
#include "ui_test_support.h"

#include "ui/running_instance.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <future>
#include <thread>

#include <sys/stat.h>

using namespace zarvo;
using namespace zarvo::ui;

class RunningInstanceTest : public QObject {
  Q_OBJECT

private:
  // Asks from another thread, as a second program would, while this one answers.
  static bool askWhileRunning(const QByteArray& file) {
    std::future<bool> asked =
        std::async(std::launch::async, [file] { return handOverToRunningProgram(file); });
    while (asked.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return asked.get();
  }

private slots:
  void theProgramWithTheFileOpenAnswersForItUnderAnySpelling() {
    QTemporaryDir runtime;
    QVERIFY(runtime.isValid());
    QVERIFY(QFile::setPermissions(runtime.path(),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    QTemporaryDir files;
    const QByteArray depot = QFile::encodeName(files.filePath(QStringLiteral("DEPOT.ZRV")));
    const QByteArray other = QFile::encodeName(files.filePath(QStringLiteral("OTHER.ZRV")));
    const QByteArray link = QFile::encodeName(files.filePath(QStringLiteral("LINK.ZRV")));
    PosixFileSystem fs;
    PortfolioState state;
    for (const QByteArray& path : {other, depot}) {
      state.CurrentFile = path.toStdString();
      QVERIFY(Sub_valdatei(state, fs, CreateFlag::Create).ok());
      if (path == other) {
        closePortfolio(state);
      }
    }
    QVERIFY(QFile::link(QStringLiteral("DEPOT.ZRV"), QFile::decodeName(link)));

    QWidget window;
    window.setWindowTitle(QStringLiteral("Zarvo - DEPOT.ZRV"));
    window.show();
    window.showMinimized();

    // No program listens yet: a start goes on as ever.
    QVERIFY(!askWhileRunning(depot));
    {
      const InstanceListener listener(state);
      QVERIFY(listener.listening());
      QVERIFY(askWhileRunning(depot));
      QVERIFY(askWhileRunning(link));
      QVERIFY(!window.isMinimized());
      QVERIFY(!askWhileRunning(other));
      QVERIFY(!askWhileRunning(files.filePath(QStringLiteral("MISSING.ZRV")).toUtf8()));
      closePortfolio(state);
      QVERIFY(!askWhileRunning(depot));
    }
    // The socket goes with the program.
    QCOMPARE(QDir(runtime.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
             QStringList());
  }

  void aRuntimeFolderOthersCanEnterIsNotUsed() {
    QTemporaryDir runtime;
    QVERIFY(QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner |
                                                      QFile::ExeOwner | QFile::ExeOther));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    const PortfolioState state;
    const InstanceListener listener(state);
    QVERIFY(!listener.listening());
    qunsetenv("XDG_RUNTIME_DIR");
    const InstanceListener without(state);
    QVERIFY(!without.listening());
  }
};

QTEST_MAIN(RunningInstanceTest)
#include "running_instance_test.moc"
