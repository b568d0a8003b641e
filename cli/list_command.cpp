// zrvtool list: the portfolio summary, the lines exactly as the summary window lists them.
#include <ostream>

#include "cli/command_registry.h"
#include "cli/evaluation_options.h"
#include "cli/invocation.h"
#include "cli/json.h"
#include "cli/zrvtool.h"
#include "core/visible_text.h"
#include "core/windows1252.h"
#include "evaluation/summary.h"

namespace zarvo::cli {
namespace {

int listCommand(Invocation& call) {
  const std::optional<EvaluationOptions> options =
      call.args.empty() ? std::nullopt
                        : parseEvaluationOptions(call.args, 1, OfferedOptions{.until = false});
  if (!options) {
    return commandUsage(call, "list FILE [--json]");
  }
  const bool json = options->json;
  PortfolioState state;
  if (!openPortfolio(call, state, call.args[0], Access::ReadOnly)) {
    return kFailure;
  }
  const Result<Summary> built = Sub_buildsummary(state, call.settings);
  if (!built.ok()) {
    return reportFailure(call, built.error());
  }
  const Summary& summary = built.value();
  if (!json) {
    for (const SummaryEntry& entry : summary.entries) {
      call.out << visibleTitle(entry.line()) << "\n";
    }
    return kSuccess;
  }
  JsonWriter out;
  out.beginObject();
  out.key("highestCard").integer(summary.highestCardNumber());
  out.key("count").integer(static_cast<std::int64_t>(summary.totalCards()));
  out.key("cards").beginArray();
  for (const SummaryEntry& entry : summary.entries) {
    out.beginObject();
    out.key("card").integer(entry.cardNumber);
    out.key("title").string(windows1252ToUtf8(entry.title()));
    out.key("shares").integer(entry.shares);
    out.key("headAmount").single(entry.headAmount);
    out.key("line").string(windows1252ToUtf8(entry.line()));
    out.endObject();
  }
  out.endArray();
  out.endObject();
  call.out << out.text() << "\n";
  return kSuccess;
}

const RegisterCommand kList({"list", "FILE [--json]",
                             "the portfolio summary, in the summary window's order", 30,
                             listCommand});

} // namespace
} // namespace zarvo::cli
