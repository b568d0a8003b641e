#include "cli/command_registry.h"

#include <algorithm>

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

} // namespace zarvo::cli
