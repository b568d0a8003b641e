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

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace zarvo {

// The list's order of two lines (see above): true when a comes before b.
bool summaryLineBefore(std::string_view a, std::string_view b);
// The list's order of the entries: the place in entries of the first line, of the second,
// and so on; entries whose lines are equal keep their order. For a reader that goes through
// the list once, which then need not be copied into that order.
// counts, where given, must be those of these entries (Summary::groupCounts, before any entry
// is changed); they spare a pass over the entries.
std::vector<std::uint32_t> summaryOrder(const std::vector<SummaryEntry>& entries,
                                        const SummaryGroupCounts* counts = nullptr);
// Sorts the entries into the list's order in one pass (summaryOrder).
void sortSummaryEntries(std::vector<SummaryEntry>& entries,
                        const SummaryGroupCounts* counts = nullptr);
// How many entries ahead a reader in summaryOrder asks the memory for: each entry it reads is
// one the memory cannot have ready, but the reads do not wait for each other.
inline constexpr std::size_t kSummaryReadAhead = 16;

} // namespace zarvo
