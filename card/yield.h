// The yield per annum of the loaded card, and of a sale of its shares on paper.
//
// "Calculate &Yield" divides the card's final balance by the capital that was tied up on
// average, weighted by time, and scales it to a year in percent. It is a closed formula: no
// iteration, so the result is the same on every machine, to the bit.
//
// Time is counted in a 360-day calendar (every month 30 days, every year 360), as banks
// count interest. Day 31 is allowed and counts as 31, which would give the 31st of a month
// and the 1st of the next the same count; where two following lines meet like that, the
// earlier one counts a day less, so that the two still lie one day apart. A carry-over line
// has no date of its own: its amount counts as invested from the first dated line on.
//
// A complete card (no shares held) gets its yield at once; the yield is part of the card
// from then on, the card counts as changed and the file stores the yield with it. A card that
// still holds shares first asks two questions, the date and the price per share of a sale on
// paper, in the yellow input field of the card window. The questions are a small state
// machine driven by answer texts, like every question of the card window: it says which
// question is to be asked, with its default text and the cell it is asked over, takes the
// typed text or "ESC", and asks again without a message when an answer cannot be taken. The
// window only shows what the run says, so the same run serves zrvtool, which answers the
// questions from its arguments.
//
// Precision: the arithmetic is done in double; the balance B, the average capital A (after
// every addition and again after the division), the sale price and the yield are 32-bit
// fields and are rounded to single precision whenever a value is stored into them, as the
// yields in existing files were made. Each of these roundings decides the second decimal of
// some yields, so leaving one out would make a yield computed again differ from the stored
// one. The running balance of the lines is kept in double, like the line totals it adds.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "card/card_form.h"
#include "core/card.h"
#include "core/clock.h"
#include "core/regional_settings.h"

namespace zarvo {

// The consistency error of a card that has sold more shares than it bought. The UI beeps and
// shows it with the exclamation icon; the card is left as it was.
inline constexpr std::string_view kNegativeSharesError = "Card-Error:  sumanz% < 0";
// The same for a card whose shares held lie beyond the 16-bit count (only a damaged file or
// a pasted text can hold one): the count the totals keep is cut to 32767, and a yield on it
// would be a figure for another position.
inline constexpr std::string_view kShareCountOverflowError = "Card-Error:  sumanz% > 32767";

// The yield shown when the period or the average capital gives nothing to divide by: a
// profit gives it, a loss its negative.
inline constexpr double kYieldLimit = 99999.99;

// The day of a date in the 360-day calendar: 360 (year - 1) + 30 (month - 1) + day.
std::int32_t dayCount360(int day, int month, int year);

// The day counts t(0) to t(19) of the lines of card: t(i) for the dated lines from the first
// one to zend, with the earlier of two following lines a day lower where their counts meet
// on different days, and t(1) of a carry-over line equal to t(2). All other places are 0.
using YieldDayCounts = std::array<std::int32_t, kMaxLines + 2>;
YieldDayCounts yieldDayCounts(const Card& card);

// The working figures of one calculation.
struct YieldFigures {
  float balance = 0.0f;        // B: the card's balance after the sale on paper, if any
  float averageCapital = 0.0f; // A: time-weighted average capital (the sum while days is 0)
  std::int32_t days = 0;       // D: t(L) - t(1)
  float yieldPa = 0.0f;        // the yield in percent, two decimals, or a limit value
};

// The yield over the lines 1 to zend and, when last is zend + 1, the sale of the shares held
// on day t[last] at card.salePrice. Reads the card's totals and amounts; changes nothing.
YieldFigures calculateYield(const Card& card, const YieldDayCounts& t, int last);

// The two questions of a sale on paper.
enum class YieldQuestion { SaleDate, SalePrice };

// Why the last answer was not taken; the question is then asked again, without a message.
enum class YieldRejection {
  None,
  NotADate,             // the text is no date in the locale's order
  NotAfterLastLine,     // the date is not later than the last line in the 360-day count
  PriceRoundsToNothing, // the price, rounded to two decimals, is 0 (or no finite number)
};

// A yield cell (lblS element 10 to 21) and the text it shows.
struct YieldCellText {
  int element = 0;
  std::string text;

  friend bool operator==(const YieldCellText&, const YieldCellText&) = default;
};

struct YieldPrompt {
  YieldQuestion question = YieldQuestion::SaleDate;
  // The lblS element the input field lies over: 11 for the date, 13 for the price; and the
  // field's place there, in twips in the card window's client area (card_form.h).
  int element = 11;
  int left = totalsCellPlace(11).left;
  int top = totalsCellPlace(11).top;
  // The width of the input field: its normal kLineBoxWidth, kYieldPriceBoxWidth over the price.
  int widthTwips = kLineBoxWidth;
  // Offered selected, so that typing replaces it. The date: today when that is past the last
  // line, else the first day after it that the 360-day count places after it (two days after
  // a 31st). The price: the effective average price as a positive amount, "Fixed".
  std::string defaultText;
  // What the yield rows show while the question is asked, written over the current display.
  std::vector<YieldCellText> cells;
};

enum class YieldStage {
  Asking,   // a question waits: prompt() says which
  Finished, // the yield is on the card, the totals are recomputed: show the card
  // Esc: no yield is shown; show the card. Esc at the date sets saleDay 0, Esc at the price
  // also saleMonth, saleYear and yieldPa.
  Cancelled,
  Refused, // a consistency error (refusal()); the card is unchanged
};

class YieldRun {
public:
  YieldStage stage() const { return m_stage; }
  // Only while Asking.
  const YieldPrompt& prompt() const { return m_prompt; }
  // Why the question being asked is asked again; None for its first asking.
  YieldRejection lastRejection() const { return m_rejection; }
  // Only when Refused: kNegativeSharesError or kShareCountOverflowError.
  std::string_view refusal() const { return m_refusal; }
  // Only when Finished.
  const YieldFigures& figures() const { return m_figures; }

  // The text typed for the question asked (the input field's text on Enter), or "ESC"
  // (kCancelAnswer of the line input) to cancel. An empty text is no answer and changes
  // nothing, as Enter on an empty field; so does any answer unless Asking.
  void answer(std::string_view text);

private:
  friend YieldRun Sub_yield(Card& card, const RegionalSettings& settings, const Clock& clock);
  YieldRun(Card& card, const RegionalSettings& settings, const Clock& clock)
      : m_card(&card), m_settings(&settings), m_clock(&clock) {}

  void start();
  void askSaleDate();
  void askSalePrice();
  void takeSaleDate(std::string_view text);
  void takeSalePrice(std::string_view text);
  void finish();
  std::string defaultSaleDate() const;

  Card* m_card;
  const RegionalSettings* m_settings;
  const Clock* m_clock;
  YieldStage m_stage = YieldStage::Asking;
  YieldPrompt m_prompt;
  YieldRejection m_rejection = YieldRejection::None;
  std::string_view m_refusal;
  YieldDayCounts m_t{};
  int m_last = 0;
  YieldFigures m_figures;
};

// Starts "Calculate &Yield" on card. A complete card is Finished at once (yieldPa set,
// saleDay -1, changed 1); a card that holds shares asks the sale date first; a card that sold
// more shares than it bought is Refused. The totals are recomputed first and the lines
// sorted. card, settings and clock must outlive the run, which the card window or a zrvtool
// command holds only while it asks.
YieldRun Sub_yield(Card& card, const RegionalSettings& settings, const Clock& clock);

} // namespace zarvo
