/*
 * Turns a command's trailing arguments into EvaluationOptions, and those into the period in the
 * PortfolioState. Today's date is filled in only by setEvaluationPeriod, so until stays empty when
 * the option was not given.
 */
#include "cli/evaluation_options.h"

#include "cli/invocation.h"

namespace zarvo::cli {
std::optional<EvaluationOptions> parseEvaluationOptions(const std::vector<std::string>& args,
                                                        std::size_t first, OfferedOptions offered,
                                                        const OwnOptions& own) {
  EvaluationOptions options;
  bool untilSeen = false;
  bool jsonSeen = false;
  // An option with a value leaves i on that value, here or in own, so the loop's increment reaches
  // the next option.
  for (std::size_t i = first; i < args.size(); ++i) {
    if (offered.json && args[i] == "--json") {
      if (jsonSeen) {
        return std::nullopt;
      }
      options.json = jsonSeen = true;
    } else if (offered.until && args[i] == "--until") {
      if (untilSeen || i + 1 >= args.size()) {
        return std::nullopt;
      }
      untilSeen = true;
      options.until = parseIsoDate(args[++i]);
      if (!options.until) {
        return std::nullopt;
      }
    } else if (!own || !own(args, i)) {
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
  // For blank or empty text npos + 1 wraps to 0, and everything is erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

} // namespace zarvo::cli
