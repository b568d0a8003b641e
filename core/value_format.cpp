#include "core/value_format.h"

#include "core/code_points.h"
#include "core/date_parser.h"
#include "core/number_reading.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <exception>
#include <utility>
#include <vector>

namespace zarvo {
namespace {

std::string padded(int value, int width) {
  std::string digits = std::to_string(value);
  if (static_cast<int>(digits.size()) < width) {
    digits.insert(0, static_cast<std::size_t>(width) - digits.size(), '0');
  }
  return digits;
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

// The text without its blanks and invisible marks: the locale's currency symbol as it stands
// beside the number, every letter and mark of it kept ("ج.م.", "S/", "B/.", "лв.").
std::string withoutBlanksAndMarks(std::string_view text) {
  std::string kept;
  for (std::size_t pos = 0; pos < text.size();) {
    const CodePoint c = decodeUtf8(text, pos);
    if (!isBlank(c.value) && !isFormatCharacter(c.value)) {
      kept.append(text.substr(pos, c.length));
    }
    pos += c.length;
  }
  return kept;
}

} // namespace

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

std::string isolatedForLine(std::string_view text) {
  if (!holdsRightToLeft(text)) {
    return std::string(text);
  }
  std::string isolated(kFirstStrongIsolate);
  isolated += text;
  isolated += kPopDirectionalIsolate;
  return isolated;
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
  // The symbol the format writes beside the number is the unit, with the full stops and
  // slashes that belong to it: the filter below would make "ج.م." another word, "جم".
  const std::string symbol = withoutBlanksAndMarks(settings.currencySymbol());
  if (!symbol.empty() && withoutBlanksAndMarks(formatted).find(symbol) != std::string::npos) {
    return {symbol, false};
  }
  const UnitFilter filter(settings);
  if (std::string unit = filter.unitCharacters(formatted); !unit.empty()) {
    return {std::move(unit), false};
  }
  // A format that writes no unit of its own beside the zero leaves the locale's symbol, and
  // where that is only an invisible placeholder, the currency's code ("CVE").
  if (!symbol.empty()) {
    return {symbol, false};
  }
  if (std::string unit = filter.unitCharacters(settings.currencyIsoCode()); !unit.empty()) {
    return {std::move(unit), false};
  }
  return {std::string(kFallbackCurrencyUnit), true};
}

} // namespace zarvo
