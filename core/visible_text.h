// Text for a terminal, with every control character shown rather than obeyed.
//
// A card title holds whatever bytes were stored in it (through a paste, from a file someone
// sent), a file name whatever the file system allows. Written to a terminal as they are, a
// control character among them acts instead of being seen: ESC starts a sequence that
// recolours, retitles or clears, BEL rings, CR sends the cursor back over what was written,
// a C1 character such as U+009B does what ESC [ does. The text output of zrvtool therefore
// shows each of them as one visible sign that takes one column, so that the columns of a list
// stay where they are:
// - U+0000 to U+001F (TAB, LF and CR among them) as the control pictures U+2400 to U+241F
//   ("␀" to "␟": TAB "␉", LF "␊", CR "␍", ESC "␛"),
// - U+007F (DEL) as "␡" (U+2421),
// - U+0080 to U+009F (what the title bytes 0x81, 0x8D, 0x8F, 0x90 and 0x9D become) and any byte
//   that is no UTF-8 as "�" (U+FFFD).
// JSON output, export and copy keep the characters exactly (escaped as their formats do).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zarvo {

// The UTF-8 text with every control character shown as its visible sign.
std::string visibleText(std::string_view utf8);
// A title's stored bytes (Windows-1252) as visible UTF-8 text.
std::string visibleTitle(std::string_view windows1252);

// The most bytes writeVisibleTitle writes for one stored byte.
inline constexpr std::size_t kMostVisibleBytesPerByte = 3;
// visibleTitle written at at, which has room for kMostVisibleBytesPerByte bytes per stored
// byte; gives the end. For the commands that write a title for every card of the file.
char* writeVisibleTitle(char* at, std::string_view windows1252);

} // namespace zarvo
