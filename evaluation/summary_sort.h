// The order of the portfolio summary's lines.
//
// The order: titles are compared without regard to letter case or accents, so "Ägypten",
// "agypten" and "AGYPTEN" stand together under A and "Électricité" under E, as a reader of an
// alphabetical card index looks for them; a byte-value order would put every lower-case and
// accented title behind "Z". Letters of Windows-1252 fold to their base letter (ß to "ss", æ
// to "ae", œ to "oe", þ to "th"); digits, blanks and punctuation keep their code order. Titles
// that are equal under that comparison are ordered by the rest of the line (share count,
// price, card number), and lines equal in all of that by their bytes, so that the order does
// not depend on where the cards lie in the file.
//
// Sorting a list compares packed byte runs of the folded title and the rest of the line with
// memcmp, so that a file of 100,000 cards sorts in a fraction of the time its head records
// take to read; summaryLineBefore is the comparison it must agree with.
#pragma once

#include "evaluation/summary.h"

#include <string_view>
#include <vector>

namespace zarvo {

// The list's order of two lines (see above): true when a comes before b.
bool summaryLineBefore(std::string_view a, std::string_view b);
// Sorts the entries into the list's order in one pass; entries whose lines are equal keep
// their order.
void sortSummaryEntries(std::vector<SummaryEntry>& entries);

} // namespace zarvo
