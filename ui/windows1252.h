// Titles between the file's bytes and the screen's characters.
//
// A card title is stored as Windows-1252 bytes, one byte per character. The windows convert at
// their edge: bytes to characters when a title is shown, characters to bytes when one is
// typed. The five bytes without a character in Windows-1252 (0x81, 0x8D, 0x8F, 0x90, 0x9D)
// are shown as the control characters of the same code, so that a title holding one comes back
// unchanged when it is saved again.
#pragma once

#include <QChar>
#include <QString>

#include <optional>
#include <string>
#include <string_view>

namespace zarvo::ui {

// The byte that stands for the character, or nothing when Windows-1252 cannot store it.
std::optional<unsigned char> windows1252Byte(QChar character);

// Whether a user may type the character into a title: Windows-1252 can store it and it is no
// control character (a tab or line break would break the card's clipboard text).
bool isTypableTitleCharacter(QChar character);

// The text as Windows-1252 bytes, or nothing when one of its characters has no byte.
std::optional<std::string> toWindows1252(const QString& text);
QString fromWindows1252(std::string_view bytes);

} // namespace zarvo::ui
