// The window benchmarks run real widgets on the offscreen platform (unless another platform is
// asked for), with the program's font, inside one QApplication for the whole run.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include <QApplication>
#include <QString>

#include "ui/window_style.h"

namespace {

QtMessageHandler qtHandler = nullptr;

// The offscreen platform says for every window shown that it cannot raise it or pass on its
// size hints; those lines would bury the table. Everything else is printed as Qt would.
void dropOffscreenNotes(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (text.startsWith(QStringLiteral("This plugin does not support"))) {
    return;
  }
  if (qtHandler) {
    qtHandler(type, context, text);
  }
}

} // namespace

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  qtHandler = qInstallMessageHandler(dropOffscreenNotes);
  QApplication application(argc, argv);
  zarvo::ui::useProgramFont();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
    return 1;
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
