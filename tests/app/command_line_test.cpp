// The program's command line: a portfolio to open, help and version, and what is refused.
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using zarvo::app::CommandLineAction;
using zarvo::app::readCommandLine;

namespace {

// Has no slash at its end, so the expected paths also show that one is put between folder and
// name.
const QByteArray kWorkingFolder("/home/anna/depots");

// The list has the shape of argv, with the program's name first. The case without arguments
// expects no file, so that first entry must not be taken for a portfolio.
std::vector<QByteArray> withProgramName(const std::vector<const char*>& arguments) {
  std::vector<QByteArray> list{QByteArray("zarvo")};
  for (const char* argument : arguments) {
    list.emplace_back(argument);
  }
  return list;
}

// For the trace of a failing case only. The bytes are copied undecoded, so a name that is not
// UTF-8 reaches the trace as it was given.
std::string joined(const std::vector<QByteArray>& arguments) {
  std::string text;
  for (const QByteArray& argument : arguments) {
    text += argument.toStdString() + ' ';
  }
  return text;
}

} // namespace

// Runs each command line that should start the program and compares the file byte for byte. A
// relative name is put behind the working folder without being tidied, so "../old/a.zrv" keeps its
// "..", while an absolute path or a local file URL ignores the folder.
TEST(CommandLine, NamesThePortfolioToOpenAsAnAbsolutePathInTheSystemsBytes) {
  struct Case {
    std::vector<const char*> arguments;
    const char* file;
  };
  // Escapes are decoded after the URL is split: %23 and %3F become "#" and "?" within the name,
  // while a bare "#part" is cut off as a fragment. %C9 becomes the single byte C9, not the two
  // bytes UTF-8 would use for that letter.
  const Case cases[] = {
      {{}, ""},
      {{"DEPOT.ZRV"}, "/home/anna/depots/DEPOT.ZRV"},
      {{"../old/a.zrv"}, "/home/anna/depots/../old/a.zrv"},
      {{"/srv/DEPOT.ZRV"}, "/srv/DEPOT.ZRV"},
      {{"file:///srv/My%20Depot.ZRV"}, "/srv/My Depot.ZRV"},
      {{"file://localhost/srv/DEPOT.ZRV"}, "/srv/DEPOT.ZRV"},
      {{"FILE://LocalHost/srv/DEPOT.ZRV"}, "/srv/DEPOT.ZRV"},
      {{"file:/srv/DEPOT.ZRV"}, "/srv/DEPOT.ZRV"},
      {{"file:///srv/A%23B%3F.ZRV#part"}, "/srv/A#B?.ZRV"},
      // Not UTF-8: Latin-1 "DÉPOT", as bytes and as a URL's escapes.
      {{"D\xC9POT.ZRV"}, "/home/anna/depots/D\xC9POT.ZRV"},
      {{"file:///srv/D%C9POT.ZRV"}, "/srv/D\xC9POT.ZRV"},
      // A word with a colon that is no URL is a name.
      {{"note:1.ZRV"}, "/home/anna/depots/note:1.ZRV"},
      {{"--", "-odd name.ZRV"}, "/home/anna/depots/-odd name.ZRV"},
      // Qt's own options, which the application object reads, are passed over.
      {{"-platform", "offscreen", "DEPOT.ZRV"}, "/home/anna/depots/DEPOT.ZRV"},
      {{"--style=Fusion", "-reverse", "DEPOT.ZRV", "-session", "1a2b"},
       "/home/anna/depots/DEPOT.ZRV"},
  };
  for (const Case& c : cases) {
    const std::vector<QByteArray> arguments = withProgramName(c.arguments);
    SCOPED_TRACE(joined(arguments));
    const auto line = readCommandLine(arguments, kWorkingFolder, QStringLiteral("1.10"));
    // The text is printed on a mismatch because a refused line carries its reason there.
    EXPECT_EQ(line.action, CommandLineAction::Run) << line.text.toStdString();
    EXPECT_EQ(line.file.toStdString(), c.file);
  }
}

// Covers the command lines that end without opening anything. Help wins wherever it stands, before
// or after a file name, and an option that takes a value is refused when it comes last, as
// "-platform" does here.
TEST(CommandLine, AnswersHelpAndVersionAndRefusesWhatItCannotRun) {
  struct Case {
    std::vector<const char*> arguments;
    CommandLineAction action;
    const char* textStart;
  };
  const Case cases[] = {
      {{"--help"}, CommandLineAction::Help, "Usage: zarvo [OPTION] [FILE]\n"},
      {{"-h", "DEPOT.ZRV"}, CommandLineAction::Help, "Usage: zarvo [OPTION] [FILE]\n"},
      {{"DEPOT.ZRV", "--help"}, CommandLineAction::Help, "Usage: zarvo [OPTION] [FILE]\n"},
      {{"--version"}, CommandLineAction::Version, "zarvo 1.10\n"},
      {{"-v"}, CommandLineAction::Version, "zarvo 1.10\n"},
      {{"--bogus"},
       CommandLineAction::Error,
       "zarvo: unknown option '--bogus'\nTry 'zarvo --help'.\n"},
      {{"-platform"}, CommandLineAction::Error, "zarvo: option '-platform' needs a value\n"},
      {{"A.ZRV", "B.ZRV"}, CommandLineAction::Error, "zarvo: one portfolio file at a time\n"},
      {{"https://example.org/A.ZRV"},
       CommandLineAction::Error,
       "zarvo: cannot open 'https://example.org/A.ZRV': only a file on this computer can be "
       "opened\n"},
      {{"file://server/share/A.ZRV"},
       CommandLineAction::Error,
       "zarvo: cannot open 'file://server/share/A.ZRV': it names a file on another computer "
       "(server); only files on this computer can be opened\n"},
      {{"file:///"}, CommandLineAction::Error, "zarvo: cannot open 'file:///': it names no file\n"},
  };
  for (const Case& c : cases) {
    const std::vector<QByteArray> arguments = withProgramName(c.arguments);
    SCOPED_TRACE(joined(arguments));
    const auto line = readCommandLine(arguments, kWorkingFolder, QStringLiteral("1.10"));
    EXPECT_EQ(line.action, c.action);
    // Only the start is compared, so the help text may list further options, and an error may add
    // a hint, without a change to this table.
    EXPECT_TRUE(line.text.startsWith(QString::fromUtf8(c.textStart))) << line.text.toStdString();
    // No file is handed over even where one was named, as in "-h DEPOT.ZRV".
    EXPECT_TRUE(line.file.isEmpty());
  }
}
