// Walking UTF-8 text by code point, and the few character classes the program needs.
//
// The regional settings hand the core UTF-8 text in every script: a currency format writes
// its zero in Arabic-Indic, Bengali or Devanagari digits, puts direction marks around the
// symbol and separates with non-breaking spaces. Telling the currency unit apart from the
// number around it, and counting the columns a text takes (display_columns.h), need to know which
// characters are decimal digits, which are blanks and which are invisible format characters,
// whatever the script. The classes follow Unicode's general categories Nd, Zs and Cf (Unicode 15);
// the tests hold them to Qt's character data.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace zarvo {

struct CodePoint {
  char32_t value;
  std::size_t length; // bytes taken from the text, at least 1
};

// The code point at text[pos] (pos < text.size()); a malformed sequence is one byte read as
// U+FFFD, so a walk always moves on.
CodePoint decodeUtf8(std::string_view text, std::size_t pos);
void appendUtf8(std::string& out, char32_t c);

// A run of code points of one class, both ends inclusive; a class is a sorted table of them.
struct CodePointRange {
  char32_t first;
  char32_t last;
};
bool inRanges(char32_t c, std::span<const CodePointRange> sortedRanges);

// A decimal digit of any script: ASCII, Arabic-Indic, Devanagari, Bengali, Myanmar, fullwidth...
bool isDecimalDigit(char32_t c);
// The value 0 to 9 of such a digit ("٣" and "۳" are 3), -1 for any other character.
int decimalDigitValue(char32_t c);
// A character that sets text right to left: a Hebrew, Arabic, Syriac, Thaana, N'Ko letter or
// sign, or one of the marks and controls that say right to left (U+200F, U+061C, U+202B,
// U+202E, U+2067).
bool isRightToLeft(char32_t c);
// Whether the text holds such a character.
bool holdsRightToLeft(std::string_view text);

// A space character of any width: the blank, the no-break spaces, the typographic spaces.
bool isBlank(char32_t c);
// An invisible character that steers how text is shown: direction marks (U+200E, U+200F,
// U+061C), embeddings and isolates, zero-width spaces and joiners, the soft hyphen.
bool isFormatCharacter(char32_t c);

} // namespace zarvo
