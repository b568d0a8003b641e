#include "cli/zrvtool.h"

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>

#include "cli/command_registry.h"
#include "cli/invocation.h"
#include "core/posix_file_system.h"
#include "core/regional_settings.h"
#include "platform/qt_regional_settings.h"

namespace zarvo::cli {
namespace {

std::optional<Command> findCommand(const std::string& name) {
  for (const Command& command : registeredCommands()) {
    if (name == command.name) {
      return command;
    }
  }
  return std::nullopt;
}

int usageError(std::ostream& err, const std::string& message) {
  err << "zrvtool: " << message << "\n"
      << "usage: zrvtool [--locale NAME] COMMAND ARGS...\n"
      << "Try 'zrvtool --help' for the commands.\n";
  return kUsageError;
}

// A command's words as its handler reads them: the first "--" is taken out, and a --help or -h
// before it asks for the command's usage instead of running it.
struct CommandWords {
  std::vector<std::string> words;
  bool help = false;
  bool endOfOptions = false;
};

CommandWords readCommandWords(const std::vector<std::string>& args) {
  CommandWords read;
  for (const std::string& word : args) {
    if (read.endOfOptions) {
      read.words.push_back(word);
    } else if (word == "--") {
      read.endOfOptions = true;
    } else if (word == "--help" || word == "-h") {
      read.help = true;
    } else {
      read.words.push_back(word);
    }
  }
  return read;
}

} // namespace

std::string usageText() {
  std::ostringstream text;
  text << "usage: zrvtool [--locale NAME] [--] COMMAND ARGS...\n"
          "       zrvtool COMMAND --help\n"
          "       zrvtool --version\n"
          "\n"
          "Reads and writes Zarvo portfolio files (.ZRV) with the program's own rules.\n"
          "\n"
          "options:\n"
          "  --locale NAME   regional settings to use, such as en_US, de_DE, en_GB, sv_SE\n"
          "                  (default: the system's)\n"
          "  --help          show this text; after COMMAND, that command's usage\n"
          "  --version       show the version\n"
          "  --              ends the options: a word after it is a file name or an argument\n"
          "\n"
          "commands:\n";
  for (const Command& command : registeredCommands()) {
    text << "  " << command.name << ' ' << command.synopsis << "\n"
         << "      " << command.summary << "\n";
  }
  text << "\n"
          "Dates are YYYY-MM-DD. Exit status: 0 success, 1 refused or failed, 2 usage error.\n";
  return text.str();
}

std::string versionText() {
  return std::string("zrvtool ") + ZARVO_VERSION + "\n";
}

int run(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
        std::ostream& err) {
  std::string localeName;
  std::size_t i = 0;
  for (; i < args.size(); ++i) {
    if (args[i] == "--help" || args[i] == "-h") {
      out << usageText();
      return kSuccess;
    }
    if (args[i] == "--version") {
      out << versionText();
      return kSuccess;
    }
    if (args[i] == "--locale") {
      if (i + 1 >= args.size()) {
        return usageError(err, "--locale needs a locale name");
      }
      localeName = args[++i];
      continue;
    }
    if (args[i] == "--") {
      ++i;
    }
    break;
  }
  if (i >= args.size()) {
    return usageError(err, "no command given");
  }
  std::unique_ptr<RegionalSettings> settings = makeRegionalSettings(localeName);
  if (!settings) {
    return usageError(err, "unknown locale '" + localeName + "'");
  }
  const std::string& name = args[i];
  const std::optional<Command> command = findCommand(name);
  if (!command) {
    return usageError(err, "unknown command '" + name + "'");
  }
  const CommandWords words =
      readCommandWords({args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end()});
  if (words.help) {
    out << commandHelp(*command);
    return kSuccess;
  }
  // Every word after "--" takes the place of a file name or an argument, never of an option.
  if (words.endOfOptions && words.words.size() > operandCount(*command)) {
    return usageError(err, name + " takes only " + command->synopsis);
  }
  // Commands that write one file at once take turns: each waits for the other's writer's lock
  // as long as for the records.
  PosixFileSystem fs(WriterWait::Patient);
  Invocation invocation{words.words, in, out, err, *settings, fs};
  return command->handler(invocation);
}

} // namespace zarvo::cli
