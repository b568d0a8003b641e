/*
 * Turns the raw arguments into one CommandLine value, without printing or opening the portfolio
 * itself. A single pass sorts each argument into a file name, one of the program's own flags or an
 * option left to Qt, and the first bad option ends the pass with an Error result. Only after the
 * pass are help, version and the number of files weighed, in that order. A sole file name then
 * goes through withFile, which yields an absolute path or a refusal.
 */
#include "app/command_line.h"

#include "platform/file_url.h"

#include <array>
#include <string_view>

namespace zarvo::app {

namespace {

// Converted with fromLatin1 below, so the text has to stay within Latin-1.
const char kHelpText[] =
    "Usage: zarvo [OPTION] [FILE]\n"
    "Zarvo, the portfolio manager: one card per stock position.\n"
    "\n"
    "Opens the portfolio file FILE (a .ZRV file, or a file:// URL of one on this computer)\n"
    "after the info window, as \"Open Portfolio ...\" in the File menu would; without FILE no\n"
    "portfolio is open. When a running Zarvo has FILE open, its window comes forward instead.\n"
    "\n"
    "  -h, --help     shows this help and ends\n"
    "  -v, --version  shows the version and ends\n"
    "  --             ends the options: what follows is the file's name\n"
    "\n"
    "zrvtool, the command-line companion, reads and writes the same files.\n";

const QString kTryHelp = QStringLiteral("Try 'zarvo --help'.\n");

// The options the application object reads itself, by their name after the dash (Qt takes
// "-name" and "--name" alike); the first group takes a value.
constexpr std::array<std::string_view, 16> kQtOptionsWithValue = {"platform",
                                                                  "platformpluginpath",
                                                                  "platformtheme",
                                                                  "plugin",
                                                                  "qwindowgeometry",
                                                                  "geometry",
                                                                  "qwindowtitle",
                                                                  "title",
                                                                  "qwindowicon",
                                                                  "icon",
                                                                  "session",
                                                                  "display",
                                                                  "name",
                                                                  "style",
                                                                  "stylesheet",
                                                                  "qmljsdebugger"};
constexpr std::array<std::string_view, 5> kQtFlags = {"reverse", "widgetcount", "nograb", "dograb",
                                                      "sync"};

// WithValue means the value is the next argument, WithValueAttached that it follows an equals sign
// in the same one. The caller has to skip an extra argument only for the former.
enum class QtOption { None, Flag, WithValue, WithValueAttached };

QtOption qtOption(const QByteArray& argument) {
  // Strips one or two dashes, so "-style" and "--style" both become "style".
  QByteArray name = argument.mid(argument.startsWith("--") ? 2 : 1);
  QtOption attached = QtOption::None;
  // "-style=fusion" is cut to "style" and remembered as attached; without the cut the comparison
  // with the table would fail.
  if (const qsizetype equals = name.indexOf('='); equals >= 0) {
    name.truncate(equals);
    attached = QtOption::WithValueAttached;
  }
  const std::string_view view(name.constData(), static_cast<std::size_t>(name.size()));
  for (std::string_view option : kQtOptionsWithValue) {
    if (view == option) {
      return attached == QtOption::None ? QtOption::WithValue : attached;
    }
  }
  for (std::string_view option : kQtFlags) {
    // A flag takes no value: "-reverse=1" falls through to None and is refused as unknown.
    if (view == option && attached == QtOption::None) {
      return QtOption::Flag;
    }
  }
  return QtOption::None;
}

CommandLine refused(const QString& message) {
  CommandLine line;
  line.action = CommandLineAction::Error;
  line.text = QStringLiteral("zarvo: ") + message + QLatin1Char('\n') + kTryHelp;
  return line;
}

// The path is not cleaned: "link/.." is the link's target's parent for the system, not the
// working folder.
CommandLine withFile(const QByteArray& argument, const QByteArray& workingFolder) {
  CommandLine line;
  if (looksLikeUrl(argument)) {
    if (!argument.left(5).toLower().startsWith("file:")) {
      return refused(QStringLiteral("cannot open '") + QString::fromUtf8(argument) +
                     QStringLiteral("': only a file on this computer can be opened"));
    }
    const FileUrlReading reading = localFileOfUrl(argument);
    // An empty path is the sign of failure here; the reason then stands in refusal.
    if (reading.path.isEmpty()) {
      return refused(QStringLiteral("cannot open '") + QString::fromUtf8(argument) +
                     QStringLiteral("': ") + reading.refusal);
    }
    line.file = reading.path;
    return line;
  }
  if (argument.startsWith('/')) {
    line.file = argument;
  } else {
    // The test for a trailing slash keeps a working folder of "/" from giving "//a.zrv"; "/home/x"
    // gives "/home/x/a.zrv".
    line.file = workingFolder + (workingFolder.endsWith('/') ? "" : "/") + argument;
  }
  return line;
}

} // namespace

CommandLine readCommandLine(const std::vector<QByteArray>& arguments,
                            const QByteArray& workingFolder, const QString& version) {
  std::vector<QByteArray> files;
  bool help = false;
  bool showVersion = false;
  bool optionsEnded = false;
  // Starts at 1 to pass over the program's name; an empty list simply runs no turn.
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    const QByteArray& argument = arguments[i];
    // The size test makes a lone "-" a file name, not an option. After "--", even "-h" is a file
    // name.
    if (optionsEnded || argument.size() < 2 || !argument.startsWith('-')) {
      files.push_back(argument);
    } else if (argument == "--") {
      optionsEnded = true;
    } else if (argument == "-h" || argument == "--help" || argument == "-help") {
      help = true;
    } else if (argument == "-v" || argument == "--version") {
      showVersion = true;
    } else {
      switch (qtOption(argument)) {
      case QtOption::WithValue:
        // An option at the very end has no value to skip, as in "zarvo -style".
        if (i + 1 >= arguments.size()) {
          return refused(QStringLiteral("option '") + QString::fromUtf8(argument) +
                         QStringLiteral("' needs a value"));
        }
        // Skips the value unread, so "-style fusion a.zrv" leaves a.zrv as the only file, and a
        // value that looks like an option is not taken for one.
        ++i;
        break;
      case QtOption::Flag:
      case QtOption::WithValueAttached:
        break;
      case QtOption::None:
        return refused(QStringLiteral("unknown option '") + QString::fromUtf8(argument) +
                       QLatin1Char('\''));
      }
    }
  }
  CommandLine line;
  // Help wins over version, and both win over surplus files, but an unknown option has already
  // returned from the loop, even when it follows "--help".
  if (help) {
    line.action = CommandLineAction::Help;
    line.text = QString::fromLatin1(kHelpText);
    return line;
  }
  if (showVersion) {
    line.action = CommandLineAction::Version;
    line.text = QStringLiteral("zarvo ") + version + QLatin1Char('\n');
    return line;
  }
  if (files.size() > 1) {
    return refused(QStringLiteral("one portfolio file at a time"));
  }
  if (files.size() == 1) {
    return withFile(files.front(), workingFolder);
  }
  // No file given: the defaults stand, Run with an empty file.
  return line;
}

} // namespace zarvo::app
