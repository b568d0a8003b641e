/*
 * Turns typed text into title bytes in a fixed order: convert, refuse control bytes, cut to
 * length, then test for an empty title and the first byte. Sub_edittitle runs that whole chain
 * before it touches the card, so a refused answer leaves both the title and the changed flag
 * alone.
 */
#include "card/card_title.h"

#include <cstdint>
#include <optional>
#include <utility>

#include "core/file_format.h"
#include "core/windows1252.h"

namespace zarvo {

namespace {

constexpr std::string_view kCancelled = "ESC";

// Bytes 0 to 31 and 127; the bytes above that are characters or kept as they are.
bool isControlByte(char c) {
  const auto byte = static_cast<std::uint8_t>(c);
  return byte < 0x20 || byte == 0x7F;
}

} // namespace

Result<std::string, TitleProblem> titleFromTyped(std::string_view typedUtf8) {
  std::optional<std::string> bytes = utf8ToWindows1252(typedUtf8);
  if (!bytes) {
    return TitleProblem::NotStorable;
  }
  // Checked before the cut, so a tab typed as the 30th character refuses the title instead of
  // being cut off unnoticed.
  for (const char c : *bytes) {
    if (isControlByte(c)) {
      return TitleProblem::NotStorable;
    }
  }
  if (bytes->size() > kTitleLength) {
    bytes->resize(kTitleLength);
  }
  if (bytes->empty()) {
    return TitleProblem::Empty;
  }
  // Reading front() relies on the empty case having returned above.
  if (static_cast<std::uint8_t>(bytes->front()) == kDeletedMark) {
    return TitleProblem::DeletedMarkFirst;
  }
  return std::move(*bytes);
}

std::string titleForEditing(const Card& card) {
  const std::size_t end = card.title.find_last_not_of(' ');
  return end == std::string::npos ? std::string() : card.title.substr(0, end + 1);
}

TitleEdit Sub_edittitle(Card& card, std::string_view answer) {
  if (answer == kCancelled) {
    return TitleEdit::Unchanged;
  }
  Result<std::string, TitleProblem> title = titleFromTyped(answer);
  if (!title.ok()) {
    return TitleEdit::Refused;
  }
  card.title = std::move(title.value());
  card.changed = 1;
  return TitleEdit::Changed;
}

} // namespace zarvo
