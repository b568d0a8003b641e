// The program's command line: `zarvo [FILE]`, `zarvo --help`, `zarvo --version`.
//
// A file manager or the desktop entry starts the program with the portfolio to open; the
// program opens it after the info window, as "Open Portfolio ..." would. The line is read
// before the application object exists, which needs a display: help, version and usage
// errors are answered on the terminal, with or without one. The options of Qt itself
// (-platform NAME, -style NAME, ...) are passed over here and left to the application object.
//
// FILE stays the bytes the system handed over, so that a name in another encoding than the
// system's opens all the same; a file: URL (what a desktop hands over) names a file on this
// computer and is percent-decoded to those bytes. Other URLs are refused.
#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

namespace zarvo::app {

enum class CommandLineAction {
  Run,     // start the program, with file opened at start-up when it is not empty
  Help,    // print text on standard output and end with 0
  Version, // print text on standard output and end with 0
  Error,   // print text on standard error and end with 2
};

struct CommandLine {
  CommandLineAction action = CommandLineAction::Run;
  // The portfolio to open, as an absolute path in the file system's bytes; empty for none.
  QByteArray file;
  QString text;
};

// Reads arguments (the program's name first); version is what --version names. A relative FILE
// is taken from workingFolder.
CommandLine readCommandLine(const std::vector<QByteArray>& arguments,
                            const QByteArray& workingFolder, const QString& version);

} // namespace zarvo::app
