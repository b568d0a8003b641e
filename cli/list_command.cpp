// zrvtool list: the portfolio summary, the lines exactly as the summary window lists them.
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <vector>

#include "cli/command_registry.h"
#include "cli/evaluation_options.h"
#include "cli/invocation.h"
#include "cli/json.h"
#include "cli/output_piece.h"
#include "cli/zrvtool.h"
#include "core/visible_text.h"
#include "core/windows1252.h"
#include "evaluation/summary.h"
#include "evaluation/summary_sort.h"
#include "evaluation/summary_threads.h"

namespace zarvo::cli {
namespace {

// The most bytes a line of the list takes in the text output, its line end included.
constexpr std::size_t kLineRoom = kSummaryLineWidth * kMostVisibleBytesPerByte + 1;

// The text of the lines at the places from begin to end of the list's order, at at; gives the
// end. The entries are read in no order of memory, so each is asked for a few lines ahead.
char* writeListLines(char* at, const std::vector<SummaryEntry>& entries,
                     const std::vector<std::uint32_t>& order, std::size_t begin, std::size_t end) {
  for (std::size_t place = begin; place < end; ++place) {
    if (place + kSummaryReadAhead < order.size()) {
      __builtin_prefetch(&entries[order[place + kSummaryReadAhead]]);
    }
    at = writeVisibleTitle(at, entries[order[place]].line());
    *at++ = '\n';
  }
  return at;
}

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
  // The list is gone through once, in the order of the window's list, straight from the
  // entries in file order: a copy of it in that order would be memory of its size again.
  const Result<Summary> built = buildSummaryInFileOrder(state, call.settings);
  if (!built.ok()) {
    return reportFailure(call, built.error());
  }
  const Summary& summary = built.value();
  const std::vector<SummaryEntry>& entries = summary.entries;
  const std::vector<std::uint32_t> order = summaryOrder(entries, &summary.groupCounts);
  const auto inOrder = [&entries, &order](std::size_t place) -> const SummaryEntry& {
    if (place + kSummaryReadAhead < order.size()) {
      __builtin_prefetch(&entries[order[place + kSummaryReadAhead]]);
    }
    return entries[order[place]];
  };
  if (!json) {
    // Reading the entries in the list's order is most of the writing's time, each read one
    // the memory cannot have ready: a large list's lines are made by several threads at once.
    constexpr std::size_t kLinesPerBlock = 4096;
    if (const unsigned threads = summaryThreadsFor(order.size());
        threads > 1 && makeSummaryTextInOrder(
                           order.size(), kLinesPerBlock, kLineRoom, threads,
                           [&entries, &order](char* at, std::size_t begin, std::size_t end) {
                             return writeListLines(at, entries, order, begin, end);
                           },
                           [&call](const char* bytes, std::size_t size) {
                             call.out.write(bytes, static_cast<std::streamsize>(size));
                           })) {
      return kSuccess;
    }
    // A line for every card of the file: written into the piece, not as a string each.
    OutputPiece piece(call.out);
    for (std::size_t place = 0; place < order.size(); ++place) {
      piece.done(writeListLines(piece.room(kLineRoom), entries, order, place, place + 1));
    }
    piece.flush();
    return kSuccess;
  }
  JsonWriter out;
  out.beginObject();
  out.key("highestCard").integer(summary.highestCardNumber());
  out.key("count").integer(static_cast<std::int64_t>(summary.totalCards()));
  out.key("cards").beginArray();
  for (std::size_t place = 0; place < order.size(); ++place) {
    const SummaryEntry& entry = inOrder(place);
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
