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

} // namespace

std::string usageText() {
  std::ostringstream text;
  text << "usage: zrvtool [--locale NAME] COMMAND ARGS...\n"
          "\n"
          "Reads and writes Zarvo portfolio files (.ZRV) with the program's own rules.\n"
          "\n"
          "options:\n"
          "  --locale NAME   regional settings to use, such as en_US, de_DE, en_GB, sv_SE\n"
          "                  (default: the system's)\n"
          "  --help          show this text\n"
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

int run(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
        std::ostream& err) {
  std::string localeName;
  std::size_t i = 0;
  for (; i < args.size(); ++i) {
    if (args[i] == "--help" || args[i] == "-h") {
      out << usageText();
      return kSuccess;
    }
    if (args[i] == "--locale") {
      if (i + 1 >= args.size()) {
        return usageError(err, "--locale needs a locale name");
      }
      localeName = args[++i];
      continue;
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
  // Commands that write one file at once take turns: each waits for the other's writer's lock
  // as long as for the records.
  PosixFileSystem fs(WriterWait::Patient);
  Invocation invocation{
      {args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end()}, in, out, err, *settings, fs};
  return command->handler(invocation);
}

} // namespace zarvo::cli
