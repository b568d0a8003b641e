// Small builders for the cards the card tests work on.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "core/card.h"

namespace zarvo::fixture {

struct LineFields {
  LineKind kind;
  int number;
  double lineTotal;
  int year = 0;
  int month = 0;
  int day = 0;
};

inline CardLine makeLine(const LineFields& fields) {
  CardLine line;
  line.kind = fields.kind;
  line.number = static_cast<std::int16_t>(fields.number);
  line.lineTotal = fields.lineTotal;
  line.year = static_cast<std::int16_t>(fields.year);
  line.month = static_cast<std::int16_t>(fields.month);
  line.day = static_cast<std::int16_t>(fields.day);
  return line;
}

// A card holding the lines in places 1, 2, ...; zend and the totals are left to the caller.
inline Card makeCard(std::initializer_list<LineFields> lines) {
  Card card;
  int place = 1;
  for (const LineFields& fields : lines) {
    card.line(place++) = makeLine(fields);
  }
  return card;
}

inline LineFields purchase(int number, double total, int y = 1995, int m = 1, int d = 1) {
  return {LineKind::Purchase, number, total, y, m, d};
}
inline LineFields sale(int number, double total, int y = 1995, int m = 6, int d = 1) {
  return {LineKind::Sale, number, total, y, m, d};
}
inline LineFields dividend(int number, double total, int y = 1995, int m = 3, int d = 1) {
  return {LineKind::DividendFee, number, total, y, m, d};
}
inline LineFields carryOver(double total) {
  return {LineKind::CarryOver, 0, total};
}

} // namespace zarvo::fixture
