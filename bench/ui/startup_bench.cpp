// Start-up to the shown main window, twice: as a whole process (zarvo_startup_probe: loading
// the program and Qt, the application object, the info window answered at once, the main
// window shown), and within this process (Program::start alone, the application already
// running), which is what a second start costs once the libraries are in memory.
#include "core/portfolio_file.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

#include "bench/child_process.h"
#include "core/clock.h"
#include "core/portfolio_state.h"
#include "core/posix_file_system.h"
#include "platform/qt_regional_settings.h"
#include "ui/file_dialogs.h"
#include "ui/main_window.h"
#include "ui/message_box.h"
#include "ui/program.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>

namespace {

using namespace zarvo;
using namespace zarvo::ui;

class CountingPresenter final : public MessagePresenter {
public:
  void beep() override {}
  MessageAnswer present(const Message&) override {
    ++shown;
    return MessageAnswer::Ok;
  }
  int shown = 0;
};

class NoFileChooser final : public PortfolioFileChooser {
public:
  std::optional<QString> choose(PortfolioDialogKind, QWidget*) override { return std::nullopt; }
};

void BM_StartupProcess(benchmark::State& state) {
  // The program follows the system's locale; the probe is given a named one, so that the
  // machine's settings (a bare "C" has no currency, which brings up a notice) do not decide
  // what is measured.
  ::setenv("LC_ALL", "en_US.UTF-8", 1);
  const std::vector<std::string> command = {ZARVO_STARTUP_PROBE};
  if (!bench::runToExit(command)) {
    state.SkipWithError("the start-up probe failed");
    return;
  }
  for (auto _ : state) {
    if (!bench::runToExit(command)) {
      state.SkipWithError("the start-up probe failed");
      return;
    }
  }
}

void BM_StartupInProcess(benchmark::State& state) {
  SystemClock clock;
  const QtRegionalSettings regional{QLocale(QStringLiteral("en_US"))};
  PosixFileSystem fileSystem;
  CountingPresenter messages;
  NoFileChooser chooser;
  QTimer answer;
  answer.setInterval(0);
  QObject::connect(&answer, &QTimer::timeout, [&answer] {
    if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
      answer.stop();
      dialog->accept();
    }
  });
  const PrinterFactory printer = defaultPrinter();
  for (auto _ : state) {
    PortfolioState portfolio;
    Program program({portfolio, clock, regional, fileSystem, messages, chooser, printer});
    answer.start();
    program.start();
    if (!program.mainWindow() || !program.mainWindow()->isVisible()) {
      state.SkipWithError("the main window is not shown");
      return;
    }
  }
  if (messages.shown > 0) {
    state.SkipWithError("a message box was shown");
  }
}

BENCHMARK(BM_StartupProcess)->Name("Startup.process")->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartupInProcess)
    ->Name("Startup.inprocess")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
