// Card titles between the file's bytes and UTF-8 text.
//
// A title is stored as Windows-1252 bytes, one byte per character, and kept as those bytes in
// the core. Wherever a title leaves the program as text (the command-line tool's output, the
// clipboard, a printout) it becomes UTF-8 here. The five bytes that have no character in
// Windows-1252 (0x81, 0x8D, 0x8F, 0x90, 0x9D) become the control characters of the same code,
// so that a title holding one reads back to the same bytes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zarvo {

std::string windows1252ToUtf8(std::string_view bytes);

// The UTF-8 text as Windows-1252 bytes, or nothing when a character has no byte there (or the
// text is no valid UTF-8).
std::optional<std::string> utf8ToWindows1252(std::string_view text);

} // namespace zarvo
