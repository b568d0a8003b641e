/*
 * Turns typed answers and menu commands into changes of the loaded card's lines. Line input is a
 * state machine that fills a private copy field by field and writes it to the card only when the
 * amount is accepted; combining and deleting change the card directly. Lines are numbered from 1,
 * and zend, the count of used lines, bounds nearly every loop, so the commands count the lines
 * before relying on it. Removing a line does not adjust zend. Each change that could move the
 * shares held is measured against the 16-bit range first, and every applied change ends with fresh
 * totals.
 */
#include "card/line_editing.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

#include "card/card_form.h"
#include "core/date_parser.h"
#include "core/number_reading.h"
#include "core/value_format.h"

namespace zarvo {

namespace {

// A double, because the typed value is compared before it is converted: converting a double that
// does not fit an int is undefined.
constexpr double kLargestNumber = 32767;
constexpr std::int32_t kLowestShares = std::numeric_limits<std::int16_t>::min();
constexpr std::int32_t kHighestShares = std::numeric_limits<std::int16_t>::max();

// The last place a line can stand in, counting the one that combining a full card needs for
// a moment while it puts the carry-over line in front.
constexpr int kLastPlace = kMaxLines + 1;

int columnLeft(LineField field) {
  switch (field) {
  case LineField::Kind:
    return kKindBoxLeft;
  case LineField::Number:
    return kNumberBoxLeft;
  case LineField::Date:
    return kDateBoxLeft;
  case LineField::Amount:
    return kAmountBoxLeft;
  }
  return kKindBoxLeft;
}

// Bounds zend to 0..18, so a wrong count cannot lead the loops past the card's lines.
int usedLines(const Card& card) {
  return std::clamp(static_cast<int>(card.zend), 0, kMaxLines);
}

bool isCarryOver(const CardLine& line) {
  return line.kind == LineKind::CarryOver;
}

void clearHypotheticalSale(Card& card) {
  card.saleDay = 0;
  card.saleMonth = 0;
  card.saleYear = 0;
  card.yieldPa = 0.0f;
}

void markChanged(Card& card) {
  clearHypotheticalSale(card);
  card.changed = 1;
}

// Only purchases and sales move the count. A dividend/fee line also carries a number, but it
// contributes 0.
std::int32_t sharesOf(const CardLine& line) {
  switch (line.kind) {
  case LineKind::Purchase:
    return line.number;
  case LineKind::Sale:
    return -line.number;
  case LineKind::DividendFee:
  case LineKind::CarryOver:
  case LineKind::None:
    return 0;
  }
  return 0;
}

// The shares held by the used lines other than line skipped, summed wide enough for any card.
std::int32_t sharesWithout(const Card& card, int skipped) {
  // Eighteen lines of at most 32768 shares come to 589824, far inside 32 bits. Lines start at 1,
  // so passing 0 as skipped leaves nothing out and gives the whole card's shares.
  std::int32_t shares = 0;
  for (int k = 1; k <= usedLines(card); ++k) {
    if (k != skipped) {
      shares += sharesOf(card.line(k));
    }
  }
  return shares;
}

// Gives 0 inside the range, otherwise the number of shares beyond the nearer limit: 40000 gives
// 40000 - 32767 = 7233.
std::int32_t distanceOutsideShareRange(std::int32_t shares) {
  if (shares < kLowestShares) {
    return kLowestShares - shares;
  }
  if (shares > kHighestShares) {
    return shares - kHighestShares;
  }
  return 0;
}

// A change may not take the shares held out of the 16-bit range, nor farther out when a
// damaged card arrived beyond it; every step back is allowed, so such a card can be mended.
bool keepsShareRange(std::int32_t before, std::int32_t after) {
  // From 100 to 32768 the distance grows from 0 to 1 and the change is refused; from 40000 to
  // 39000 it shrinks from 7233 to 6233 and the change is allowed.
  return distanceOutsideShareRange(after) <= distanceOutsideShareRange(before);
}

// Carries the sign of the line total, so a purchase, stored as a negative amount, has a negative
// average. A line without shares gives 0 instead of a division by zero.
double lineAverage(const CardLine& line) {
  return line.number == 0 ? 0.0 : line.lineTotal / line.number;
}

std::int16_t shareCount(int number) {
  return static_cast<std::int16_t>(number);
}

// Puts an empty carry-over line in front of the used lines; everything moves down a place.
void insertCarryOver(Card& card) {
  // Runs from the last line down, so each line is copied before its place is overwritten. On a
  // card with 18 lines the last one moves to place 19 for the moment.
  for (int k = card.zend; k >= 1; --k) {
    card.line(k + 1) = card.line(k);
  }
  card.line(1) = CardLine{};
  card.line(1).kind = LineKind::CarryOver;
  ++card.zend;
}

void combineCarryOverWithDividend(Card& card, int a, int b) {
  card.line(a).lineTotal += card.line(b).lineTotal;
  // Sub_removeline takes the last used place from zend, so the count must be current before line b
  // goes.
  Sub_countlines(card);
  Sub_removeline(card, b);
}

// Example: a purchase of 100 for -1000 (average -10) and a sale of 40 for 600 (average 15) leave a
// purchase of 60 for -600 and add 40 * (-10 + 15) = 200 to the carry-over. The totals sum to -400
// before and after; only their distribution over the lines changes.
void combinePurchaseWithSale(Card& card, int a, int b) {
  Sub_countlines(card);
  if (!isCarryOver(card.line(1))) {
    insertCarryOver(card);
    // The insertion moved both lines down one place, so their indices follow. This has to happen
    // before the references below are taken, since a reference stays with a place and not with the
    // line that stood there.
    ++a;
    ++b;
  }
  CardLine& purchase = card.line(a);
  CardLine& sale = card.line(b);
  // Both averages are taken before the numbers and totals change, because each remaining line
  // keeps its old average price.
  const double purchaseAverage = lineAverage(purchase);
  const double saleAverage = lineAverage(sale);
  CardLine& carry = card.line(1);
  if (purchase.number >= sale.number) {
    purchase.number = shareCount(purchase.number - sale.number);
    purchase.lineTotal = purchase.number * purchaseAverage;
    carry.lineTotal += sale.number * (purchaseAverage + saleAverage);
    // a lies before b, so removing b leaves the purchase where it is.
    Sub_removeline(card, b);
    if (purchase.number == 0) {
      // The first removal left zend as it was; it is counted again so that the second works with
      // the current last line.
      Sub_countlines(card);
      Sub_removeline(card, a);
    }
  } else {
    // The sale is the larger one here, so it always keeps at least one share and only the purchase
    // is removed.
    sale.number = shareCount(sale.number - purchase.number);
    sale.lineTotal = sale.number * saleAverage;
    carry.lineTotal += purchase.number * (purchaseAverage + saleAverage);
    Sub_removeline(card, a);
  }
}

char lowerAscii(char c) {
  // The cast matters because std::tolower is undefined for negative values other than EOF, which a
  // plain char above 127 can be.
  return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

std::string_view kindLetter(LineKind kind) {
  switch (kind) {
  case LineKind::Purchase:
    return "p";
  case LineKind::Sale:
    return "s";
  case LineKind::DividendFee:
    return "d";
  case LineKind::CarryOver:
    return "c";
  case LineKind::None:
    return "";
  }
  return "";
}

} // namespace

void Sub_removeline(Card& card, int i) {
  // The limit is place 19 rather than 18, because a full card that has just received a carry-over
  // line uses that place while two lines are combined.
  const int last = std::clamp(static_cast<int>(card.zend), 0, kLastPlace);
  if (i < 1 || i > last) {
    return;
  }
  for (int k = i; k < last; ++k) {
    card.line(k) = card.line(k + 1);
  }
  card.line(last) = CardLine{};
}

void Sub_swaplines(Card& card, int a, int b) {
  std::swap(card.line(a), card.line(b));
}

void Sub_sortlines(Card& card, const RegionalSettings& settings) {
  const int zend = usedLines(card);
  for (int i = 2; i <= zend; ++i) {
    if (isCarryOver(card.line(i))) {
      Sub_swaplines(card, 1, i);
    }
  }
  const int first = isCarryOver(card.line(1)) ? 2 : 1;

  // Each line's date is built once and travels with the line.
  std::array<std::optional<Date>, kMaxLines + 1> dates{};
  for (int k = first; k <= zend; ++k) {
    const CardLine& line = card.line(k);
    dates[static_cast<std::size_t>(k)] = MakeDate(line.day, line.month, line.year, settings);
  }
  const auto date = [&dates](int k) -> const std::optional<Date>& {
    return dates[static_cast<std::size_t>(k)];
  };
  const auto swap = [&](int a, int b) {
    Sub_swaplines(card, a, b);
    // The dates must move together with the lines, or later comparisons would use the date of
    // another line.
    std::swap(dates[static_cast<std::size_t>(a)], dates[static_cast<std::size_t>(b)]);
  };
  // An undated line compares as earlier than any date, as the empty optional does.
  const auto later = [&date](int a, int b) { return date(a) > date(b); };
  const auto kindIs = [&card](int k, LineKind kind) { return card.line(k).kind == kind; };

  // One pass of the exchange sort leaves the lines in date order; repeating it from each
  // later start, as the program always did, would change nothing.
  for (int a = first; a < zend; ++a) {
    for (int b = a + 1; b <= zend; ++b) {
      if (later(a, b)) {
        swap(a, b);
      }
    }
  }

  for (int k = first; k < zend; ++k) {
    int sameDate = 0;
    // Counts the lines after k that share its date. Undated lines compare equal to each other, so
    // they form one group too.
    while (k + sameDate < zend && date(k + sameDate + 1) == date(k)) {
      ++sameDate;
    }
    for (int a = k; a < k + sameDate; ++a) {
      for (int b = a + 1; b <= k + sameDate; ++b) {
        // The three tests rank purchase before dividend/fee before sale, and one pair is swapped
        // at most once, since no later test matches a pair just put in order. Sale, dividend,
        // purchase becomes dividend, sale, purchase, then purchase, sale, dividend, and finally
        // purchase, dividend, sale.
        if (kindIs(a, LineKind::Sale) && kindIs(b, LineKind::Purchase)) {
          swap(a, b);
        }
        if (kindIs(a, LineKind::Sale) && kindIs(b, LineKind::DividendFee)) {
          swap(a, b);
        }
        if (kindIs(a, LineKind::DividendFee) && kindIs(b, LineKind::Purchase)) {
          swap(a, b);
        }
      }
    }
  }
}

// Compares no dates: it relies on the card being sorted, so that a sale standing below a purchase
// is not earlier than it.
bool canCombine(const Card& card, int a, int b) {
  if (a < 1 || a >= b || b > usedLines(card)) {
    return false;
  }
  const LineKind first = card.line(a).kind;
  const LineKind second = card.line(b).kind;
  return (first == LineKind::Purchase && second == LineKind::Sale) ||
         (first == LineKind::CarryOver && second == LineKind::DividendFee);
}

std::vector<CombineItem> Sub_combimenu(const Card& card) {
  std::vector<CombineItem> items;
  const int zend = usedLines(card);
  for (int a = 1; a < zend; ++a) {
    for (int b = a + 1; b <= zend; ++b) {
      if (canCombine(card, a, b)) {
        items.push_back({a, b, strForm(a) + " with " + strForm(b)});
      }
    }
  }
  return items;
}

LineCommandResult Sub_combine(Card& card, int a, int b) {
  // canCombine checks b against zend, so the lines are counted before it is asked. No share range
  // check is needed: the same number comes off purchase and sale, which leaves the shares held
  // unchanged.
  Sub_countlines(card);
  if (!canCombine(card, a, b)) {
    return {};
  }
  if (isCarryOver(card.line(a))) {
    combineCarryOverWithDividend(card, a, b);
  } else {
    combinePurchaseWithSale(card, a, b);
  }
  markChanged(card);
  return {LineChange::Applied, Sub_totals(card)};
}

LineCommandResult deleteLine(Card& card, int k) {
  Sub_countlines(card);
  // With purchases of 30000 and 20000 and a sale of 20000, the card holds 30000 shares. Deleting
  // the sale would make that 50000, so it is refused, while deleting either purchase is allowed.
  if (k < 1 || k > card.zend || !keepsShareRange(sharesWithout(card, 0), sharesWithout(card, k))) {
    return {};
  }
  Sub_removeline(card, k);
  markChanged(card);
  return {LineChange::Applied, Sub_totals(card)};
}

LineInput::LineInput(Card& card, int i, const RegionalSettings& settings, const Clock& clock)
    : m_card(&card), m_settings(&settings), m_clock(&clock), m_index(i), m_new(i > card.zend),
      m_saved(card.line(i)), m_line(card.line(i)) {
  ask(LineField::Kind);
}

std::optional<LineInput> Sub_lineinput(Card& card, int i, const RegionalSettings& settings,
                                       const Clock& clock) {
  const int zend = usedLines(card);
  // On a full card zend + 1 is 19, which the second test would let through; the third one stops
  // it.
  if (i < 1 || i > zend + 1 || i > kMaxLines) {
    return std::nullopt;
  }
  return LineInput(card, i, settings, clock);
}

std::optional<LineInput> addLine(Card& card, const RegionalSettings& settings, const Clock& clock) {
  Sub_countlines(card);
  return Sub_lineinput(card, card.zend + 1, settings, clock);
}

std::optional<LineInput> editLine(Card& card, int k, const RegionalSettings& settings,
                                  const Clock& clock) {
  Sub_countlines(card);
  // Sub_lineinput would take zend + 1 as a new line, so that index has to be turned away here. An
  // index below 1 is refused there.
  if (k > card.zend) {
    return std::nullopt;
  }
  return Sub_lineinput(card, k, settings, clock);
}

bool LineInput::isNewLine() const {
  return m_new;
}

void LineInput::ask(LineField field) {
  m_question.field = field;
  m_question.row = m_index;
  m_question.left = columnLeft(field);
  m_question.top = rowTop(m_index);
  m_question.defaultText = defaultFor(field);
}

std::string LineInput::defaultFor(LineField field) const {
  const Card& card = *m_card;
  const bool wasCarryOver = isCarryOver(m_saved);
  switch (field) {
  case LineField::Kind:
    if (!isNewLine()) {
      return std::string(kindLetter(m_saved.kind));
    }
    // The prompt is longer than one character, so pressing Enter on it unchanged is refused by
    // takeKind and the question stays.
    return std::string(isCarryOver(card.line(1)) ? kKindPromptNoCarryOver : kKindPromptAll);
  case LineField::Number:
    if (isNewLine()) {
      // Proposes all shares held, which suits a sale of the whole position or a dividend on it.
      // Without shares the box starts empty.
      return card.sumanz > 0 ? strForm(card.sumanz) : std::string();
    }
    return wasCarryOver ? std::string() : strForm(m_line.number);
  case LineField::Date:
    if (isNewLine()) {
      const Date today = m_clock->today();
      if (card.zend >= 1) {
        const CardLine& last = card.line(card.zend);
        const auto lastDate = MakeDate(last.day, last.month, last.year, *m_settings);
        // In a sorted card the last line has the latest date. If that lies after today, today
        // would put the new line before it, so no date is proposed.
        if (lastDate && *lastDate > today) {
          return std::string();
        }
      }
      return formatShortDate(today, *m_settings);
    }
    if (wasCarryOver) {
      return std::string();
    }
    return formatShortDate(MakeDate(m_saved.day, m_saved.month, m_saved.year, *m_settings),
                           *m_settings);
  case LineField::Amount:
    return isNewLine() ? std::string() : formatGeneral(m_line.lineTotal, *m_settings);
  }
  return std::string();
}

InputState LineInput::answer(std::string_view text) {
  // An ended input returns its final state here, so late answers cannot touch the card again.
  if (m_state != InputState::Asking || text.empty()) {
    return m_state;
  }
  if (text == kCancelAnswer) {
    return cancel();
  }
  switch (m_question.field) {
  case LineField::Kind:
    if (takeKind(text)) {
      // A carry-over line has neither number nor date, so the input goes straight to the amount.
      // When a take function refuses, ask is not called and the same question remains.
      ask(isCarryOver(m_line) ? LineField::Amount : LineField::Number);
    }
    break;
  case LineField::Number:
    if (takeNumber(text)) {
      ask(LineField::Date);
    }
    break;
  case LineField::Date:
    if (takeDate(text)) {
      ask(LineField::Amount);
    }
    break;
  case LineField::Amount:
    if (takeAmount(text)) {
      // The first write to the card in the whole input; until here the answers lived only in
      // m_line.
      m_card->line(m_index) = m_line;
      markChanged(*m_card);
      finish(InputState::Stored);
    }
    break;
  }
  return m_state;
}

InputState LineInput::cancel() {
  if (m_state == InputState::Asking) {
    m_card->line(m_index) = m_saved;
    finish(InputState::Cancelled);
  }
  return m_state;
}

bool LineInput::takeKind(std::string_view text) {
  if (text.size() != 1) {
    return false;
  }
  const LineKind kind = kindFromInputKey(lowerAscii(text.front()));
  switch (kind) {
  case LineKind::None:
    return false;
  case LineKind::Purchase:
  case LineKind::Sale:
  case LineKind::DividendFee:
    break;
  case LineKind::CarryOver: {
    const bool cardHasCarryOver = isCarryOver(m_card->line(1));
    if (cardHasCarryOver && m_index != 1) {
      return false;
    }
    // A carry-over line holds no shares: turning a sale or purchase into one moves the count.
    if (!keepsShareRange(sharesWithout(*m_card, 0), sharesWithout(*m_card, m_index))) {
      return false;
    }
    m_line.number = 0;
    m_line.day = 0;
    m_line.month = 0;
    m_line.year = 0;
    m_line.average = 0.0;
    break;
  }
  }
  // A change between purchase, sale and dividend/fee is not checked against the share range here,
  // because the number question follows and takeNumber checks with the new kind.
  m_line.kind = kind;
  m_cells.lblVg = std::string(kindWord(kind));
  return true;
}

bool LineInput::takeNumber(std::string_view text) {
  const double value = readLeadingNumber(text, m_settings->decimalSeparator());
  // Also refuses NaN, which fails every comparison.
  if (!(std::fabs(value) <= kLargestNumber)) {
    return false;
  }
  // Fractions are cut off: 12.9 becomes 12, and 0.5 becomes 0 and is refused.
  const int number = static_cast<int>(std::floor(value));
  if (number < 1) {
    return false;
  }
  CardLine entered = m_line;
  entered.number = shareCount(number);
  const std::int32_t others = sharesWithout(*m_card, m_index);
  // Compares the card with the saved line against the card with the entered one. With 30000 shares
  // held, a new purchase of 5000 would give 35000 and is refused. A dividend/fee line counts as 0
  // shares here, whatever its number.
  if (!keepsShareRange(others + sharesOf(m_saved), others + sharesOf(entered))) {
    return false;
  }
  m_line.number = entered.number;
  m_cells.lblAn = std::to_string(number);
  return true;
}

bool LineInput::takeDate(std::string_view text) {
  const auto date = parseDate(text, *m_settings);
  if (!date) {
    return false;
  }
  m_line.day = static_cast<std::int16_t>(date->day());
  m_line.month = static_cast<std::int16_t>(date->month());
  m_line.year = static_cast<std::int16_t>(date->year());
  // Formatted from the parsed date and not copied from the typed text, so the cell shows how the
  // entry was understood.
  m_cells.lblDa = formatShortDate(*date, *m_settings);
  return true;
}

bool LineInput::takeAmount(std::string_view text) {
  const double amount = roundAmount(readLeadingNumber(text, m_settings->decimalSeparator()));
  // Tests the value as the 32-bit float it will become in the file, though the line keeps the
  // double.
  if (!std::isfinite(toSingle(amount))) {
    return false;
  }
  // The kind decides the sign of purchases and sales: 500 and -500 both become -500 on a purchase
  // and 500 on a sale. The other kinds keep the typed sign.
  switch (m_line.kind) {
  case LineKind::Purchase:
    m_line.lineTotal = -std::fabs(amount);
    break;
  case LineKind::Sale:
    m_line.lineTotal = std::fabs(amount);
    break;
  case LineKind::DividendFee:
  case LineKind::CarryOver:
  case LineKind::None:
    m_line.lineTotal = amount;
    break;
  }
  // A negative dividend/fee amount is a fee; neither it nor a carry-over line gets an average
  // here. A purchase of 100 shares for -2500 gets -25.
  const bool fee = m_line.kind == LineKind::DividendFee && m_line.lineTotal < 0;
  if (!isCarryOver(m_line) && !fee) {
    m_line.average = lineAverage(m_line);
  }
  return true;
}

void LineInput::finish(InputState state) {
  m_state = state;
  // The order matters: a new line stands at zend + 1 and is sorted only once it is counted.
  // Sorting may move the line, but m_index keeps the row where it was entered.
  Sub_countlines(*m_card);
  Sub_sortlines(*m_card, *m_settings);
  m_findings = Sub_totals(*m_card);
}

} // namespace zarvo
