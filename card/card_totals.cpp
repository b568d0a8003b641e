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
  const std::optional<std::string_view> consistencyError = Sub_countlines(card);
  for (int k = 1; k <= kMaxLines; ++k) {
    card.line(k).average = lineAverage(card.line(k));
  }
  TotalsFindings findings = sumLines(
      card.zend,
      [&card](int k) {
        const CardLine& line = card.line(k);
        return LineFigures{line.kind, line.number, line.lineTotal};
      },
      card);
  findings.consistencyError = consistencyError;
  return findings;
}

} // namespace zarvo
