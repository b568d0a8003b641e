// zrvtool copy and paste: the card window's "&Copy key data" and "&Paste to a new card", with
// standard output and standard input in place of the clipboard.
#include <array>
#include <istream>
#include <optional>
#include <ostream>
#include <string>

#include "card/card_totals.h"
#include "card/clipboard_text.h"
#include "cli/card_output.h"
#include "cli/command_registry.h"
#include "cli/invocation.h"
#include "cli/zrvtool.h"
#include "core/error_report.h"

namespace zarvo::cli {
namespace {

// The text is built from the card in the state, so the card has to be opened and loaded as shown
// first. No line end is added: standard output gets just what Sub_clipbcopy returns.
int copyCommand(Invocation& call) {
  const char* synopsis = "copy FILE CARD";
  if (call.args.size() != 2) {
    return commandUsage(call, synopsis);
  }
  const std::optional<int> cardNumber = parseCardNumber(call.args[1]);
  if (!cardNumber) {
    return commandUsage(call, synopsis);
  }
  PortfolioState state;
  if (!openCard(call, state, call.args[0], *cardNumber)) {
    return kFailure;
  }
  if (!loadShownCard(call, state)) {
    return kFailure;
  }
  call.out << Sub_clipbcopy(state, call.settings);
  return kSuccess;
}

// A card's clipboard text is a title and 18 lines of a few dozen characters; input far beyond
// that is no card, and reading it without a bound would take the memory of the machine.
constexpr std::size_t kMaxPasteBytes = 64 * 1024;

// The whole of standard input, or nothing when it holds more than kMaxPasteBytes.
std::optional<std::string> readPasteInput(std::istream& in) {
  std::string text;
  std::array<char, 8192> chunk{};
  while (in) {
    in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    text.append(chunk.data(), static_cast<std::size_t>(in.gcount()));
    if (text.size() > kMaxPasteBytes) {
      return std::nullopt;
    }
  }
  return text;
}

int pasteCommand(Invocation& call) {
  if (call.args.size() != 1) {
    return commandUsage(call, "paste FILE");
  }
  const std::string& path = call.args[0];
  PortfolioState state;
  // The file is looked at first, for its refusals, but the writer's lock is taken only once
  // the input is read and checked: input that is slow to come (a pipe, a terminal) keeps no
  // window and no other command from the file.
  // A look that finds the file busy with other writers refuses nothing: the open for writing
  // below waits its turn and says what stands in its way.
  state.CurrentFile = path;
  const FileStatus looked = Sub_valdatei(state, call.fs, CreateFlag::Open, Access::ReadOnly);
  if (!looked.ok() && !(looked.error().kind == FileReportKind::ErrorReport &&
                        looked.error().error.number == kErrorFileBusy)) {
    return reportFailure(call, looked.error());
  }
  closePortfolio(state);
  const std::optional<std::string> text = readPasteInput(call.in);
  if (!text) {
    call.err << "zrvtool: the input is longer than a card's text can be (more than "
             << kMaxPasteBytes << " bytes); nothing saved\n";
    return kFailure;
  }
  if (text->empty()) {
    call.err << kNoClipboardTextMessage << "\n";
    return kFailure;
  }
  // There is no question to ask here: running the command is the OK.
  const PasteOutcome outcome = Sub_clipbpaste(state, *text, call.settings);
  for (const PasteNotice& notice : outcome.notices) {
    call.err << notice.text << "\n";
  }
  switch (outcome.end) {
  case PasteEnd::Failed:
    return kFailure;
  case PasteEnd::Complete:
  case PasteEnd::PartlyPasted:
    break;
  }
  if (!openPortfolio(call, state, path, Access::ReadWrite)) {
    return kFailure;
  }
  const FileStatus saved = Sub_speichern(state);
  if (!saved.ok()) {
    return reportFailure(call, saved.error());
  }
  call.out << state.card.cardNumber() << "\n";
  return kSuccess;
}

const RegisterCommand kCopy({"copy", "FILE CARD",
                             "write the card's clipboard text (\"&Copy key data\") to standard "
                             "output",
                             100, copyCommand});
const RegisterCommand kPaste({"paste", "FILE",
                              "read clipboard text from standard input and save it as a new "
                              "card; prints its number",
                              110, pasteCommand, nullptr, true});

} // namespace
} // namespace zarvo::cli
