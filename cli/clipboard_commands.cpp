// zrvtool copy and paste: the card window's "&Copy key data" and "&Paste to a new card", with
// standard output and standard input in place of the clipboard.
#include <iterator>
#include <ostream>
#include <string>

#include "card/card_totals.h"
#include "card/clipboard_text.h"
#include "cli/card_output.h"
#include "cli/command_registry.h"
#include "cli/invocation.h"
#include "cli/zrvtool.h"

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

int pasteCommand(Invocation& call) {
  if (call.args.size() != 1) {
    return commandUsage(call, "paste FILE");
  }
  PortfolioState state;
  // Write access is asked for at the start because the new card is saved to this same file below.
  if (!openPortfolio(call, state, call.args[0], Access::ReadWrite)) {
    return kFailure;
  }
  // Stream buffer iterators read to the end of input without skipping blanks or line ends, which
  // are part of the text.
  const std::string text{std::istreambuf_iterator<char>(call.in), std::istreambuf_iterator<char>()};
  if (text.empty()) {
    call.err << kNoClipboardTextMessage << "\n";
    return kFailure;
  }
  // There is no question to ask here: running the command is the OK.
  const PasteOutcome outcome = Sub_clipbpaste(state, text, call.settings);
  // Notices go to standard error whatever the outcome, which keeps standard output for the card
  // number.
  for (const PasteNotice& notice : outcome.notices) {
    call.err << notice.text << "\n";
  }
  // A failed paste leaves before the save. A partly pasted card is saved like a complete one and
  // also ends with success.
  switch (outcome.end) {
  case PasteEnd::Failed:
    return kFailure;
  case PasteEnd::Complete:
  case PasteEnd::PartlyPasted:
    break;
  }
  const FileStatus saved = Sub_speichern(state, call.fs);
  if (!saved.ok()) {
    return reportFailure(call, saved.error());
  }
  // The number is printed after the save has succeeded, so a script that reads one can rely on the
  // card being in the file.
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
                              110, pasteCommand});

} // namespace
} // namespace zarvo::cli
