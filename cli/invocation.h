// What every zrvtool command is handed, and the small helpers they share.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/date.h"
#include "core/file_system.h"
#include "core/portfolio_file.h"
#include "core/regional_settings.h"

namespace zarvo::cli {

struct Invocation {
  std::vector<std::string> args; // the command's own arguments, after its name
  std::istream& in;
  std::ostream& out;
  std::ostream& err;
  const RegionalSettings& settings;
  FileSystem& fs;
};

// Prints a usage error for the command and returns the usage exit status.
int commandUsage(Invocation& call, const std::string& synopsis);

// A card number as typed: digits only, 1 or more; nothing for any other text.
std::optional<int> parseCardNumber(std::string_view text);

// A date argument, YYYY-MM-DD; nothing for any other text or an impossible date.
std::optional<Date> parseIsoDate(const std::string& text);
std::string isoDate(Date date);
std::optional<std::string> isoDate(const std::optional<Date>& date);

// Opens FILE and makes sure card number CARD exists in it (not deleted, not beyond the highest
// card); prints the program's message and returns false otherwise. On success state.card.satz
// is the card's position.
bool openCard(Invocation& call, PortfolioState& state, const std::string& path, int card);

// Prints the program's message for a failed file operation and returns the failure status.
// The message box's line break (the character 13) becomes a line feed on a terminal.
int reportFailure(Invocation& call, const FileReport& report);
int reportFailure(Invocation& call, const Error& error);

// Opens FILE as the program's File, Open does; on a refusal or error prints it. The commands
// that only read open it ReadOnly, so that they share it with each other and with the window.
bool openPortfolio(Invocation& call, PortfolioState& state, const std::string& path, Access access);

} // namespace zarvo::cli
