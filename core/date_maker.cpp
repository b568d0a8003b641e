#include "core/date_maker.h"

#include "core/date_parser.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace zarvo {
namespace {

std::string joinWithBlanks(int first, int second, int third) {
  return std::to_string(first) + ' ' + std::to_string(second) + ' ' + std::to_string(third);
}

// What a date pattern tells MakeDate: the order of its fields (as the parser takes them:
// weekday names left out, each of day, month and year exactly once), and whether no literal
// text in it holds a digit or a minus sign. Then none of its text can be taken for part of a
// text of numbers joined by blanks, and the parser reads such a text number by number.
struct PatternShape {
  DateMaker::Order order = DateMaker::Order::None;
  bool literalsHoldNoNumberCharacters = true;
};

PatternShape shapeOf(std::string_view pattern) {
  using Kind = DatePatternPiece::Kind;
  // The shape depends on the pattern text alone, and the text is asked for every time: the
  // last one taken apart is kept, so that loading a card does not split the same pattern
  // again, while a changed pattern is seen at once.
  thread_local std::string lastPattern;
  thread_local std::optional<PatternShape> lastShape;
  if (lastShape && pattern == lastPattern) {
    return *lastShape;
  }
  PatternShape shape;
  std::array<Kind, 3> fields{};
  std::size_t count = 0;
  for (const DatePatternPiece& piece : splitDatePattern(pattern)) {
    switch (piece.kind) {
    case Kind::Literal:
      if (piece.text.find_first_of("0123456789-") != std::string::npos) {
        shape.literalsHoldNoNumberCharacters = false;
      }
      break;
    case Kind::Day:
    case Kind::Month:
    case Kind::Year:
      if (count < fields.size()) {
        fields[count] = piece.kind;
      }
      ++count;
      break;
    case Kind::Weekday:
      break;
    }
  }
  if (count == fields.size()) {
    if (fields == std::array{Kind::Day, Kind::Month, Kind::Year}) {
      shape.order = DateMaker::Order::DMY;
    } else if (fields == std::array{Kind::Month, Kind::Day, Kind::Year}) {
      shape.order = DateMaker::Order::MDY;
    } else if (fields == std::array{Kind::Year, Kind::Month, Kind::Day}) {
      shape.order = DateMaker::Order::YMD;
    }
  }
  lastPattern = pattern;
  lastShape = shape;
  return shape;
}

} // namespace

std::optional<Date> MakeDate(int day, int month, int year, const RegionalSettings& settings) {
  return DateMaker(settings).make(day, month, year);
}

DateMaker::DateMaker(const RegionalSettings& settings) : m_settings(&settings) {
  const PatternShape shape = shapeOf(settings.shortDatePattern());
  // Such a pattern's parser takes the one probe text written in the pattern's own order, so
  // the order is the pattern's without offering the probes.
  if (shape.literalsHoldNoNumberCharacters) {
    m_order = shape.order;
    m_readsPlainNumbers = m_order != Order::None;
    return;
  }
  if (parseDate("30 12 2000", settings)) {
    m_order = Order::DMY;
  } else if (parseDate("12 30 2000", settings)) {
    m_order = Order::MDY;
  } else if (parseDate("2000 12 30", settings)) {
    m_order = Order::YMD;
  }
}

std::optional<Date> DateMaker::throughText(int day, int month, int year) const {
  switch (m_order) {
  case Order::None:
    return std::nullopt;
  case Order::DMY:
    return parseDate(joinWithBlanks(day, month, year), *m_settings);
  case Order::MDY:
    return parseDate(joinWithBlanks(month, day, year), *m_settings);
  case Order::YMD:
    return parseDate(joinWithBlanks(year, month, day), *m_settings);
  }
  return std::nullopt;
}

} // namespace zarvo
