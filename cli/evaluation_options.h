// What the evaluation commands share: the --until and --json options, the evaluation period
// they set, and the columns of their text output.
#pragma once

#include <cstddef>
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

// The options from args[first] on: --until DATE and --json, each at most once; nothing for
// any other argument or a date that is not YYYY-MM-DD.
std::optional<EvaluationOptions> parseEvaluationOptions(const std::vector<std::string>& args,
                                                        std::size_t first);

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
