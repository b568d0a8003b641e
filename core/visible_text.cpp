#include "core/visible_text.h"

#include "core/code_points.h"
#include "core/windows1252.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace zarvo {
namespace {

bool needsNoChange(std::string_view text) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte >= 0x7F) {
      return false;
    }
  }
  return true;
}

constexpr char32_t kReplacement = 0xFFFD;

} // namespace

std::string visibleText(std::string_view utf8) {
  // Almost every title and name is printable ASCII, which is its own visible form.
  if (needsNoChange(utf8)) {
    return std::string(utf8);
  }
  std::string out;
  out.reserve(utf8.size() + 8);
  for (std::size_t pos = 0; pos < utf8.size();) {
    const CodePoint c = decodeUtf8(utf8, pos);
    if (c.value < 0x20) {
      appendUtf8(out, 0x2400 + c.value);
    } else if (c.value == 0x7F) {
      appendUtf8(out, 0x2421);
    } else if (c.value >= 0x80 && c.value <= 0x9F) {
      appendUtf8(out, kReplacement);
    } else if (c.value == kReplacement) {
      // A malformed byte reads as U+FFFD too; either way it is shown as that sign.
      appendUtf8(out, kReplacement);
    } else {
      out.append(utf8.substr(pos, c.length));
    }
    pos += c.length;
  }
  return out;
}

std::string visibleTitle(std::string_view windows1252) {
  return visibleText(windows1252ToUtf8(windows1252));
}

namespace {

// Each stored byte stands for one character of its own, so a title's visible text is the
// visible text of its bytes one after the other; the table holds that of every byte.
struct VisibleByte {
  std::array<char, kMostVisibleBytesPerByte> bytes;
  std::uint8_t size;
};

std::array<VisibleByte, 256> makeVisibleBytes() {
  std::array<VisibleByte, 256> table{};
  for (unsigned value = 0; value < 256; ++value) {
    const char byte = static_cast<char>(value);
    const std::string text = visibleTitle(std::string_view(&byte, 1));
    VisibleByte& entry = table[value];
    std::memcpy(entry.bytes.data(), text.data(), text.size());
    entry.size = static_cast<std::uint8_t>(text.size());
  }
  return table;
}

// Whether eight bytes are all printable ASCII (0x20 to 0x7E), which are their own visible
// text: a byte below 0x20 sets its top bit when 0x20 is taken away, 0x7F when 1 is added, and
// every byte from 0x80 has it already. A borrow or carry between bytes only comes from a byte
// that is itself not printable, so the answer for the eight is exact.
bool allPrintable(std::uint64_t eight) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ull;
  return ((eight | (eight - 0x20 * kOnes) | (eight + kOnes)) & (0x80 * kOnes)) == 0;
}

} // namespace

char* writeVisibleTitle(char* at, std::string_view windows1252) {
  static const std::array<VisibleByte, 256> kVisible = makeVisibleBytes();
  const std::size_t size = windows1252.size();
  std::size_t pos = 0;
  bool copied = false; // whether the eight bytes before pos went out as they are
  while (pos < size) {
    // Nearly every title and figure is printable ASCII, copied eight bytes at a time.
    if (pos + 8 <= size) {
      std::uint64_t eight = 0;
      std::memcpy(&eight, windows1252.data() + pos, sizeof eight);
      if (allPrintable(eight)) {
        std::memcpy(at, &eight, sizeof eight);
        at += sizeof eight;
        pos += sizeof eight;
        copied = true;
        continue;
      }
    } else if (copied) {
      // The last few bytes as the end of the last eight, which overlap bytes that went out as
      // they are: the 26 bytes of a title in four copies.
      std::uint64_t eight = 0;
      std::memcpy(&eight, windows1252.data() + size - 8, sizeof eight);
      if (allPrintable(eight)) {
        std::memcpy(at - (pos - (size - 8)), &eight, sizeof eight);
        return at + (size - pos);
      }
    }
    copied = false;
    const VisibleByte& entry = kVisible[static_cast<unsigned char>(windows1252[pos++])];
    // All three bytes go in one copy; the next character overwrites what is not this one's.
    std::memcpy(at, entry.bytes.data(), kMostVisibleBytesPerByte);
    at += entry.size;
  }
  return at;
}

} // namespace zarvo
