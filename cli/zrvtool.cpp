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

// What a command's output came to. A standard output that refused its bytes (a full disk, a
// closed pipe whose signal is ignored) lost what the command said: a command that only reads
// has then failed, and one that changed the file says that the change stands.
int outputChecked(std::ostream& out, std::ostream& err, int status, bool changedFile) {
  out.flush();
  if (out) {
    return status;
  }
  if (changedFile && status == kSuccess) {
    err << "zrvtool: the file was changed, but its report could not be written to standard "
           "output\n";
    return status;
  }
  err << "zrvtool: cannot write to standard output\n";
  return status == kSuccess ? kFailure : status;
}

// Returns the exit status itself, so that a caller can report and leave in one statement.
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
      return outputChecked(out, err, kSuccess, false);
    }
    if (args[i] == "--version") {
      out << versionText();
      return outputChecked(out, err, kSuccess, false);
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
    return outputChecked(out, err, kSuccess, false);
  }
  // Every word after "--" takes the place of a file name or an argument, never of an option.
  if (words.endOfOptions && words.words.size() > operandCount(*command)) {
    return usageError(err, name + " takes only " + command->synopsis);
  }
  // Commands that write one file at once take turns: each waits for the other's writer's lock
  // as long as for the records.
  PosixFileSystem fs(WriterWait::Patient);
  Invocation invocation{words.words, in, out, err, *settings, fs};
  return outputChecked(out, err, command->handler(invocation), command->changesFile);
}

} // namespace zarvo::cli
