/*
 * Reads the options shared by the evaluation commands and lays out their text columns. The result
 * of parseEvaluationOptions goes into setEvaluationPeriod, which writes both ends of the period
 * into the state. The two alignment functions measure through characterCount, so a letter stored
 * in two bytes takes up one column.
 */
#include "cli/evaluation_options.h"

#include "cli/invocation.h"

namespace zarvo::cli {
namespace {

std::size_t characterCount(const std::string& utf8) {
  std::size_t count = 0;
  for (const char c : utf8) {
    // Continuation bytes (10xxxxxx) belong to the character before them.
    if ((static_cast<unsigned char>(c) & 0xC0u) != 0x80u) {
      ++count;
    }
  }
  return count;
}

} // namespace

std::optional<EvaluationOptions> parseEvaluationOptions(const std::vector<std::string>& args,
                                                        std::size_t first) {
  EvaluationOptions options;
  bool untilSeen = false;
  bool jsonSeen = false;
  for (std::size_t i = first; i < args.size(); ++i) {
    // A second --json fails this test and ends in the last branch, which refuses it like an
    // unknown argument.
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

std::string alignRight(const std::string& text, std::size_t width) {
  const std::size_t length = characterCount(text);
  return length >= width ? text : std::string(width - length, ' ') + text;
}

std::string alignLeft(const std::string& text, std::size_t width) {
  const std::size_t length = characterCount(text);
  return length >= width ? text : text + std::string(width - length, ' ');
}

std::string withoutTrailingBlanks(std::string text) {
  // With nothing but blanks the search gives npos, and npos + 1 wraps to 0, so the whole text
  // goes.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

} // namespace zarvo::cli
