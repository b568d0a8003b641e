#include "core/windows1252.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "core/code_points.h"

namespace zarvo {
namespace {

// The characters of bytes 0x80 to 0x9F; the rest of the code page is Latin-1.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

bool isHighByte(char byte) {
  return static_cast<unsigned char>(byte) >= 0x80;
}

} // namespace

char32_t windows1252Character(unsigned char byte) {
  if (byte >= 0x80 && byte <= 0x9F) {
    return kHighControls[byte - 0x80u];
  }
  return byte;
}

std::optional<unsigned char> windows1252Byte(char32_t character) {
  if (character < 0x80 || (character >= 0xA0 && character <= 0xFF)) {
    return static_cast<unsigned char>(character);
  }
  for (std::size_t i = 0; i < kHighControls.size(); ++i) {
    if (kHighControls[i] == character) {
      return static_cast<unsigned char>(0x80 + i);
    }
  }
  return std::nullopt;
}

bool isPlainAscii(std::string_view bytes) {
  return std::none_of(bytes.begin(), bytes.end(), isHighByte);
}

std::string windows1252ToUtf8(std::string_view bytes) {
  const auto firstHigh = std::find_if(bytes.begin(), bytes.end(), isHighByte);
  if (firstHigh == bytes.end()) {
    return std::string(bytes);
  }
  // The ASCII before the first other byte is copied as it is; after it, ASCII bytes and the
  // Latin-1 range (two bytes of UTF-8 each) are written in place, and only 0x80 to 0x9F go
  // through the table.
  std::string out(bytes.begin(), firstHigh);
  out.reserve(bytes.size() * 2);
  for (auto it = firstHigh; it != bytes.end(); ++it) {
    const auto byte = static_cast<unsigned char>(*it);
    if (byte < 0x80) {
      out += static_cast<char>(byte);
    } else if (byte >= 0xA0) {
      out += static_cast<char>(0xC0 | (byte >> 6));
      out += static_cast<char>(0x80 | (byte & 0x3F));
    } else {
      appendUtf8(out, kHighControls[byte - 0x80u]);
    }
  }
  return out;
}

std::optional<std::string> utf8ToWindows1252(std::string_view text) {
  if (isPlainAscii(text)) {
    return std::string(text);
  }
  std::string out;
  out.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    // A malformed sequence (an overlong form among them) decodes as U+FFFD, which has no byte
    // either: text that is no valid UTF-8 is refused like a character the code page lacks.
    const CodePoint c = decodeUtf8(text, pos);
    const std::optional<unsigned char> byte = windows1252Byte(c.value);
    if (!byte) {
      return std::nullopt;
    }
    out += static_cast<char>(*byte);
    pos += c.length;
  }
  return out;
}

} // namespace zarvo
