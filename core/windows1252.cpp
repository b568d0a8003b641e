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

// The UTF-8 of bytes 0x80 to 0xFF, worked out once: a title of accented letters is then
// copied a sequence at a time instead of encoded character by character.
struct Utf8Sequence {
  std::array<char, 3> bytes{};
  std::size_t length = 0;
};

constexpr std::array<Utf8Sequence, 128> kHighSequences = [] {
  std::array<Utf8Sequence, 128> sequences{};
  for (std::size_t i = 0; i < sequences.size(); ++i) {
    const char32_t c =
        i < kHighControls.size() ? kHighControls[i] : static_cast<char32_t>(0x80 + i);
    Utf8Sequence& sequence = sequences[i];
    // Every character of the code page lies below U+10000.
    if (c < 0x800) {
      sequence.bytes = {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F)),
                        0};
      sequence.length = 2;
    } else {
      sequence.bytes = {static_cast<char>(0xE0 | (c >> 12)),
                        static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
                        static_cast<char>(0x80 | (c & 0x3F))};
      sequence.length = 3;
    }
  }
  return sequences;
}();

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
  return std::all_of(bytes.begin(), bytes.end(),
                     [](char byte) { return static_cast<unsigned char>(byte) < 0x80; });
}

std::string windows1252ToUtf8(std::string_view bytes) {
  if (isPlainAscii(bytes)) {
    return std::string(bytes);
  }
  std::string out(bytes.size() * 3, '\0');
  std::size_t length = 0;
  for (char byte : bytes) {
    const auto code = static_cast<unsigned char>(byte);
    if (code < 0x80) {
      out[length++] = byte;
      continue;
    }
    const Utf8Sequence& sequence = kHighSequences[code - 0x80u];
    std::copy_n(sequence.bytes.begin(), sequence.length,
                out.begin() + static_cast<std::ptrdiff_t>(length));
    length += sequence.length;
  }
  out.resize(length);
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
