// What the evaluation commands share: the --until and --json options, the evaluation period
// they set, and the columns of their text output.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/clock.h"
#include "core/date.h"
#include "core/display_columns.h"
#include "core/portfolio_state.h"

namespace zarvo::cli {

struct EvaluationOptions {
  std::optional<Date> until; // nothing: today
  bool json = false;
};

// Which of --until and --json a command offers.
struct OfferedOptions {
  bool until = true;
  bool json = true;
};

// A command's own options beside --until and --json (chart's --png, yield's --sale): called
// with the arguments and the position of one that is neither, it takes the option and its
// values, leaving i on the last of them, and says whether it did. Each of its options is
// taken at most once too; that is the command's to check.
using OwnOptions = std::function<bool(const std::vector<std::string>& args, std::size_t& i)>;

// The options from args[first] on: --until DATE and --json where the command offers them, each
// at most once, and the command's own; nothing for any other argument, a repeated option or a
// date that is not YYYY-MM-DD. Every zrvtool command reads its options here, so `--json
// --json` and a second --until are the same usage error everywhere.
std::optional<EvaluationOptions> parseEvaluationOptions(const std::vector<std::string>& args,
                                                        std::size_t first,
                                                        OfferedOptions offered = {},
                                                        const OwnOptions& own = {});

// The period the main window's evaluation buttons set: from 1 January 100 until the given date
// or today. The currency unit is the one the program detects at start-up.
void setEvaluationPeriod(PortfolioState& state, const EvaluationOptions& options,
                         const Clock& clock);

// Pads UTF-8 text with blanks to width display columns (not bytes, not characters: a unit
// such as "€" or "ریال", a date with direction marks, a wide character); longer text stays
// whole.
inline std::string alignRight(std::string_view text, std::size_t width) {
  return padToColumns(text, width, Alignment::Right);
}
inline std::string alignLeft(std::string_view text, std::size_t width) {
  return padToColumns(text, width, Alignment::Left);
}
std::string withoutTrailingBlanks(std::string text);

} // namespace zarvo::cli
