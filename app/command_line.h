// The program's command line: `zarvo [FILE]`, `zarvo --help`, `zarvo --version`.
//
// A file manager or the desktop entry starts the program with the portfolio to open; the
// program opens it after the info window, as "Open Portfolio ..." would. Help and version are
// answered on the terminal before any window exists, so they work without a display. The
// options of Qt itself (-platform, -style, ...) are taken out by the application object; the
// caller reads the line again once that exists when the first reading failed.
#pragma once

#include <QString>
#include <QStringList>

namespace zarvo::app {

enum class CommandLineAction {
  Run,     // start the program, with file opened at start-up when it is not empty
  Help,    // print text on standard output and end with 0
  Version, // print text on standard output and end with 0
  Error,   // print text on standard error and end with 2
};

struct CommandLine {
  CommandLineAction action = CommandLineAction::Run;
  // The portfolio to open, as an absolute path; empty for none.
  QString file;
  QString text;
};

// Reads arguments (the program's name first); version is what --version names. A relative FILE is
// taken from workingFolder, a file: URL as its local path.
CommandLine readCommandLine(const QStringList& arguments, const QString& workingFolder,
                            const QString& version);

} // namespace zarvo::app
