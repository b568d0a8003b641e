// The card as clipboard text, and a new card built from such text.
//
// "&Copy key data" writes the loaded card as tab-separated text that a spreadsheet takes as a
// table; "&Paste to a new card" reads such text back into a new, unsaved card. The text is the
// contract between the two and with whatever program the user edits it in:
//
//   title CR LF
//   Carry-over TAB TAB TAB TAB amount CR LF                   (only as the first line)
//   kind TAB number TAB date TAB average TAB amount CR LF      (every other line)
//
// Numbers are written in the general number format and dates in the locale's short date form,
// so the text reads naturally in the user's spreadsheet; the average is written for
// information only and never read back. Titles are Windows-1252 bytes on the card and UTF-8
// in the text.
//
// Reading is forgiving where other programs differ from ours and strict where a wrong guess
// would put wrong figures on a card:
// - A line may end with CR LF or with LF alone: the character before the LF is dropped only
//   when it is a CR, so text from programs that end lines with LF keeps its last letter and
//   its last digit.
// - Numbers are read with the leading-number reading, which takes the locale's decimal
//   separator as well as the full stop, so text copied under a decimal-comma locale pastes
//   back with its decimals.
// - A line that does not fit the format ends the paste there: the lines before it stay, and
//   the message names the line (0 for the title line).
// - A number that the card cannot hold (a share count beyond the 16-bit field, an amount
//   beyond the 32-bit float, a sum of shares beyond the 16-bit count) is a run-time failure:
//   it is reported with the paste's error prefix and the card is cleared, because a wrapped or
//   infinite figure would be saved as something the user never wrote.
// - Title characters that Windows-1252 cannot store become "?", one for each character, as a
//   text conversion to a single-byte code page does; trailing TABs of the title line (a
//   spreadsheet fills the title row with empty cells) are not part of the title.
// - A title starting with the character of code 255 is pasted as it is: the card window shows
//   it and the save refuses it, so the user can edit the title before saving.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "card/card_totals.h"
#include "core/card.h"
#include "core/error_report.h"
#include "core/portfolio_state.h"
#include "core/regional_settings.h"
#include "core/result.h"

namespace zarvo {

// The prefix of the paste's error report.
inline constexpr std::string_view kClipbpastePrefix = "Sub_clipbpaste:  Error";

// The failure of a number the card cannot hold.
inline constexpr std::string_view kOverflowText = "Overflow";

// Shown (exclamation icon) instead of pasting when the clipboard holds no text.
inline constexpr std::string_view kNoClipboardTextMessage =
    "Clipboard contains no text information !";
// Asked (question icon, OK and Cancel, Cancel the default) before the card is replaced; the
// carriage return is the message box's line break.
inline constexpr std::string_view kPasteQuestion =
    "Clipboard data is pasted to a new card.\rTHE CURRENT CARD WILL BE CLEARED NOW.";

// The card's clipboard text, UTF-8, lines 1 to zend in card order, CR LF after every line.
// Averages are taken as the totals left them: run Sub_totals first.
std::string Sub_clipbcopy(const Card& card, const RegionalSettings& settings);
std::string Sub_clipbcopy(const PortfolioState& state, const RegionalSettings& settings);

// Empties the card: no title, no lines, satz 0 (not in the file), not changed, no yield, and
// the totals recomputed. The window redraws it with Sub_showcard.
void Sub_clearcard(Card& card);

enum class PasteEnd {
  Complete,     // every line of the text is on the card
  PartlyPasted, // a line did not fit the format; the card holds the lines before it
  Failed,       // a run-time failure; the card is cleared
};

// What the paste has to tell the user, in the order it is shown.
enum class PasteNoticeKind {
  Refusal,     // exclamation icon: the partial-paste message
  ErrorReport, // exclamation icon: the error report, kClipbpastePrefix with failure
};
struct PasteNotice {
  PasteNoticeKind kind;
  std::string text; // the whole message, UTF-8
};

struct PasteOutcome {
  PasteEnd end = PasteEnd::Complete;
  // PartlyPasted: the line that was not taken, 0 for the title line.
  int incompatibleLine = 0;
  // Failed: the failure, for the error report with kClipbpastePrefix.
  Error failure;
  std::vector<PasteNotice> notices;
};

// "Not all clipboard data is pasted, due to an incompatibility with the Zarvo-format in line"
// followed by the line in Str form and ".".
std::string incompatibilityMessage(int line);

// Replaces the loaded card by a new card built from the clipboard text (UTF-8): cleared, then
// the title and up to 18 lines read, counted, sorted and totalled, and marked changed. The
// caller has checked that the clipboard holds text and asked kPasteQuestion; afterwards it
// shows the notices and redraws the card, which is a new card (satz 0) until it is saved.
PasteOutcome Sub_clipbpaste(PortfolioState& state, std::string_view text,
                            const RegionalSettings& settings);
PasteOutcome Sub_clipbpaste(Card& card, std::string_view text, const RegionalSettings& settings);

} // namespace zarvo
