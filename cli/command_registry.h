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
};

struct RegisterCommand {
  explicit RegisterCommand(Command command);
};

// Every registered command, in usage order.
std::vector<Command> registeredCommands();

} // namespace zarvo::cli
