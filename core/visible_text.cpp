#include "core/visible_text.h"

#include "core/code_points.h"
#include "core/windows1252.h"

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

} // namespace zarvo
