// Arbitrary clipboard text pasted to a new card, under the regional settings the first byte
// picks; the rest is the text.
//
// The paste must end in one of its three ways, never with a card the program could not
// store: at most 18 lines, every figure finite and every share count in its field. Beyond
// that, a pasted card must survive the two ways it leaves the card window unchanged:
// - "&Copy key data" and pasting the copy again gives the same card (the copy writes the
//   shortest text of each amount that reads back to the same single, and the short date form
//   the parser reads back);
// - saving it and loading it again gives the same card, as the card window shows it.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "card/card_totals.h"
#include "card/card_view.h"
#include "card/clipboard_text.h"
#include "core/file_format.h"
#include "core/number_reading.h"
#include "core/portfolio_file.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/memory_file_system.h"

namespace zarvo::fuzzing {
namespace {

constexpr const char* kPath = "/folio/PASTE.ZRV";

bool sameLine(const CardLine& a, const CardLine& b) {
  return a.kind == b.kind && a.number == b.number && a.day == b.day && a.month == b.month &&
         a.year == b.year && toSingle(a.lineTotal) == toSingle(b.lineTotal);
}

bool sameLines(const Card& a, const Card& b) {
  if (a.zend != b.zend) {
    return false;
  }
  for (int i = 1; i <= a.zend; ++i) {
    if (!sameLine(a.line(i), b.line(i))) {
      return false;
    }
  }
  return true;
}

std::string padded(std::string title) {
  title.resize(kTitleLength, ' ');
  return title;
}

void checkStorable(const Card& card) {
  FUZZ_CHECK(card.zend >= 0 && card.zend <= kMaxLines, "a pasted card has more than 18 lines");
  FUZZ_CHECK(card.title.size() <= kTitleLength, "a pasted title is longer than 26 bytes");
  for (float sum : {card.sumCarry, card.sumPurchases, card.sumSales, card.sumDividends,
                    card.cardTotal, card.effAvgPrice}) {
    FUZZ_CHECK(std::isfinite(sum), "a pasted card has a total that is no finite number");
  }
  for (int i = 1; i <= card.zend; ++i) {
    FUZZ_CHECK(std::isfinite(toSingle(card.line(i).lineTotal)),
               "a pasted line has an amount the file cannot store");
  }
}

void checkCopyPastesBack(const Card& card, const RegionalSettings& settings) {
  const std::string copy = Sub_clipbcopy(card, settings);
  Card again;
  const PasteOutcome outcome = Sub_clipbpaste(again, copy, settings);
  FUZZ_CHECK(outcome.end == PasteEnd::Complete, "the copy of a pasted card does not paste back");
  FUZZ_CHECK(again.title == card.title, "the copy of a pasted card changes its title");
  FUZZ_CHECK(sameLines(again, card), "the copy of a pasted card changes its lines");
}

void checkSavesAndLoadsBack(const Card& card, const RegionalSettings& settings) {
  MemoryFileSystem fs;
  PortfolioState state;
  state.CurrentFile = kPath;
  FUZZ_CHECK(Sub_valdatei(state, fs, CreateFlag::Create).ok(), "a new file cannot be made");
  state.card = card;
  const FileStatus saved = Sub_speichern(state);
  const bool marksDeleted =
      !card.title.empty() && static_cast<std::uint8_t>(card.title[0]) == kDeletedMark;
  FUZZ_CHECK(saved.ok() != marksDeleted, "the save refused the wrong card");
  if (!saved.ok()) {
    return;
  }
  Card& loaded = state.card;
  loaded = Card{};
  loaded.satz = headRecordOfCard(1);
  FUZZ_CHECK(loadCardAsShown(state, settings).ok(), "a saved card cannot be loaded");
  FUZZ_CHECK(loaded.title == padded(card.title), "a saved card loads with another title");
  FUZZ_CHECK(sameLines(loaded, card), "a saved card loads with other lines");
  FUZZ_CHECK(loaded.sumanz == card.sumanz, "a saved card loads with another share count");
}

void run(const std::uint8_t* data, std::size_t size) {
  if (size == 0) {
    return;
  }
  const FixedRegionalSettings settings = fuzzSettings(data[0]);
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

  Card card;
  const PasteOutcome outcome = Sub_clipbpaste(card, text, settings);
  switch (outcome.end) {
  case PasteEnd::Failed:
    FUZZ_CHECK(card.zend == 0 && card.title.empty(), "a failed paste left something on the card");
    FUZZ_CHECK(!outcome.notices.empty(), "a failed paste says nothing");
    return;
  case PasteEnd::PartlyPasted:
    FUZZ_CHECK(!outcome.notices.empty(), "a partial paste says nothing");
    break;
  case PasteEnd::Complete:
    break;
  }
  checkStorable(card);
  (void)Sub_showcard(card, kPath, settings, ClipboardContent::Text);
  checkCopyPastesBack(card, settings);
  checkSavesAndLoadsBack(card, settings);
}

} // namespace
} // namespace zarvo::fuzzing

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zarvo::fuzzing::run(data, size);
  return 0;
}
