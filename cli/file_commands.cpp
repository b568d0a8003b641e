// zrvtool new, check and delete: creating, validating and removing, through the same file
// operations as the program's File menu and "Delete Card".
#include <cstdio>
#include <ostream>

#include "cli/command_registry.h"
#include "cli/invocation.h"
#include "cli/zrvtool.h"
#include "core/error_report.h"
#include "core/portfolio_check.h"
#include "core/visible_text.h"

namespace zarvo::cli {

int commandUsage(Invocation& call, const std::string& synopsis) {
  call.err << "zrvtool: usage: zrvtool " << synopsis << "\n";
  return kUsageError;
}

std::optional<int> parseCardNumber(std::string_view text) {
  if (text.empty() || text.size() > 9) {
    return std::nullopt;
  }
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') {
      return std::nullopt;
    }
    value = value * 10 + (c - '0');
  }
  if (value < 1) {
    return std::nullopt;
  }
  return value;
}

std::optional<Date> parseIsoDate(const std::string& text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') {
    return std::nullopt;
  }
  int parts[3] = {0, 0, 0};
  const std::size_t starts[3] = {0, 5, 8};
  const std::size_t lengths[3] = {4, 2, 2};
  for (int p = 0; p < 3; ++p) {
    for (std::size_t k = 0; k < lengths[p]; ++k) {
      const char c = text[starts[p] + k];
      if (c < '0' || c > '9') {
        return std::nullopt;
      }
      parts[p] = parts[p] * 10 + (c - '0');
    }
  }
  return Date::fromYmd(parts[0], parts[1], parts[2]);
}

std::string isoDate(Date date) {
  // Written digit by digit: an export writes a date for every line of the file, and a
  // formatted print cost more than the rest of the line. Years lie within 100 to 9999.
  std::string text = "0000-00-00";
  const auto put = [&text](std::size_t end, int value, std::size_t width) {
    for (std::size_t i = 0; i < width; ++i) {
      text[end - i] = static_cast<char>('0' + value % 10);
      value /= 10;
    }
  };
  put(3, date.year(), 4);
  put(6, date.month(), 2);
  put(9, date.day(), 2);
  return text;
}

std::optional<std::string> isoDate(const std::optional<Date>& date) {
  if (!date) {
    return std::nullopt;
  }
  return isoDate(*date);
}

namespace {

// Whether a card of this number can be in the file at all: its head record must lie within
// the count of record 1, which the largest card number (7 times it a 32-bit number) bounds.
bool withinHighestCard(const PortfolioState& state, int card) {
  return card >= 1 && card <= kMaxCardNumber && headRecordOfCard(card) <= state.lesatz;
}

} // namespace

bool openCard(Invocation& call, PortfolioState& state, const std::string& path, int card) {
  if (!openPortfolio(call, state, path, Access::ReadOnly)) {
    return false;
  }
  bool exists = withinHighestCard(state, card);
  const std::int32_t satz = exists ? headRecordOfCard(card) : 0;
  if (exists) {
    const Result<CardPeek> peek = Sub_peekcard(state, satz);
    if (!peek.ok()) {
      reportFailure(call, peek.error());
      return false;
    }
    exists = !peek.value().slotEmpty;
  }
  if (!exists) {
    call.err << "card " << card << " not found !\n";
    return false;
  }
  state.card.satz = satz;
  return true;
}

int reportFailure(Invocation& call, const FileReport& report) {
  // A refusal is the path, the message box's line break and the program's text; the path is
  // shown with its control characters visible, and the break becomes a line feed.
  if (report.kind == FileReportKind::Refusal) {
    const std::string_view refusal = refusalText(report.refusal);
    const std::string_view path =
        std::string_view(report.message).substr(0, report.message.size() - refusal.size() - 1);
    call.err << visibleText(path) << "\n" << refusal << "\n";
    return kFailure;
  }
  call.err << visibleText(report.text()) << "\n";
  return kFailure;
}

int reportFailure(Invocation& call, const Error& error) {
  call.err << "zrvtool: " << visibleText(error.text) << " (error " << error.number << ")\n";
  return kFailure;
}

bool openPortfolio(Invocation& call, PortfolioState& state, const std::string& path,
                   Access access) {
  state.CurrentFile = path;
  const FileStatus opened = Sub_valdatei(state, call.fs, CreateFlag::Open, access);
  if (!opened.ok()) {
    reportFailure(call, opened.error());
    return false;
  }
  return true;
}

namespace {

int newCommand(Invocation& call) {
  if (call.args.size() != 1) {
    return commandUsage(call, "new FILE");
  }
  PortfolioState state;
  state.CurrentFile = call.args[0];
  const FileStatus created = Sub_valdatei(state, call.fs, CreateFlag::Create);
  if (!created.ok()) {
    return reportFailure(call, created.error());
  }
  closePortfolio(state);
  return kSuccess;
}

int checkCommand(Invocation& call) {
  if (call.args.size() != 1) {
    return commandUsage(call, "check FILE");
  }
  // Each problem is printed as it is found: a file of millions of damaged cards is checked in
  // the memory of one.
  const Result<CheckTally> checked = checkPortfolioFile(
      call.fs, call.args[0], [&](const std::string& problem) { call.out << problem << "\n"; });
  if (!checked.ok()) {
    call.out.flush();
    call.err << visibleText(call.args[0]) << ": " << visibleText(checked.error().text) << "\n";
    return kFailure;
  }
  const CheckTally& report = checked.value();
  if (report.problemCount > 0) {
    return kFailure;
  }
  call.out << "ok, " << report.cardCount << (report.cardCount == 1 ? " card" : " cards") << "\n";
  for (const std::string& note : report.notes) {
    call.out << note << "\n";
  }
  return kSuccess;
}

int deleteCommand(Invocation& call) {
  if (call.args.size() != 2) {
    return commandUsage(call, "delete FILE CARD");
  }
  const std::optional<int> card = parseCardNumber(call.args[1]);
  if (!card) {
    return commandUsage(call, "delete FILE CARD (CARD is a card number, 1 or more)");
  }
  PortfolioState state;
  if (!openPortfolio(call, state, call.args[0], Access::ReadWrite)) {
    return kFailure;
  }
  // The program removes only a card it has loaded, so a deleted position or one beyond the
  // highest card is never asked for there; here they are refused as cards not found.
  bool exists = withinHighestCard(state, *card);
  if (exists) {
    const Result<CardPeek> peek = Sub_peekcard(state, headRecordOfCard(*card));
    if (!peek.ok()) {
      return reportFailure(call, peek.error());
    }
    exists = !peek.value().slotEmpty;
  }
  if (!exists) {
    call.err << "card " << *card << " not found !\n";
    return kFailure;
  }
  state.card.satz = headRecordOfCard(*card);
  const RemovalOutcome outcome = Sub_markdeleted(state);
  if (outcome.report) {
    // A removal whose trim or cut failed is a removal all the same: the card is gone, and a
    // script that tried again would remove the next one.
    if (outcome.removed) {
      call.err << "zrvtool: warning: card " << *card << " is removed, but the file could not "
               << "be shrunk:\n";
    }
    reportFailure(call, *outcome.report);
  }
  return outcome.removed ? kSuccess : kFailure;
}

const RegisterCommand kNew({"new", "FILE", "create an empty portfolio file", 10, newCommand,
                            nullptr, true});
const RegisterCommand kCheck({"check", "FILE", "validate a portfolio file; changes nothing", 20,
                              checkCommand});
const RegisterCommand kDelete({"delete", "FILE CARD",
                               "remove a card, trimming and shrinking the file", 120, deleteCommand,
                               nullptr, true});

} // namespace
} // namespace zarvo::cli
