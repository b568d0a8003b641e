// zrvtool yield: "Calculate &Yield" of one card, the questions of a sale on paper answered
// from the command line.
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "card/card_totals.h"
#include "card/card_view.h"
#include "card/yield.h"
#include "cli/card_output.h"
#include "cli/command_registry.h"
#include "cli/evaluation_options.h"
#include "cli/invocation.h"
#include "cli/json.h"
#include "cli/zrvtool.h"
#include "core/clock.h"
#include "core/value_format.h"

namespace zarvo::cli {
namespace {

// Runs the card window's yield calculation without a window. The words of the command line are
// parsed first, then the card is loaded into a PortfolioState, and a YieldRun either finishes at
// once or asks for a sale date and a price, which --sale supplies. The run works on the card
// inside that state, so the view built afterwards and the JSON both read their results from there.
// Refusals go to the error stream with kFailure, malformed words to the usage text.
constexpr const char* kSynopsis = "yield FILE CARD [--sale DATE PRICE] [--json]";

struct SaleOnPaper {
  Date date;
  // Kept as typed, because the run reads the price itself, just as it reads an answer to its
  // question.
  std::string price;
};

// The options after FILE and CARD: --sale DATE PRICE and --json.
struct YieldOptions {
  std::optional<SaleOnPaper> sale;
  bool json = false;
};

// Gives nullopt for malformed options, which the caller turns into the usage text.
std::optional<YieldOptions> parseYieldOptions(const std::vector<std::string>& args) {
  YieldOptions options;
  const auto sale = [&options](const std::vector<std::string>& all, std::size_t& i) {
    // Both values must follow: in "FILE CARD --sale DATE" the size is 4 and i is 2, so i + 2 >= 4
    // refuses it. A second --sale is refused too.
    if (all[i] != "--sale" || i + 2 >= all.size() || options.sale) {
      return false;
    }
    const std::optional<Date> date = parseIsoDate(all[i + 1]);
    if (!date) {
      return false;
    }
    options.sale = SaleOnPaper{*date, all[i + 2]};
    // Leaves i on the price, the last word used here.
    i += 2;
    return true;
  };
  const std::optional<EvaluationOptions> read =
      parseEvaluationOptions(args, 2, OfferedOptions{.until = false}, sale);
  if (!read) {
    return std::nullopt;
  }
  options.json = read->json;
  return options;
}

// Answers the two questions as the user would type them; a refusal says why the card window
// would have asked again.
bool answerSaleQuestions(Invocation& call, YieldRun& run, const SaleOnPaper& sale) {
  // The run reads dates in the regional order, so the ISO date is parsed first and written out
  // again in the short format of the same settings.
  run.answer(formatShortDate(sale.date, call.settings));
  // Still being asked for the date means that the answer was refused; otherwise the run has moved
  // on and the next answer is the price.
  if (run.stage() == YieldStage::Asking && run.prompt().question == YieldQuestion::SaleDate) {
    switch (run.lastRejection()) {
    case YieldRejection::NotAfterLastLine:
      call.err << "sale date " << isoDate(sale.date)
               << " is not later than the last line in the 360-day count\n";
      break;
    case YieldRejection::NotADate:
    case YieldRejection::PriceRoundsToNothing:
    case YieldRejection::None:
      call.err << "sale date " << isoDate(sale.date)
               << " cannot be read in this locale's date order\n";
      break;
    }
    return false;
  }
  run.answer(sale.price);
  if (run.stage() != YieldStage::Finished) {
    call.err << "price '" << sale.price << "' rounds to 0\n";
    return false;
  }
  return true;
}

// Both branches write the same keys, with null where there is no sale, so a reader of the JSON can
// rely on their presence.
void printYieldJson(std::ostream& out, const Card& card, const YieldFigures& figures,
                    const std::optional<SaleOnPaper>& sale, const CardView& view) {
  JsonWriter json;
  json.beginObject();
  json.key("yieldPa").single(card.yieldPa);
  json.key("balance").single(figures.balance);
  if (sale) {
    json.key("priceRatio").real(priceRatio(card));
    json.key("saleDate").string(isoDate(sale->date));
    json.key("salePrice").single(card.salePrice);
  } else {
    json.key("priceRatio").null();
    json.key("saleDate").null();
    json.key("salePrice").null();
  }
  writeTotalsCells(json, view);
  json.endObject();
  out << json.text() << "\n";
}

int yieldCommand(Invocation& call) {
  // Must come before call.args[1] is read below.
  if (call.args.size() < 2) {
    return commandUsage(call, kSynopsis);
  }
  const std::optional<int> cardNumber = parseCardNumber(call.args[1]);
  const std::optional<YieldOptions> options = parseYieldOptions(call.args);
  if (!cardNumber || !options) {
    return commandUsage(call, kSynopsis);
  }
  PortfolioState state;
  if (!openCard(call, state, call.args[0], *cardNumber)) {
    return kFailure;
  }
  if (!loadShownCard(call, state)) {
    return kFailure;
  }
  Card& card = state.card;
  // Applies the window's own condition for offering the command, before a run is started.
  if (!Sub_showcard(state, call.settings, ClipboardContent::NoText).commands.yieldEnabled) {
    call.err << "card " << *cardNumber
             << ": \"Calculate Yield\" is not offered for a card without dated lines\n";
    return kFailure;
  }

  const SystemClock clock;
  YieldRun run = Sub_yield(card, call.settings, clock);
  switch (run.stage()) {
  case YieldStage::Refused:
    call.err << run.refusal() << "\n";
    return kFailure;
  case YieldStage::Finished:
    // A run that finishes without asking has no use for a date and price, so they are refused
    // rather than silently ignored.
    if (options->sale) {
      call.err << "card " << *cardNumber << " holds no shares: --sale does not apply\n";
      return kFailure;
    }
    break;
  case YieldStage::Asking:
    if (!options->sale) {
      call.err << "card " << *cardNumber << " holds shares: its yield needs --sale DATE PRICE\n";
      return kFailure;
    }
    if (!answerSaleQuestions(call, run, *options->sale)) {
      return kFailure;
    }
    break;
  case YieldStage::Cancelled:
    return kFailure;
  }

  // Built anew after the run, since the view used for the check above predates the results.
  const CardView view = Sub_showcard(state, call.settings, ClipboardContent::NoText);
  if (options->json) {
    printYieldJson(call.out, card, run.figures(), options->sale, view);
  } else {
    printCellRow(call.out, view, 10, 16);
    printCellRow(call.out, view, 17, 21);
  }
  return kSuccess;
}

// The argument text repeats kSynopsis without the command name; a changed option has to be changed
// in both.
const RegisterCommand kYield({"yield", "FILE CARD [--sale DATE PRICE] [--json]",
                              "the yield of a complete card, or of a sale on paper", 50,
                              yieldCommand});

} // namespace
} // namespace zarvo::cli
