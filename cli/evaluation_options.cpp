#include "cli/evaluation_options.h"

#include "cli/invocation.h"

namespace zarvo::cli {
std::optional<EvaluationOptions> parseEvaluationOptions(const std::vector<std::string>& args,
                                                        std::size_t first) {
  EvaluationOptions options;
  bool untilSeen = false;
  bool jsonSeen = false;
  for (std::size_t i = first; i < args.size(); ++i) {
    if (args[i] == "--json" && !jsonSeen) {
      options.json = jsonSeen = true;
    } else if (args[i] == "--until" && !untilSeen && i + 1 < args.size()) {
      untilSeen = true;
      options.until = parseIsoDate(args[++i]);
      if (!options.until) {
        return std::nullopt;
      }
    } else {
      return std::nullopt;
    }
  }
  return options;
}

void setEvaluationPeriod(PortfolioState& state, const EvaluationOptions& options,
                         const Clock& clock) {
  state.EvalFrom = kFirstDate;
  state.EvalUntil = options.until ? *options.until : clock.today();
}

std::string withoutTrailingBlanks(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

} // namespace zarvo::cli
