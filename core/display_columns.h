// How many columns a text takes in a terminal or in any fixed-pitch field.
//
// zrvtool lines its tables up in columns, the summary's list and its printout keep each field
// at a fixed width, and the year development's table puts every cell at its column. The texts
// put there come from the regional settings and the user: a date with a right-to-left mark
// after each number (Arabic locales), a currency unit in another script ("ریال"),
// an isolated file name, a title with an accent written as a combining mark, a Chinese unit or
// file name. A byte count or a code point count puts each of them out of line, so every field
// width in the program is counted here, once:
// - format characters take none: the direction marks U+200E, U+200F and U+061C, the isolates
//   U+2066 to U+2069, the embeddings, zero-width spaces and joiners; the soft hyphen and the
//   signs that stand visibly before a number (U+0600 to U+0605, ...) take one;
// - combining marks take none (nonspacing and enclosing marks): they sit on the character
//   before them; so do the Hangul vowels and final consonants written as separate jamo;
// - East Asian wide and fullwidth characters take two;
// - every other code point, a malformed byte (shown as U+FFFD) included, takes one.
// This is how a terminal counts (the C library's wcwidth on Debian 12, Unicode 14), which the
// tests hold the tables to, and how a fixed-pitch font lays the text out.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zarvo {

// 0, 1 or 2.
int codePointColumns(char32_t c);

// The columns UTF-8 text takes.
std::size_t displayColumns(std::string_view text);

enum class Alignment { Left, Right };

// The text with blanks after it (Left) or before it (Right) up to width columns; text that
// takes width columns or more stays whole.
std::string padToColumns(std::string_view text, std::size_t width, Alignment alignment);

// The longest start of the text that takes at most width columns, cut between characters: a
// character is never split, the marks and format characters after the last one kept stay
// with it, and a wide character that would need one column more is left out.
std::string_view cutToColumns(std::string_view text, std::size_t width);

// The text in exactly width columns: cut as cutToColumns cuts it, then padded. A field of the
// summary or its printout.
std::string fitToColumns(std::string_view text, std::size_t width, Alignment alignment);

} // namespace zarvo
