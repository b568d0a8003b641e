// The program's command line: a portfolio to open, help and version, and what is refused.
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using zarvo::app::CommandLineAction;
using zarvo::app::readCommandLine;

namespace {

const QString kWorkingFolder = QStringLiteral("/home/anna/depots");

// Puts a program name first, as in a real argument list, so the empty case still passes one entry.
QStringList withProgramName(const std::vector<const char*>& arguments) {
  QStringList list{QStringLiteral("zarvo")};
  for (const char* argument : arguments) {
    list << QString::fromUtf8(argument);
  }
  return list;
}

} // namespace

// A relative name is joined to the working folder as it stands: "../old/a.zrv" keeps its "..". An
// absolute path ignores the folder, a file URL loses its percent encoding, and after "--" a name
// may begin with a dash. Without an argument the action is still Run, with an empty file.
TEST(CommandLine, NamesThePortfolioToOpenAsAnAbsolutePath) {
  struct Case {
    std::vector<const char*> arguments;
    const char* file;
  };
  const Case cases[] = {
      {{}, ""},
      {{"DEPOT.ZRV"}, "/home/anna/depots/DEPOT.ZRV"},
      {{"../old/a.zrv"}, "/home/anna/depots/../old/a.zrv"},
      {{"/srv/DEPOT.ZRV"}, "/srv/DEPOT.ZRV"},
      {{"file:///srv/My%20Depot.ZRV"}, "/srv/My Depot.ZRV"},
      {{"--", "-odd name.ZRV"}, "/home/anna/depots/-odd name.ZRV"},
  };
  for (const Case& c : cases) {
    const QStringList arguments = withProgramName(c.arguments);
    // Shows the joined arguments with a failure, since the cases share the same checks.
    SCOPED_TRACE(arguments.join(QLatin1Char(' ')).toStdString());
    const auto line = readCommandLine(arguments, kWorkingFolder, QStringLiteral("1.10"));
    EXPECT_EQ(line.action, CommandLineAction::Run);
    EXPECT_EQ(line.file.toStdString(), c.file);
  }
}

// Help wins over a file named beside it: "-h DEPOT.ZRV" leaves the file empty, as do the version
// and error cases.
TEST(CommandLine, AnswersHelpAndVersionAndRefusesWhatItCannotRun) {
  struct Case {
    std::vector<const char*> arguments;
    CommandLineAction action;
    const char* textStart;
  };
  const Case cases[] = {
      {{"--help"}, CommandLineAction::Help, "Usage: zarvo [OPTION] [FILE]\n"},
      {{"-h", "DEPOT.ZRV"}, CommandLineAction::Help, "Usage: zarvo [OPTION] [FILE]\n"},
      {{"--version"}, CommandLineAction::Version, "zarvo 1.10\n"},
      {{"-v"}, CommandLineAction::Version, "zarvo 1.10\n"},
      {{"--bogus"}, CommandLineAction::Error, "zarvo: Unknown option 'bogus'."},
      // Qt's own options are taken out by the application object; one left here is unknown.
      {{"-platform", "offscreen"}, CommandLineAction::Error, "zarvo: Unknown option 'platform'."},
      {{"A.ZRV", "B.ZRV"}, CommandLineAction::Error, "zarvo: one portfolio file at a time\n"},
  };
  for (const Case& c : cases) {
    const QStringList arguments = withProgramName(c.arguments);
    SCOPED_TRACE(arguments.join(QLatin1Char(' ')).toStdString());
    const auto line = readCommandLine(arguments, kWorkingFolder, QStringLiteral("1.10"));
    EXPECT_EQ(line.action, c.action);
    // Only the start is compared, so the text that follows, such as the list of options, can
    // change without breaking the test. The version in it is the one passed in, 1.10.
    EXPECT_TRUE(line.text.startsWith(QString::fromUtf8(c.textStart))) << line.text.toStdString();
    EXPECT_TRUE(line.file.isEmpty());
  }
}
