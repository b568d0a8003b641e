#include "ui/windows1252.h"

#include <array>
#include <cstddef>

namespace zarvo::ui {

namespace {

// Bytes 0x80 to 0x9F; the other bytes have the character of the same code.
constexpr std::array<char16_t, 32> kHighControlRange = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

} // namespace

std::optional<unsigned char> windows1252Byte(QChar character) {
  const char16_t code = character.unicode();
  if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) {
    return static_cast<unsigned char>(code);
  }
  for (std::size_t i = 0; i < kHighControlRange.size(); ++i) {
    if (kHighControlRange[i] == code) {
      return static_cast<unsigned char>(0x80 + i);
    }
  }
  return std::nullopt;
}

bool isTypableTitleCharacter(QChar character) {
  return windows1252Byte(character).has_value() && character.category() != QChar::Other_Control;
}

std::optional<std::string> toWindows1252(const QString& text) {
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
  QString text;
  text.reserve(static_cast<qsizetype>(bytes.size()));
  for (const char byte : bytes) {
    const auto code = static_cast<unsigned char>(byte);
    if (code >= 0x80 && code < 0xA0) {
      text.append(QChar(kHighControlRange[code - 0x80u]));
    } else {
      text.append(QChar(static_cast<char16_t>(code)));
    }
  }
  return text;
}

} // namespace zarvo::ui
