#include "cli/zrvtool.h"

#include <functional>
#include <map>
#include <memory>
#include <ostream>

#include "core/regional_settings.h"
#include "platform/qt_regional_settings.h"

namespace zarvo::cli {
namespace {

struct Invocation {
  std::vector<std::string> args; // the command's own arguments, after its name
  std::istream& in;
  std::ostream& out;
  std::ostream& err;
  const RegionalSettings& settings;
};

using Command = std::function<int(Invocation&)>;

// Commands join this table as the program grows them.
const std::map<std::string, Command>& commands() {
  static const std::map<std::string, Command> table;
  return table;
}

int usageError(std::ostream& err, const std::string& message) {
  err << "zrvtool: " << message << "\n" << usageText();
  return kUsageError;
}

} // namespace

const char* usageText() {
  return "usage: zrvtool [--locale NAME] COMMAND ARGS...\n"
         "\n"
         "Reads and writes Zarvo portfolio files (.ZRV) with the program's own rules.\n"
         "\n"
         "options:\n"
         "  --locale NAME   regional settings to use, such as en_US, de_DE, en_GB, sv_SE\n"
         "                  (default: the system's)\n"
         "  --help          show this text\n"
         "\n"
         "commands:\n"
         "  new FILE                        create an empty portfolio file\n"
         "  check FILE                      validate a portfolio file\n"
         "  list FILE [--json]              the portfolio summary\n"
         "  show FILE CARD [--until DATE] [--json]\n"
         "                                  one card as the card window shows it\n"
         "  yield FILE CARD [--sale DATE PRICE] [--json]\n"
         "                                  the yield per annum of a card\n"
         "  stats FILE [--until DATE] [--json]\n"
         "                                  the sum statistics\n"
         "  value FILE PRICES [--until DATE] [--json]\n"
         "                                  the total value at the given prices\n"
         "  pie FILE investment|earnings|dividends [--until DATE] [--json]\n"
         "                                  a pie chart's ranking and legend\n"
         "  yeardev FILE [--until DATE] [--json]\n"
         "                                  the one-year development\n"
         "  copy FILE CARD                  a card's clipboard text\n"
         "  paste FILE                      a new card from clipboard text on standard input\n"
         "  delete FILE CARD                remove a card\n"
         "  export FILE [--format csv|json] every card with its lines and totals\n"
         "\n"
         "Dates are YYYY-MM-DD. Exit status: 0 success, 1 refused or failed, 2 usage error.\n";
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
  const std::string& name = args[i];
  const auto found = commands().find(name);
  if (found == commands().end()) {
    return usageError(err, "unknown command '" + name + "'");
  }
  std::unique_ptr<RegionalSettings> settings = makeRegionalSettings(localeName);
  if (!settings) {
    return usageError(err, "unknown locale '" + localeName + "'");
  }
  Invocation invocation{
      {args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end()}, in, out, err, *settings};
  return found->second(invocation);
}

} // namespace zarvo::cli
