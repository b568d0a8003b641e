// What several zrvtool commands print of a card in the same way: its JSON fields and the
// rows of the card window's totals area below the separating line.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>

#include "card/card_view.h"
#include "cli/invocation.h"
#include "cli/json.h"
#include "core/card.h"
#include "core/regional_settings.h"
#include "core/value_format.h"

namespace zarvo::cli {

// Loads the card at state.card.satz as the card window shows it (loadCardAsShown). A failure
// is printed as the program's message and gives false; a consistency error is printed on
// standard error and the card is used as loaded, as the window does after its beep.
bool loadShownCard(Invocation& call, PortfolioState& state);

// A line's date as ISO text; nothing for the carry-over line and for a date that is none.
std::optional<std::string> lineDate(const CardLine& line, const RegionalSettings& settings);
// The same with the dates of a walk: an export writes a date for every line of the file.
std::optional<std::string> lineDate(const CardLine& line, const DateMaker& dates);

// The card's fields from "card" to "lastPurchaseDate", as members of an object already begun.
void writeCardFields(JsonWriter& json, const Card& card, const RegionalSettings& settings);
void writeCardFields(JsonWriter& json, const Card& card, const DateMaker& dates);

// The member "totals": every lblS cell of the totals area in order, empty ones included, as
// show and yield write it.
void writeTotalsCells(JsonWriter& json, const CardView& view);

// The lblS cells first to last on one text line, the empty ones left out; nothing when all
// are empty.
void printCellRow(std::ostream& out, const CardView& view, int first, int last);

} // namespace zarvo::cli
