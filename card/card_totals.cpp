#include "card/card_totals.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "core/number_reading.h"

namespace zarvo {

namespace {

// The place counting reads beyond the line table, which no command ever fills.
constexpr int kCheckedPlace = kMaxLines + 1;

double lineAverage(const CardLine& line) {
  switch (line.kind) {
  case LineKind::Purchase:
  case LineKind::Sale:
  case LineKind::DividendFee:
    // A count of 0 comes only from a damaged file; 0 keeps every later product finite.
    return line.number == 0 ? 0.0 : line.lineTotal / line.number;
  case LineKind::CarryOver:
  case LineKind::None:
    return 0.0;
  }
  return 0.0;
}

// One addition to a 32-bit sum field: added in double, rounded when stored.
void addToSum(float& sum, double amount) {
  sum = toSingle(static_cast<double>(sum) + amount);
}

std::int16_t clampToShareCount(std::int32_t shares, bool& clamped) {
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

} // namespace

std::optional<std::string_view> Sub_countlines(Card& card) {
  std::int16_t count = 0;
  while (count < kMaxLines && card.line(count + 1).used()) {
    ++count;
  }
  card.zend = count;
  if (count == kMaxLines && card.line(kCheckedPlace).used()) {
    return kZendOverflowError;
  }
  return std::nullopt;
}

TotalsFindings Sub_totals(Card& card) {
  TotalsFindings findings;
  findings.consistencyError = Sub_countlines(card);

  for (int k = 1; k <= kMaxLines; ++k) {
    card.line(k).average = lineAverage(card.line(k));
  }

  card.sumCarry = 0.0f;
  card.sumPurchases = 0.0f;
  card.sumSales = 0.0f;
  card.sumDividends = 0.0f;
  // Only line 1 can be the carry-over line; a carry-over kind further down is not counted.
  if (card.line(1).kind == LineKind::CarryOver) {
    card.sumCarry = toSingle(card.line(1).lineTotal);
  }

  std::int32_t shares = 0;
  for (int k = 1; k <= card.zend; ++k) {
    const CardLine& line = card.line(k);
    switch (line.kind) {
    case LineKind::Purchase:
      addToSum(card.sumPurchases, line.lineTotal);
      shares += line.number;
      break;
    case LineKind::Sale:
      addToSum(card.sumSales, line.lineTotal);
      shares -= line.number;
      break;
    case LineKind::DividendFee:
      addToSum(card.sumDividends, line.lineTotal);
      break;
    case LineKind::CarryOver:
    case LineKind::None:
      break;
    }
  }

  card.cardTotal = toSingle(static_cast<double>(card.sumCarry) + card.sumPurchases + card.sumSales +
                            card.sumDividends);
  card.sumanz = clampToShareCount(shares, findings.sharesClamped);
  if (shares == 0) {
    card.effAvgPrice = 0.0f;
  } else {
    const double perShare = 1000.0 * static_cast<double>(card.cardTotal) / shares;
    card.effAvgPrice = toSingle(std::floor(perShare + 0.5) / 1000.0);
  }
  return findings;
}

} // namespace zarvo
