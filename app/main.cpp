// The program: the command line is read here, everything from start-up on is the user
// interface's.
#include "app/command_line.h"
#include "core/posix_file_system.h"
#include "ui/program.h"

#include <QApplication>
#include <QDir>

#include <cstdio>

namespace {

using zarvo::app::CommandLine;
using zarvo::app::CommandLineAction;

QStringList argumentsOf(int argc, char** argv) {
  QStringList arguments;
  for (int i = 0; i < argc; ++i) {
    arguments << QString::fromLocal8Bit(argv[i]);
  }
  return arguments;
}

CommandLine readArguments(const QStringList& arguments) {
  return zarvo::app::readCommandLine(arguments, QDir::currentPath(), QStringLiteral(ZARVO_VERSION));
}

// Help, version and usage errors end the run; the text goes to the terminal.
bool answered(const CommandLine& line, int& code) {
  switch (line.action) {
  case CommandLineAction::Run:
    return false;
  case CommandLineAction::Help:
  case CommandLineAction::Version:
    std::fputs(line.text.toLocal8Bit().constData(), stdout);
    code = 0;
    return true;
  case CommandLineAction::Error:
    std::fputs(line.text.toLocal8Bit().constData(), stderr);
    code = 2;
    return true;
  }
  return false;
}

} // namespace

int main(int argc, char** argv) {
  zarvo::ignoreFileSizeSignal();
  int code = 0;
  // Before the application object, which needs a display: help and version work without one.
  // A usage error may be an option of Qt's own, so it waits until Qt has taken those out.
  const CommandLine first = readArguments(argumentsOf(argc, argv));
  if (first.action != CommandLineAction::Error && answered(first, code)) {
    return code;
  }
  QApplication application(argc, argv);
  const CommandLine line = readArguments(QCoreApplication::arguments());
  if (answered(line, code)) {
    return code;
  }
  return zarvo::ui::runProgram(line.file);
}
