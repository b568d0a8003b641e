/*
 * Loads a card for display and turns it into output, as JSON members or as text rows. The loading
 * comes first and fills the state; the writers then read the card or the view made from it and
 * change neither. They append to a JsonWriter whose object the caller has begun and must end. The
 * overloads taking RegionalSettings make a DateMaker and pass it on to those that do the work.
 */
#include "cli/card_output.h"

#include <ostream>

#include "cli/invocation.h"
#include "core/number_reading.h"
#include "core/value_format.h"
#include "core/windows1252.h"

namespace zarvo::cli {

bool loadShownCard(Invocation& call, PortfolioState& state) {
  const Result<TotalsFindings> loaded = loadCardAsShown(state, call.settings);
  if (!loaded.ok()) {
    reportFailure(call, loaded.error());
    return false;
  }
  // Does not change the result: a caller that gets true cannot tell that a message was printed.
  if (loaded.value().consistencyError) {
    call.err << *loaded.value().consistencyError << "\n";
  }
  return true;
}

std::optional<std::string> lineDate(const CardLine& line, const RegionalSettings& settings) {
  return lineDate(line, DateMaker(settings));
}

std::optional<std::string> lineDate(const CardLine& line, const DateMaker& dates) {
  // Tested before the date is made, so day, month and year of a carry-over line are never read.
  if (line.kind == LineKind::CarryOver) {
    return std::nullopt;
  }
  return isoDate(dates.make(line.day, line.month, line.year));
}

void writeCardFields(JsonWriter& json, const Card& card, const RegionalSettings& settings) {
  // One DateMaker serves all lines of the card.
  writeCardFields(json, card, DateMaker(settings));
}

void writeCardFields(JsonWriter& json, const Card& card, const DateMaker& dates) {
  json.key("card").integer(card.cardNumber());
  // The title is held in Windows-1252, while JSON text is UTF-8.
  json.key("title").string(windows1252ToUtf8(card.title));
  json.key("zend").integer(card.zend);
  json.key("lines").beginArray();
  for (int i = 1; i <= card.zend; ++i) {
    const CardLine& line = card.line(i);
    json.beginObject();
    json.key("kind").string(kindWord(line.kind));
    json.key("number").integer(line.number);
    json.key("date").optionalString(lineDate(line, dates));
    json.key("lineTotal").single(toSingle(line.lineTotal));
    json.key("average").real(line.average);
    json.endObject();
  }
  json.endArray();
  json.key("sumCarry").single(card.sumCarry);
  json.key("sumPurchases").single(card.sumPurchases);
  json.key("sumSales").single(card.sumSales);
  json.key("sumDividends").single(card.sumDividends);
  json.key("cardTotal").single(card.cardTotal);
  json.key("sumanz").integer(card.sumanz);
  json.key("effAvgPrice").single(card.effAvgPrice);
  json.key("yieldPa").single(card.yieldPa);
  json.key("lastPurchaseDate").optionalString(isoDate(card.lastPurchaseDate));
}

void writeTotalsCells(JsonWriter& json, const CardView& view) {
  json.key("totals").beginArray();
  // Cells count from 1, so lblS(5) stands at index 4 of the array.
  for (int i = 1; i <= kTotalsCells; ++i) {
    json.string(view.lblS(i));
  }
  json.endArray();
}

void printCellRow(std::ostream& out, const CardView& view, int first, int last) {
  std::string line;
  for (int k = first; k <= last; ++k) {
    if (!view.lblS(k).empty()) {
      // The two blanks go in only after earlier text, so "A", "" and "B" give "A  B".
      line += (line.empty() ? "" : "  ") + view.lblS(k);
    }
  }
  if (!line.empty()) {
    out << line << "\n";
  }
}

} // namespace zarvo::cli
