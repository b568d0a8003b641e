// The table of zrvtool's commands. Each command's file registers its own entry with a
// RegisterCommand object, so that adding a command touches no shared file; the usage text
// lists them by their order number.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "cli/invocation.h"

namespace zarvo::cli {

struct Command {
  const char* name;
  const char* synopsis; // the arguments after the name, as the usage text shows them
  const char* summary;
  int order; // place in the usage text
  std::function<int(Invocation&)> handler;
  // What `zrvtool NAME --help` prints; without one, the usage line and the summary.
  const char* help = nullptr;
  // Whether the command changes the portfolio file: once it has, a report that cannot be
  // written does not make the change a failure.
  bool changesFile = false;
};

struct RegisterCommand {
  explicit RegisterCommand(Command command);
};

// Every registered command, in usage order.
std::vector<Command> registeredCommands();

// The command's text for `zrvtool NAME --help`.
std::string commandHelp(const Command& command);

// How many words the command takes before its options, as its synopsis names them: FILE,
// CARD, [DATA], investment|earnings|dividends count, an option and its value do not.
std::size_t operandCount(const Command& command);

} // namespace zarvo::cli
