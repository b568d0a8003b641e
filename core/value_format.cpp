#include "core/value_format.h"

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

namespace zarvo {
namespace {

std::string joinWithBlanks(int first, int second, int third) {
  return std::to_string(first) + ' ' + std::to_string(second) + ' ' + std::to_string(third);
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

struct CodePoint {
  char32_t value;
  std::size_t length;
};

// The code point at text[pos]; a malformed sequence is one byte read as U+FFFD, so the walk
// always moves on.
CodePoint decodeUtf8(std::string_view text, std::size_t pos) {
  constexpr CodePoint kReplacement{0xFFFD, 1};
  const auto lead = static_cast<unsigned char>(text[pos]);
  if (lead < 0x80) {
    return {lead, 1};
  }
  std::size_t length = 0;
  char32_t value = 0;
  if (lead >= 0xC2 && lead < 0xE0) {
    length = 2;
    value = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead < 0xF0) {
    length = 3;
    value = lead & 0x0Fu;
  } else if (lead >= 0xF0 && lead < 0xF5) {
    length = 4;
    value = lead & 0x07u;
  } else {
    return kReplacement;
  }
  if (pos + length > text.size()) {
    return kReplacement;
  }
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[pos + i]);
    if ((next & 0xC0) != 0x80) {
      return kReplacement;
    }
    value = (value << 6) | (next & 0x3Fu);
  }
  static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (value < kSmallest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
    return kReplacement;
  }
  return {value, length};
}

void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// The currency formats put the unit among digits, blanks and the punctuation of numbers;
// codes 33 to 43 (quotes, "$", "%", "&", parentheses, "*", "+") and everything from "@" up
// (letters, "£", "€", "¥") may belong to a unit, the rest of the first 64 codes may not.
bool belongsToUnit(char32_t c) {
  return (c >= 33 && c <= 43) || c >= 64;
}

std::string unitCharacters(std::string_view formatted) {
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

} // namespace

std::optional<Date> MakeDate(int day, int month, int year, const RegionalSettings& settings) {
  if (parseDate("30 12 2000", settings)) {
    return parseDate(joinWithBlanks(day, month, year), settings);
  }
  if (parseDate("12 30 2000", settings)) {
    return parseDate(joinWithBlanks(month, day, year), settings);
  }
  if (parseDate("2000 12 30", settings)) {
    return parseDate(joinWithBlanks(year, month, day), settings);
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
    formatted.clear();
  }
  std::string unit = unitCharacters(formatted);
  if (unit.empty()) {
    return {std::string(kFallbackCurrencyUnit), true};
  }
  return {std::move(unit), false};
}

} // namespace zarvo
