/*
 * Converts titles between QString and Windows-1252 bytes, taking the character mapping from the
 * core functions and copying plain ASCII directly.
 */
#include "ui/windows1252.h"

#include "core/windows1252.h"

#include <algorithm>
#include <cstddef>

namespace zarvo::ui {

std::optional<unsigned char> windows1252Byte(QChar character) {
  // The zarvo:: prefix is required: the bare name finds this function, char16_t converts to QChar,
  // and the call would recurse without end.
  return zarvo::windows1252Byte(character.unicode());
}

bool isTypableTitleCharacter(QChar character) {
  return windows1252Byte(character).has_value() && character.category() != QChar::Other_Control;
}

std::optional<std::string> toWindows1252(const QString& text) {
  // Empty text passes this test too and gives an empty string, not nullopt.
  if (std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; })) {
    return text.toStdString();
  }
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(text.size()));
  for (const QChar character : text) {
    const auto byte = windows1252Byte(character);
    if (!byte) {
      return std::nullopt;
    }
    bytes.push_back(static_cast<char>(*byte));
  }
  return bytes;
}

QString fromWindows1252(std::string_view bytes) {
  if (isPlainAscii(bytes)) {
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
  }
  QString text;
  text.reserve(static_cast<qsizetype>(bytes.size()));
  // Where char is signed, byte 0x80 reads as -128; the cast to unsigned char turns it back into
  // 128 for the lookup.
  for (const char byte : bytes) {
    // Every character of the code page lies in the Basic Multilingual Plane.
    text.append(
        QChar(static_cast<char16_t>(windows1252Character(static_cast<unsigned char>(byte)))));
  }
  return text;
}

} // namespace zarvo::ui
