// Card titles between the file's bytes and text.
//
// A title is stored as Windows-1252 bytes, one byte per character, and kept as those bytes in
// the core. Wherever a title leaves the program as text (the command-line tool's output, the
// clipboard, a printout) it becomes UTF-8 here; the windows take the same table through
// ui/windows1252.h for their QStrings. The five bytes that have no character in Windows-1252
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) become the control characters of the same code, so that a
// title holding one reads back to the same bytes.
//
// Most titles are plain ASCII, whose bytes are their UTF-8 text: those are copied as they are,
// without a look at the table (a list of every card converts a title per line).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zarvo {

// The character of a byte: the table for 0x80 to 0x9F, the byte's own code (Latin-1) for the
// rest.
char32_t windows1252Character(unsigned char byte);
// The byte that stands for the character, or nothing when Windows-1252 cannot store it.
std::optional<unsigned char> windows1252Byte(char32_t character);

// Whether every byte is below 0x80: the text is the same in Windows-1252, Latin-1 and UTF-8.
bool isPlainAscii(std::string_view bytes);

std::string windows1252ToUtf8(std::string_view bytes);

// The UTF-8 text as Windows-1252 bytes, or nothing when a character has no byte there (or the
// text is no valid UTF-8).
std::optional<std::string> utf8ToWindows1252(std::string_view text);

} // namespace zarvo
