// Entering, changing, deleting, ordering and combining the lines of the loaded card.
//
// The card window lays a yellow field over one cell after the other and waits for Enter or
// Esc. Here that conversation is a small state machine, LineInput: it says which cell to ask
// for next (the field, where the box goes, the text to show selected), takes the answer text
// the box hands over, asks the same question again when the answer will not do (without a
// message, as everywhere on the card), and at the end stores the line, counts, sorts and
// totals the card. The window only moves the box, writes the cells the machine reports and
// passes on what was typed, so it never waits inside an event loop and a question can be
// dropped at any moment: the line being entered is worked on as a copy and only stored when
// the last answer is in, so a window that goes away mid-question leaves the card whole.
//
// The rules every change keeps, and which the tests check after each command:
// - used lines are lines 1 to zend without a gap, at most 18;
// - a carry-over line, if any, is line 1 and has no number and no date;
// - the other lines are in ascending date order, and within one date the purchases come
//   first, then the dividend/fee lines, then the sales;
// - the shares held (purchases minus sales) stay within the 16-bit range of sumanz. No answer,
//   deletion or kind change may take them outside -32768..32767, or farther outside on a card
//   that a damaged file or a pasted text brought in beyond it; such a card can still be
//   mended line by line, since every step back towards the range is taken.
//
// Amounts typed are rounded to three decimals as they are stored; the line total stays a
// double until the card is saved, when it becomes the file's 32-bit float. An amount so large
// that it would not fit that float is asked for again rather than stored as infinity.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "card/card_totals.h"
#include "card/card_view.h"
#include "core/card.h"
#include "core/clock.h"
#include "core/regional_settings.h"

namespace zarvo {

// Lines i + 1 to zend move up one place; place zend is emptied. zend itself is left for the
// caller to count again. An index outside 1..zend changes nothing.
void Sub_removeline(Card& card, int i);

// Exchanges lines a and b whole (kind, number, date, amount and average).
void Sub_swaplines(Card& card, int a, int b);

// Orders lines 1 to zend: the carry-over line first, then ascending dates (built by MakeDate,
// so under the locale's reading), and within one date purchases, dividend/fee lines, sales.
// Lines of one date and kind end in the order the exchange sorts leave them in, which is not
// always the order they were entered in, but the one the program's files have always had. A
// line whose date MakeDate cannot build (only a
// damaged file holds one) counts as earlier than every dated line.
void Sub_sortlines(Card& card, const RegionalSettings& settings);

// Whether lines a and b may be combined: a purchase with a later sale, or the carry-over line
// with a dividend/fee line, both among the used lines and a before b.
bool canCombine(const Card& card, int a, int b);

// The items of the "Com&bine 2 lines" submenu, one per pair canCombine allows, in the order
// a = 1, 2, ... and b = a + 1, ...; captions like " 1 with  3". The submenu's fixed empty
// first item is the window's own and not listed.
std::vector<CombineItem> Sub_combimenu(const Card& card);

// What a line command did. Refused leaves the card exactly as it was.
enum class LineChange { Applied, Refused };
struct LineCommandResult {
  LineChange change = LineChange::Refused;
  // The totals' findings after an applied command, for the window to report.
  TotalsFindings findings;
};

// Combines lines a and b, then totals the card; refused when canCombine does not allow it.
// A purchase with a sale: the smaller number of shares is taken off both lines, each keeping
// its average price, and the realised result of those shares (number times the sum of the two
// averages, the purchase average being negative) is added to the carry-over line, which is
// put in front of all lines first when the card has none. A line left with no shares is
// removed. The carry-over line with a dividend/fee line: the amount moves into the carry-over
// line and the dividend/fee line is removed. Clears the hypothetical sale and marks the card
// changed.
LineCommandResult Sub_combine(Card& card, int a, int b);

// Delete Line k: removes line k without asking, clears the hypothetical sale, marks the card
// changed and totals it. Refused for a k that is no used line, and when the shares held would
// leave their range (deleting a sale of a card that holds many shares).
LineCommandResult deleteLine(Card& card, int k);

// The four cells the line input asks for, in the order it asks.
enum class LineField { Kind, Number, Date, Amount };

// The kind question's proposal for a new line: without "c" when the card already has its
// carry-over line.
inline constexpr std::string_view kKindPromptAll = "(p/s/d/c/ESC)";
inline constexpr std::string_view kKindPromptNoCarryOver = "(p/s/d/ESC)";
// The answer the box hands over when Esc is pressed; it ends the input.
inline constexpr std::string_view kCancelAnswer = "ESC";

// One question: where the yellow box goes (twips in the card window's client area) and the
// text it shows, selected so that typing replaces it.
struct LineQuestion {
  LineField field = LineField::Kind;
  int row = 1;
  int left = 0;
  int top = 0;
  std::string defaultText;

  friend bool operator==(const LineQuestion&, const LineQuestion&) = default;
};

enum class InputState { Asking, Stored, Cancelled };

// The cells of the row that the input has written so far; a cell it has not reached keeps
// what the row showed before.
struct EnteredCells {
  std::optional<std::string> lblVg;
  std::optional<std::string> lblAn;
  std::optional<std::string> lblDa;
};

// The input of one line. Made by Sub_lineinput (or addLine / editLine); the card, the
// settings and the clock must outlive it.
class LineInput {
public:
  // The question waiting for its answer; after the end, the last one asked.
  const LineQuestion& question() const { return m_question; }
  InputState state() const { return m_state; }
  int line() const { return m_index; }
  const EnteredCells& enteredCells() const { return m_cells; }
  // The totals' findings once the input has ended.
  const TotalsFindings& findings() const { return m_findings; }

  // Takes the text typed for the current question. "ESC" cancels. An empty text is no answer
  // (Enter on an empty box) and changes nothing; a wrong one leaves the same question asked
  // again. After the last answer the line is stored, the card counted, sorted and totalled,
  // the hypothetical sale cleared and the card marked changed. Ignored once the input ended.
  InputState answer(std::string_view text);
  // Esc: line i gets its saved fields back, changed and the hypothetical sale stay as they
  // were; the card is counted, sorted and totalled all the same.
  InputState cancel();

private:
  friend std::optional<LineInput> Sub_lineinput(Card&, int, const RegionalSettings&, const Clock&);
  LineInput(Card& card, int i, const RegionalSettings& settings, const Clock& clock);

  bool isNewLine() const;
  void ask(LineField field);
  std::string defaultFor(LineField field) const;
  bool takeKind(std::string_view text);
  bool takeNumber(std::string_view text);
  bool takeDate(std::string_view text);
  bool takeAmount(std::string_view text);
  void finish(InputState state);

  Card* m_card;
  const RegionalSettings* m_settings;
  const Clock* m_clock;
  int m_index;
  bool m_new;
  CardLine m_saved;
  CardLine m_line;
  LineQuestion m_question;
  InputState m_state = InputState::Asking;
  EnteredCells m_cells;
  TotalsFindings m_findings;
};

// The input of line i: an existing line for i up to zend, a new one for i = zend + 1.
// Nothing for any other i, and for a new line when the card already has 18.
std::optional<LineInput> Sub_lineinput(Card& card, int i, const RegionalSettings& settings,
                                       const Clock& clock);
// Add Line: counts the lines, then the input of line zend + 1; nothing on a full card.
std::optional<LineInput> addLine(Card& card, const RegionalSettings& settings, const Clock& clock);
// Edit Line k: counts the lines, then the input of line k; nothing when k is no used line.
std::optional<LineInput> editLine(Card& card, int k, const RegionalSettings& settings,
                                  const Clock& clock);

} // namespace zarvo
