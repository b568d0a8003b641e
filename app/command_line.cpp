/*
 * Turns the argument list into one CommandLine value; it prints nothing and opens no file, so the
 * caller can run it twice. The checks go in a fixed order: parse errors, help, version, then the
 * number of files. The first that applies fills action and text and returns. A line that passes
 * them all keeps the default action Run, with file set when one was given.
 */
#include "app/command_line.h"

#include <QCommandLineParser>
#include <QDir>
#include <QUrl>

namespace zarvo::app {

namespace {

const char kHelpText[] =
    "Usage: zarvo [OPTION] [FILE]\n"
    "Zarvo, the portfolio manager: one card per stock position.\n"
    "\n"
    "Opens the portfolio file FILE (a .ZRV file) after the info window, as \"Open\n"
    "Portfolio ...\" in the File menu would; without FILE no portfolio is open.\n"
    "\n"
    "  -h, --help     shows this help and ends\n"
    "  -v, --version  shows the version and ends\n"
    "\n"
    "zrvtool, the command-line companion, reads and writes the same files.\n";

// The path is not cleaned: "link/.." is the link's target's parent for the system, not the
// working folder.
QString absolutePortfolioPath(const QString& argument, const QString& workingFolder) {
  QString path = argument;
  if (argument.startsWith(QLatin1String("file:"))) {
    const QUrl url(argument);
    if (url.isLocalFile()) {
      path = url.toLocalFile();
    }
  }
  // An argument that is already absolute comes back as it is, whatever the working folder.
  return QDir(workingFolder).absoluteFilePath(path);
}

} // namespace

CommandLine readCommandLine(const QStringList& arguments, const QString& workingFolder,
                            const QString& version) {
  QCommandLineParser parser;
  // Without this mode Qt would take "-help" as the short options h, e, l and p run together.
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  const QCommandLineOption helpOption(QStringList{QStringLiteral("h"), QStringLiteral("help")});
  const QCommandLineOption versionOption(
      QStringList{QStringLiteral("v"), QStringLiteral("version")});
  parser.addOption(helpOption);
  parser.addOption(versionOption);

  CommandLine line;
  if (!parser.parse(arguments)) {
    line.action = CommandLineAction::Error;
    line.text =
        QStringLiteral("zarvo: ") + parser.errorText() + QStringLiteral("\nTry 'zarvo --help'.\n");
    return line;
  }
  if (parser.isSet(helpOption)) {
    line.action = CommandLineAction::Help;
    line.text = QString::fromLatin1(kHelpText);
    return line;
  }
  if (parser.isSet(versionOption)) {
    line.action = CommandLineAction::Version;
    line.text = QStringLiteral("zarvo ") + version + QLatin1Char('\n');
    return line;
  }
  // The program's name is not among these, as the parser skips the first entry.
  const QStringList files = parser.positionalArguments();
  if (files.size() > 1) {
    line.action = CommandLineAction::Error;
    line.text = QStringLiteral("zarvo: one portfolio file at a time\nTry 'zarvo --help'.\n");
    return line;
  }
  if (files.size() == 1) {
    line.file = absolutePortfolioPath(files.constFirst(), workingFolder);
  }
  return line;
}

} // namespace zarvo::app
