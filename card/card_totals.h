// The loaded card's line count, per-line averages and totals.
//
// This is the one place where these figures are made: every editing command, the yield, the
// paste, the card loading and every evaluation walk run Sub_totals after changing or reading
// lines, and everything that shows or stores a total takes it from the card as left here.
//
// Precision: the arithmetic is done in double, and each of the four sums is a 32-bit field, so
// it is rounded to single precision after every single addition, exactly as the stored figures
// have always been made. Rounding only once at the end would give other bits for large or
// finely divided amounts, and the file, the summary and the evaluations would then disagree
// with each other. cardTotal is one expression over the four sums: added in double in the
// order carry, purchases, sales, dividends, and rounded once when stored.
//
// Damaged files can hold what no command produces; the choices for those cases:
// - A kind word in place 19 (beyond the 18 lines) is reported as a consistency error; the
//   count stays at 18, so place 19 is never totalled, shown or saved.
// - The shares held are summed in 32 bits, where no card can overflow. When the sum leaves
//   the range of the 16-bit sumanz it is clamped to the nearest limit (-32768 or 32767) and
//   reported, never wrapped: a wrapped count could turn a held position into a complete one
//   (65536 shares into 0) or into a negative one, and the card would then be shown, saved and
//   evaluated as something it is not. The effective average price divides by the true sum.
// - A purchase, sale or dividend/fee line with number 0 gets the average 0 instead of an
//   infinite or undefined quotient, so that combining or showing such a line stays finite.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

#include "core/card.h"
#include "core/number_reading.h"

namespace zarvo {

// The consistency error of a kind word found in place 19 while counting. The UI beeps and
// shows it with the exclamation icon.
inline constexpr std::string_view kZendOverflowError = "Card-Error:  zend >= 19";

// Sets zend to the number of used lines counted from line 1 up to the first place that holds
// no kind word. Returns kZendOverflowError when place 19 holds one (zend is then 18).
std::optional<std::string_view> Sub_countlines(Card& card);

// What Sub_totals found wrong with a card that only a damaged file can hold.
struct TotalsFindings {
  // kZendOverflowError from the count, to be shown after a beep.
  std::optional<std::string_view> consistencyError;
  // The shares held lay outside the 16-bit range; sumanz holds the nearest limit.
  bool sharesClamped = false;

  bool sound() const { return !consistencyError && !sharesClamped; }
};

// Counts the lines, then recomputes the average of every line 1 to 18, the four sums,
// cardTotal, sumanz and effAvgPrice. Leaves the lines' numbers, dates and amounts alone.
TotalsFindings Sub_totals(Card& card);

// What Sub_totals sums of one line: its kind, its number of shares and its amount.
struct LineFigures {
  LineKind kind = LineKind::None;
  std::int16_t number = 0;
  double lineTotal = 0.0;
};

// Whether the totals make every figure of a card. Every load of a card does; a walk whose
// evaluation shows only sums (the sum statistics, the pie charts, the one-year development)
// leaves out the effective average price, which costs the only divisions of a card's totals,
// and the last purchase date: effAvgPrice is then left 0 and lastPurchaseDate empty.
enum class CardFigures { All, SumsOnly };

// The four sums, cardTotal, sumanz and effAvgPrice of lines 1 to zend, into card, as Sub_totals
// makes them; line(k) gives the figures of line k. Sub_totals sums the loaded card through
// this, and the evaluations' walk sums a card's slots through it without loading its lines.
template <class LineAt>
TotalsFindings sumLines(int zend, LineAt line, Card& card, CardFigures figures = CardFigures::All);

namespace totals_detail {
// One addition to a 32-bit sum field: added in double, rounded when stored.
inline void addToSum(float& sum, double amount) {
  sum = toSingle(static_cast<double>(sum) + amount);
}
inline std::int16_t clampToShareCount(std::int32_t shares, bool& clamped) {
  constexpr std::int32_t kLowest = std::numeric_limits<std::int16_t>::min();
  constexpr std::int32_t kHighest = std::numeric_limits<std::int16_t>::max();
  if (shares < kLowest) {
    clamped = true;
    return static_cast<std::int16_t>(kLowest);
  }
  if (shares > kHighest) {
    clamped = true;
    return static_cast<std::int16_t>(kHighest);
  }
  return static_cast<std::int16_t>(shares);
}
// Inline: the walks over every card finish the totals of each.
inline void finishTotals(std::int32_t shares, Card& card, TotalsFindings& findings,
                         CardFigures figures) {
  card.cardTotal = toSingle(static_cast<double>(card.sumCarry) + card.sumPurchases + card.sumSales +
                            card.sumDividends);
  card.sumanz = clampToShareCount(shares, findings.sharesClamped);
  if (shares == 0 || figures == CardFigures::SumsOnly) {
    card.effAvgPrice = 0.0f;
  } else {
    const double perShare = 1000.0 * static_cast<double>(card.cardTotal) / shares;
    card.effAvgPrice = toSingle(std::floor(perShare + 0.5) / 1000.0);
  }
}
} // namespace totals_detail

// The figures of a card's totals that depend on the period it is totalled within, as the
// walks of sums make them, and the shares held before they are clamped to sumanz.
struct SumsWithin {
  std::int16_t zend = 0;
  float sumCarry = 0.0f;
  float sumPurchases = 0.0f;
  float sumSales = 0.0f;
  float sumDividends = 0.0f;
  std::int32_t shares = 0;

  // Into card, its totals finished from them as sumCardAsEvaluated finishes them: the card
  // then holds what sumCardAsEvaluated leaves within that period, provided its other figures
  // are the same card's.
  TotalsFindings applyTo(Card& card) const {
    card.zend = zend;
    card.sumCarry = sumCarry;
    card.sumPurchases = sumPurchases;
    card.sumSales = sumSales;
    card.sumDividends = sumDividends;
    TotalsFindings findings;
    totals_detail::finishTotals(shares, card, findings, CardFigures::SumsOnly);
    return findings;
  }
};

template <class LineAt>
TotalsFindings sumLines(int zend, LineAt line, Card& card, CardFigures figures) {
  TotalsFindings findings;
  card.sumCarry = 0.0f;
  // Only line 1 can be the carry-over line; a carry-over kind further down is not counted.
  if (zend >= 1) {
    if (const LineFigures first = line(1); first.kind == LineKind::CarryOver) {
      card.sumCarry = toSingle(first.lineTotal);
    }
  }
  // Each line is added to the sum of its kind, looked up by the kind rather than picked by a
  // branch: the kinds of a card's lines follow no order a branch could guess. The lines of
  // the other kinds go into sums nobody reads.
  std::array<float, 5> sums{};
  static_assert(static_cast<int>(LineKind::None) == 0 &&
                static_cast<int>(LineKind::CarryOver) == 4);
  constexpr std::array<std::int32_t, 5> kShareSign = {0, 1, -1, 0, 0};
  std::int32_t shares = 0;
  for (int k = 1; k <= zend; ++k) {
    const LineFigures figuresOfLine = line(k);
    const auto kind = static_cast<std::size_t>(figuresOfLine.kind);
    totals_detail::addToSum(sums[kind], figuresOfLine.lineTotal);
    shares += kShareSign[kind] * figuresOfLine.number;
  }
  card.sumPurchases = sums[static_cast<std::size_t>(LineKind::Purchase)];
  card.sumSales = sums[static_cast<std::size_t>(LineKind::Sale)];
  card.sumDividends = sums[static_cast<std::size_t>(LineKind::DividendFee)];
  totals_detail::finishTotals(shares, card, findings, figures);
  return findings;
}

} // namespace zarvo
