// The text of one card in zrvtool's export, written straight into the output piece.
//
// An export writes every line of every card, some four times the bytes of the file, so its
// text is made without a string per field: the constant fragments of a card (keys,
// punctuation) go in one copy each, a date is written from its day, month and year digits,
// and the numbers are formatted into the piece (writeShortest). The text is the one the
// general JSON writer makes of the same card (writeCardFields); a test holds the two
// together.
#pragma once

#include <cstddef>
#include <string_view>

#include "core/card.h"
#include "core/date_maker.h"

namespace zarvo::cli {

// The most one card's text can take, titles of bytes that are all escaped included.
inline constexpr std::size_t kMostCardText = 8192;

// The card as one JSON object, {"card":...,"lastPurchaseDate":...}, at at; gives the end.
char* writeJsonCard(char* at, const Card& card, const DateMaker& dates);

// A line's date as YYYY-MM-DD at at, or nothing written (nullptr) for a line without one
// (the carry-over line, numbers that are no date).
char* writeLineDate(char* at, const CardLine& line, const DateMaker& dates);

// The CSV export's field separator and decimal sign: "," and "." in the plain CSV, ";" and
// "," in the regional one where the locale's decimal sign is a comma.
struct CsvStyle {
  char separator = ',';
  char decimal = '.';
  bool quoteTitles = false; // every title in quotes, so that a spreadsheet takes it as text
};

// The card's rows of the CSV export at at; gives the end. titleField is the card's title as
// its field stands in the file (escaped and quoted as needed), made once per card. At most
// kMostCardText bytes besides the title field's 18 copies.
char* writeCsvCard(char* at, const Card& card, std::string_view titleField, const DateMaker& dates,
                   CsvStyle style);

// The most writeCsvTitle writes for a title of n stored bytes: each a character of up to three
// bytes or a doubled quote, the formula escape and two quotes.
constexpr std::size_t mostCsvTitleField(std::size_t n) {
  return 3 * n + 3;
}
// A stored title as its field of the CSV export at at (csvTitleText's text in UTF-8, quoted as
// RFC 4180 has it where it holds a quote, a CR, an LF or the separator, or where the style
// quotes every title); gives the end.
char* writeCsvTitle(char* at, std::string_view title, CsvStyle style);

// The most writeCsvCardRows writes for the card.
std::size_t mostCsvCardText(const Card& card);
// The card's rows of the CSV export with its title field made here (writeCsvTitle, then
// writeCsvCard); gives the end.
char* writeCsvCardRows(char* at, const Card& card, const DateMaker& dates, CsvStyle style);

// A stored title as a JSON string, quotes included: each byte decoded from Windows-1252 and
// escaped as the JSON writer escapes (quote, backslash, the controls below a blank). At most
// six bytes a title byte, and two for the quotes.
char* writeJsonTitle(char* at, std::string_view title);

} // namespace zarvo::cli
