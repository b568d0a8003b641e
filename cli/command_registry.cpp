#include "cli/command_registry.h"

#include <algorithm>
#include <sstream>

namespace zarvo::cli {
namespace {

// A function-local table, so that registrations from other files' static objects find it
// built whatever the order of their initialisation.
std::vector<Command>& table() {
  static std::vector<Command> commands;
  return commands;
}

} // namespace

RegisterCommand::RegisterCommand(Command command) {
  table().push_back(std::move(command));
}

std::vector<Command> registeredCommands() {
  std::vector<Command> commands = table();
  std::stable_sort(commands.begin(), commands.end(),
                   [](const Command& a, const Command& b) { return a.order < b.order; });
  return commands;
}

std::string commandHelp(const Command& command) {
  if (command.help != nullptr) {
    return command.help;
  }
  return std::string("usage: zrvtool [--locale NAME] ") + command.name + ' ' + command.synopsis +
         "\n\n" + command.summary + ".\n";
}

std::size_t operandCount(const Command& command) {
  std::istringstream words(command.synopsis);
  std::size_t count = 0;
  std::string word;
  while (words >> word) {
    if (word.rfind('-', 0) == 0 || word.rfind("[-", 0) == 0) {
      break;
    }
    ++count;
  }
  return count;
}

} // namespace zarvo::cli
