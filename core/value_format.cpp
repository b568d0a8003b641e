#include "core/value_format.h"

#include "core/code_points.h"
#include "core/date_parser.h"
#include "core/number_reading.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <exception>
#include <utility>
#include <vector>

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

std::string padded(int value, int width) {
  std::string digits = std::to_string(value);
  if (static_cast<int>(digits.size()) < width) {
    digits.insert(0, static_cast<std::size_t>(width) - digits.size(), '0');
  }
  return digits;
}

// Whether a finite, non-negative value lies exactly half-way between two texts with the given
// decimals. The value is m * 2^e with a whole m; times 10^decimals it is m * 5^decimals *
// 2^(e + decimals), and since 5^decimals is odd its fractional part is exactly one half when m
// has one trailing zero bit fewer than the power of two divides away.
bool isHalfway(double magnitude, int decimals) {
  if (magnitude == 0) {
    return false;
  }
  int exponent = 0;
  const double fraction = std::frexp(magnitude, &exponent);
  const auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
  return std::countr_zero(mantissa) + (exponent - 53) + decimals == -1;
}

std::string fixedText(double magnitude, int precision) {
  // Enough for the largest double written out in full with a few decimals.
  std::array<char, 400> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude,
                                    std::chars_format::fixed, precision);
  return std::string(buffer.data(), result.ptr);
}

// The exact text of a half-way value written with one decimal more ends in 5; dropping it and
// adding one in the last remaining place rounds away from zero, where to_chars would round to
// the even digit.
std::string roundedAwayFromZero(double magnitude, int decimals) {
  std::string text = fixedText(magnitude, decimals + 1);
  text.pop_back();
  if (text.back() == '.') {
    text.pop_back();
  }
  for (auto it = text.rbegin(); it != text.rend(); ++it) {
    if (*it == '.') {
      continue;
    }
    if (*it != '9') {
      ++*it;
      return text;
    }
    *it = '0';
  }
  return '1' + text;
}

// formatDecimals for the values every window and list shows: up to three decimals of a
// magnitude below 2^53. The magnitude is m * 2^e with a whole m below 2^53 and e at most 0, so
// m * 10^decimals fits 64 bits and the rounding is done on the exact value in whole numbers:
// the bits shifted out are compared with one half, and exactly one half goes away from zero.
// That is the rule the general path follows through the decimal text, for a fraction of its
// cost; a list of 100,000 cards writes an amount for every card. Nothing for other values.
std::optional<std::string> formatSmallDecimals(double value, int decimals,
                                               std::string_view decimalSeparator) {
  constexpr std::uint64_t kPowers[] = {1, 10, 100, 1000};
  const double magnitude = std::fabs(value);
  if (decimals < 0 || decimals > 3 || !(magnitude < 0x1p53)) {
    return std::nullopt;
  }
  const auto bits = std::bit_cast<std::uint64_t>(magnitude);
  const auto biased = static_cast<int>(bits >> 52);
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  const std::uint64_t mantissa = biased == 0 ? fraction : fraction | (std::uint64_t{1} << 52);
  const int shift = biased == 0 ? 1074 : 1075 - biased; // magnitude = mantissa / 2^shift
  const std::uint64_t scaled = mantissa * kPowers[decimals];
  std::uint64_t units = 0;
  if (shift <= 0) {
    units = scaled; // shift is 0 here: the magnitude is below 2^53
  } else if (shift < 64) {
    units = scaled >> shift;
    const std::uint64_t rest = scaled & ((std::uint64_t{1} << shift) - 1);
    if (rest >= (std::uint64_t{1} << (shift - 1))) {
      ++units;
    }
  }
  // The digits of units, with at least one before the decimals.
  std::array<char, 24> digits{};
  const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), units).ptr;
  std::string_view written(digits.data(), static_cast<std::size_t>(end - digits.data()));
  const auto places = static_cast<std::size_t>(decimals);
  std::string text;
  text.reserve(written.size() + places + 2 + decimalSeparator.size());
  if (value < 0 && units != 0) {
    text += '-';
  }
  if (written.size() <= places) {
    text += '0';
    if (places > 0) {
      text += decimalSeparator;
    }
    text.append(places - written.size(), '0');
    text += written;
    return text;
  }
  text += written.substr(0, written.size() - places);
  if (places > 0) {
    text += decimalSeparator;
    text += written.substr(written.size() - places);
  }
  return text;
}

void replaceDecimalPoint(std::string& text, std::string_view decimalSeparator) {
  const std::size_t point = text.find('.');
  if (point != std::string::npos) {
    text.replace(point, 1, decimalSeparator);
  }
}

std::string nonFiniteText(double value) {
  if (std::isnan(value)) {
    return "nan";
  }
  return value < 0 ? "-inf" : "inf";
}

// The currency formats put the unit among digits, blanks and the punctuation of numbers;
// codes 33 to 43 (quotes, "$", "%", "&", parentheses, "*", "+") and everything from "@" up
// (letters, "£", "€", "¥") may belong to a unit, the rest of the first 64 codes may not. From
// "@" up, the digits of other scripts ("۰", "০", "०"), their locale's separators ("٫", "٬"),
// the wide blanks and the direction marks the format wraps an Arabic or Persian unit in
// belong to the number or to the way it is shown, not to the unit.
class UnitFilter {
public:
  explicit UnitFilter(const RegionalSettings& settings) {
    for (const std::string& separator : {settings.decimalSeparator(), settings.groupSeparator()}) {
      for (std::size_t pos = 0; pos < separator.size();) {
        const CodePoint c = decodeUtf8(separator, pos);
        m_separators.push_back(c.value);
        pos += c.length;
      }
    }
  }

  std::string unitCharacters(std::string_view formatted) const {
    std::string unit;
    for (std::size_t pos = 0; pos < formatted.size();) {
      const CodePoint c = decodeUtf8(formatted, pos);
      if (belongsToUnit(c.value)) {
        appendUtf8(unit, c.value);
      }
      pos += c.length;
    }
    return unit;
  }

private:
  bool belongsToUnit(char32_t c) const {
    if (c < 33 || (c > 43 && c < 64)) {
      return false;
    }
    return !isDecimalDigit(c) && !isBlank(c) && !isFormatCharacter(c) &&
           std::find(m_separators.begin(), m_separators.end(), c) == m_separators.end();
  }

  std::vector<char32_t> m_separators;
};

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

std::string formatShortDate(Date date, const RegionalSettings& settings) {
  using Kind = DatePatternPiece::Kind;
  std::string text;
  for (const DatePatternPiece& piece : splitDatePattern(settings.shortDatePattern())) {
    switch (piece.kind) {
    case Kind::Literal:
      text += piece.text;
      break;
    case Kind::Day:
      text += padded(date.day(), piece.width);
      break;
    case Kind::Month:
      // Month names ("MMM") would not read back; their place gets the number.
      text += padded(date.month(), std::min(piece.width, 2));
      break;
    case Kind::Year:
      text += padded(date.year(), 4);
      break;
    case Kind::Weekday:
      break;
    }
  }
  return text;
}

std::string formatShortDate(const std::optional<Date>& date, const RegionalSettings& settings) {
  return date ? formatShortDate(*date, settings) : "?";
}

std::string widestShortDate(const RegionalSettings& settings) {
  return formatShortDate(Date::fromYmd(2000, 12, 28).value(), settings);
}

std::optional<Pattern> patternFromName(std::string_view name) {
  for (const Pattern pattern : {Pattern::Fixed, Pattern::Thousandths, Pattern::Currency,
                                Pattern::Percent, Pattern::WholePercent}) {
    if (patternName(pattern) == name) {
      return pattern;
    }
  }
  return std::nullopt;
}

std::string_view patternName(Pattern pattern) {
  switch (pattern) {
  case Pattern::Fixed:
    return "Fixed";
  case Pattern::Thousandths:
    return "0.000";
  case Pattern::Currency:
    return "Currency";
  case Pattern::Percent:
    return "Percent";
  case Pattern::WholePercent:
    return "###%";
  }
  return {};
}

std::string formatDecimals(double value, int decimals, std::string_view decimalSeparator) {
  if (!std::isfinite(value)) {
    return nonFiniteText(value);
  }
  if (std::optional<std::string> text = formatSmallDecimals(value, decimals, decimalSeparator)) {
    return *std::move(text);
  }
  const double magnitude = std::fabs(value);
  std::string text = isHalfway(magnitude, decimals) ? roundedAwayFromZero(magnitude, decimals)
                                                    : fixedText(magnitude, decimals);
  const bool roundsToZero = text.find_first_not_of("0.") == std::string::npos;
  if (value < 0 && !roundsToZero) {
    text.insert(0, 1, '-');
  }
  replaceDecimalPoint(text, decimalSeparator);
  return text;
}

std::string FormatValue(double value, Pattern pattern, const RegionalSettings& settings) {
  switch (pattern) {
  case Pattern::Fixed:
    return formatDecimals(value, 2, settings.decimalSeparator());
  case Pattern::Thousandths:
    return formatDecimals(value, 3, settings.decimalSeparator());
  case Pattern::Currency:
    return settings.formatCurrency(value);
  case Pattern::Percent:
    return formatDecimals(value * 100, 2, settings.decimalSeparator()) + '%';
  case Pattern::WholePercent: {
    std::string whole = formatDecimals(value * 100, 0, settings.decimalSeparator());
    // "###" has no zero digit: nothing rounds to zero shows as no digits at all.
    if (whole == "0") {
      whole.clear();
    }
    return whole + '%';
  }
  }
  return {};
}

std::string formatGeneral(double value, const RegionalSettings& settings) {
  const float single = toSingle(value);
  if (single == 0) {
    return "0";
  }
  if (!std::isfinite(single)) {
    return nonFiniteText(single);
  }
  // The widest single in full, 39 digits, or the smallest with its 45 decimals, fits.
  std::array<char, 64> buffer{};
  const auto result =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), single, std::chars_format::fixed);
  std::string text(buffer.data(), result.ptr);
  replaceDecimalPoint(text, settings.decimalSeparator());
  return text;
}

CurrencyDetection detectCurrencyUnit(const RegionalSettings& settings) {
  std::string formatted;
  try {
    formatted = settings.formatCurrency(0);
  } catch (const std::exception&) {
    return {std::string(kFallbackCurrencyUnit), true};
  }
  const UnitFilter filter(settings);
  // A format that writes no unit of its own beside the zero leaves the locale's symbol, and
  // where that is only an invisible placeholder, the currency's code ("CVE").
  for (const std::string& text :
       {formatted, settings.currencySymbol(), settings.currencyIsoCode()}) {
    std::string unit = filter.unitCharacters(text);
    if (!unit.empty()) {
      return {std::move(unit), false};
    }
  }
  return {std::string(kFallbackCurrencyUnit), true};
}

} // namespace zarvo
