// Which loads of a card keep a card whose only line is the carry-over line.
//
// Reading a card drops the carry-over line when no dated line inside the window follows it;
// for a card that has nothing but the carry-over this drops it for every window, and saving the
// card afterwards would lose it. The loads that open a card to show or edit it keep it
// (loadCardAsShown, card/card_view.h); the evaluations, which ask what a position was worth at
// a date, keep the rule as it is (loadCardAsEvaluated). Both the read of a card from the file
// and the decode of its stored slots take the rule, so it is a concept of its own that neither
// header owns.
#pragma once

namespace zarvo {

enum class CarryOverRule { AsStored, KeepSoleCarryOver };

} // namespace zarvo
