// The card title as the user types it, and what confirming it does to the card.
//
// A title is kept as the file's Windows-1252 bytes, one byte per character, at most 26. What
// the user types arrives as UTF-8 text and becomes those bytes here, so the title field of the
// card window, the new-card dialog and any other way in keep one rule:
// - every character must have a Windows-1252 byte, and none may be a control character (a tab
//   or a line break would tear the card's clipboard text apart);
// - at most 26 characters are kept, the rest is cut off, as the field itself takes no more;
// - the first character must not be ÿ (byte 255): a stored title starting with it is the mark
//   of a deleted card, and the card would vanish from the file at the next walk over it;
// - an empty title cannot be confirmed.
// The five bytes Windows-1252 leaves without a character (0x81, 0x8D, 0x8F, 0x90, 0x9D) are
// kept when they come as the control characters of the same code, the form the windows show
// them in, so a title holding one from an old file survives being edited.
#pragma once

#include <string>
#include <string_view>

#include "core/card.h"
#include "core/result.h"

namespace zarvo {

enum class TitleProblem { Empty, NotStorable, DeletedMarkFirst };

// The title bytes for the typed UTF-8 text, cut to 26, or why it cannot be a title.
Result<std::string, TitleProblem> titleFromTyped(std::string_view typedUtf8);

// The title the edit field starts with: the stored bytes without their trailing blanks.
std::string titleForEditing(const Card& card);

enum class TitleEdit { Unchanged, Changed, Refused };

// The answer of the title field: "ESC" leaves the card as it was (Unchanged); an acceptable
// text becomes the title and marks the card changed (Changed); any other leaves the card as
// it was and the question open (Refused). The window then shows the card again.
TitleEdit Sub_edittitle(Card& card, std::string_view answer);

} // namespace zarvo
