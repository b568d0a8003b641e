// The program: the command line is read here, before anything needs a display; everything
// from start-up on is the user interface's.
#include "app/command_line.h"
#include "core/posix_file_system.h"
#include "ui/program.h"
#include "ui/running_instance.h"

#include <QApplication>

#include <cerrno>
#include <cstdio>
#include <vector>

#include <unistd.h>

namespace {

using zarvo::app::CommandLine;
using zarvo::app::CommandLineAction;

// The working folder as the system's bytes, whatever their encoding.
QByteArray workingFolder() {
  std::vector<char> buffer(4096);
  while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE) {
      return QByteArray("/");
    }
    buffer.resize(buffer.size() * 2);
  }
  return QByteArray(buffer.data());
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
  // Copied before the application object takes its own options out of argv.
  const std::vector<QByteArray> arguments(argv, argv + argc);
  const CommandLine line =
      zarvo::app::readCommandLine(arguments, workingFolder(), QStringLiteral(ZARVO_VERSION));
  int code = 0;
  if (answered(line, code)) {
    return code;
  }
  // A second start on the portfolio a running Zarvo has open brings that one forward.
  if (!line.file.isEmpty() && zarvo::ui::handOverToRunningProgram(line.file)) {
    return 0;
  }
  QApplication application(argc, argv);
  return zarvo::ui::runProgram(line.file);
}
