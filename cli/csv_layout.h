// The columns of the CSV that export writes and import reads, and how a title is kept from
// being taken for a formula.
//
// A spreadsheet runs a cell that starts with "=", "+", "-" or "@" (and, in some, a TAB or a
// CR) as a formula: a title such as "=HYPERLINK(...)" would be a command on the user's
// machine the moment the export is opened. Such a title is written with an apostrophe in
// front, and so is a title that itself starts with an apostrophe; the import takes one
// leading apostrophe off again. Every title therefore comes back exactly, and no title starts
// with a formula character in the file. Exports made before the yieldPa column knew no such
// escape: their titles are read as they stand.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace zarvo::cli {

inline constexpr std::array<std::string_view, 8> kCsvHeader = {
    "card", "title", "kind", "number", "date", "average", "lineTotal", "yieldPa"};
// The columns of an export made before the stored yield had one.
inline constexpr std::size_t kCsvColumnsWithoutYield = 7;

inline constexpr char kTitleEscape = '\'';

// Whether the title gets kTitleEscape in front (it starts with a formula character or with the
// escape itself); the same for its UTF-8 text and its stored bytes, which agree in ASCII.
bool titleNeedsEscape(std::string_view title);
// The title as it goes into the CSV (UTF-8 in, UTF-8 out).
std::string csvTitleText(std::string_view title);
// The title a CSV field stands for: csvTitleText undone.
std::string titleFromCsv(std::string_view field);

} // namespace zarvo::cli
