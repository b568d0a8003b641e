#include "core/date_parser.h"

#include <algorithm>
#include <charconv>

namespace zarvo {
namespace {

constexpr char kBlank = ' ';

bool isAsciiLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isAsciiDigit(char c) {
  return c >= '0' && c <= '9';
}

std::string_view trimBlanks(std::string_view text) {
  while (!text.empty() && text.front() == kBlank) {
    text.remove_prefix(1);
  }
  while (!text.empty() && text.back() == kBlank) {
    text.remove_suffix(1);
  }
  return text;
}

// The byte length of the UTF-8 sequence starting at text[pos]; a stray byte counts alone, so
// a malformed pattern still splits into pieces that compare byte for byte.
std::size_t codePointLength(std::string_view text, std::size_t pos) {
  const auto lead = static_cast<unsigned char>(text[pos]);
  std::size_t length = 1;
  if (lead >= 0xF0 && lead < 0xF8) {
    length = 4;
  } else if (lead >= 0xE0) {
    length = lead < 0xF0 ? 3 : 1;
  } else if (lead >= 0xC0) {
    length = 2;
  }
  if (pos + length > text.size()) {
    return 1;
  }
  for (std::size_t i = 1; i < length; ++i) {
    if ((static_cast<unsigned char>(text[pos + i]) & 0xC0) != 0x80) {
      return 1;
    }
  }
  return length;
}

void appendLiteral(std::vector<DatePatternPiece>& pieces, std::string_view text) {
  if (!pieces.empty() && pieces.back().kind == DatePatternPiece::Kind::Literal) {
    pieces.back().text += text;
    return;
  }
  pieces.push_back({DatePatternPiece::Kind::Literal, 0, std::string(text)});
}

// What the parser takes from a pattern: the order of the fields, the literal text around and
// between them, and the characters it accepts as separators.
struct DateLayout {
  DateOrder order;
  std::string prefix;                      // before the first field, blanks trimmed
  std::string suffix;                      // after the last field, blanks trimmed
  std::vector<std::string> joins;          // between two fields, blanks trimmed, not empty
  std::vector<std::string> writtenJoins;   // between two fields as the pattern writes them
  std::vector<std::string> separatorChars; // one code point each
};

// The characters the pattern writes between its fields, outside quotes: quoted text is
// words ("'г'."), and a letter of a word does not separate numbers.
std::vector<std::string> separatorCharsOf(std::string_view pattern) {
  std::vector<std::string> chars = {"/", ".", "-"};
  bool quoted = false;
  for (std::size_t pos = 0; pos < pattern.size();) {
    const std::size_t length = codePointLength(pattern, pos);
    const char c = pattern[pos];
    const std::string piece(pattern.substr(pos, length));
    pos += length;
    if (c == '\'') {
      quoted = !quoted;
      continue;
    }
    const bool separates = length > 1 || (c != kBlank && !isAsciiLetter(c) && !isAsciiDigit(c));
    if (!quoted && separates && std::find(chars.begin(), chars.end(), piece) == chars.end()) {
      chars.push_back(piece);
    }
  }
  return chars;
}

std::optional<DateLayout> layoutOf(std::string_view pattern) {
  using Kind = DatePatternPiece::Kind;
  std::vector<Kind> fields;
  // Literal text between fields; a weekday name is left out of dates, so the literal text on
  // both sides of it counts as one.
  std::vector<std::string> literals(1);
  for (const DatePatternPiece& piece : splitDatePattern(pattern)) {
    switch (piece.kind) {
    case Kind::Literal:
      literals.back() += piece.text;
      break;
    case Kind::Day:
    case Kind::Month:
    case Kind::Year:
      fields.push_back(piece.kind);
      literals.emplace_back();
      break;
    case Kind::Weekday:
      break;
    }
  }
  DateLayout layout{};
  if (fields == std::vector{Kind::Day, Kind::Month, Kind::Year}) {
    layout.order = DateOrder::DMY;
  } else if (fields == std::vector{Kind::Month, Kind::Day, Kind::Year}) {
    layout.order = DateOrder::MDY;
  } else if (fields == std::vector{Kind::Year, Kind::Month, Kind::Day}) {
    layout.order = DateOrder::YMD;
  } else {
    // A pattern missing a field, holding one twice, or in an order no locale writes: the
    // program cannot tell what a typed date means, so it reads none.
    return std::nullopt;
  }

  layout.prefix = std::string(trimBlanks(literals.front()));
  layout.suffix = std::string(trimBlanks(literals.back()));
  layout.separatorChars = separatorCharsOf(pattern);
  for (std::size_t i = 0; i < literals.size(); ++i) {
    const std::string_view join = trimBlanks(literals[i]);
    if (i > 0 && i + 1 < literals.size() && !join.empty()) {
      layout.joins.emplace_back(join);
      layout.writtenJoins.push_back(literals[i]);
    }
  }
  // Longer joins first, so that "‏/" is taken whole before its last character alone.
  std::sort(layout.joins.begin(), layout.joins.end(),
            [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
  return layout;
}

// Consumes the text between two numbers: blanks with at most one separator character among
// them, or one of the pattern's own joins. Returns false when nothing there separates.
bool skipSeparator(std::string_view text, std::size_t& pos, const DateLayout& layout) {
  const std::size_t start = pos;
  // The text between two fields exactly as the pattern writes it separates them, even where
  // it looks like a sign below: "yyyy -MM" writes "1995 -03", which must read back.
  for (const std::string& written : layout.writtenJoins) {
    std::size_t end = start + written.size();
    if (!text.substr(start).starts_with(written)) {
      continue;
    }
    while (end < text.size() && text[end] == kBlank) {
      ++end;
    }
    if (end < text.size() && isAsciiDigit(text[end])) {
      pos = end;
      return true;
    }
  }
  while (pos < text.size() && text[pos] == kBlank) {
    ++pos;
  }
  if (pos < text.size() && !isAsciiDigit(text[pos])) {
    const std::string_view rest = text.substr(pos);
    // A minus after a blank and right before digits is the sign of a number ("3 -5 1995"),
    // not a separator.
    if (pos > start && rest.size() > 1 && rest[0] == '-' && isAsciiDigit(rest[1])) {
      return false;
    }
    const auto startsRest = [rest](const std::string& s) { return rest.starts_with(s); };
    auto found = std::find_if(layout.joins.begin(), layout.joins.end(), startsRest);
    if (found == layout.joins.end()) {
      found = std::find_if(layout.separatorChars.begin(), layout.separatorChars.end(), startsRest);
      if (found == layout.separatorChars.end()) {
        return false;
      }
    }
    pos += found->size();
    while (pos < text.size() && text[pos] == kBlank) {
      ++pos;
    }
  }
  return pos > start && pos < text.size() && isAsciiDigit(text[pos]);
}

// The three runs of digits of a date text, or nothing when the text is anything else.
std::optional<std::vector<std::string_view>> splitNumbers(std::string_view text,
                                                          const DateLayout& layout) {
  text = trimBlanks(text);
  if (!layout.prefix.empty() && text.starts_with(layout.prefix)) {
    text = trimBlanks(text.substr(layout.prefix.size()));
  }
  if (!layout.suffix.empty() && text.ends_with(layout.suffix)) {
    text = trimBlanks(text.substr(0, text.size() - layout.suffix.size()));
  }
  std::vector<std::string_view> numbers;
  std::size_t pos = 0;
  while (true) {
    const std::size_t start = pos;
    while (pos < text.size() && isAsciiDigit(text[pos])) {
      ++pos;
    }
    if (pos == start || numbers.size() == 3) {
      return std::nullopt;
    }
    numbers.push_back(text.substr(start, pos - start));
    if (pos == text.size()) {
      break;
    }
    if (!skipSeparator(text, pos, layout)) {
      return std::nullopt;
    }
  }
  if (numbers.size() != 3) {
    return std::nullopt;
  }
  return numbers;
}

int toInt(std::string_view digits) {
  int value = 0;
  std::from_chars(digits.data(), digits.data() + digits.size(), value);
  return value;
}

std::optional<int> readDayOrMonth(std::string_view digits) {
  if (digits.size() > 2) {
    return std::nullopt;
  }
  return toInt(digits);
}

std::optional<int> readYear(std::string_view digits) {
  if (digits.size() > 4) {
    return std::nullopt;
  }
  const int year = toInt(digits);
  if (digits.size() >= 3) {
    return year;
  }
  return year < 30 ? 2000 + year : 1900 + year;
}

} // namespace

std::vector<DatePatternPiece> splitDatePattern(std::string_view pattern) {
  std::vector<DatePatternPiece> pieces;
  std::size_t pos = 0;
  while (pos < pattern.size()) {
    const char c = pattern[pos];
    if (c == '\'') {
      if (pos + 1 < pattern.size() && pattern[pos + 1] == '\'') {
        appendLiteral(pieces, "'");
        pos += 2;
        continue;
      }
      // Quoted text up to the closing quote; an unclosed quote runs to the end.
      ++pos;
      std::string quoted;
      while (pos < pattern.size()) {
        if (pattern[pos] == '\'') {
          if (pos + 1 < pattern.size() && pattern[pos + 1] == '\'') {
            quoted += '\'';
            pos += 2;
            continue;
          }
          ++pos;
          break;
        }
        quoted += pattern[pos++];
      }
      appendLiteral(pieces, quoted);
      continue;
    }
    if (!isAsciiLetter(c)) {
      appendLiteral(pieces, pattern.substr(pos, 1));
      ++pos;
      continue;
    }
    const std::size_t start = pos;
    while (pos < pattern.size() && pattern[pos] == c) {
      ++pos;
    }
    const int width = static_cast<int>(pos - start);
    switch (c) {
    case 'd':
      pieces.push_back(
          {width <= 2 ? DatePatternPiece::Kind::Day : DatePatternPiece::Kind::Weekday, width, {}});
      break;
    case 'M':
      pieces.push_back({DatePatternPiece::Kind::Month, width, {}});
      break;
    case 'y':
      pieces.push_back({DatePatternPiece::Kind::Year, width, {}});
      break;
    default:
      appendLiteral(pieces, pattern.substr(start, pos - start));
      break;
    }
  }
  return pieces;
}

std::optional<DateOrder> dateOrderOf(const RegionalSettings& settings) {
  const std::optional<DateLayout> layout = layoutOf(settings.shortDatePattern());
  if (!layout) {
    return std::nullopt;
  }
  return layout->order;
}

std::optional<Date> parseDate(std::string_view text, const RegionalSettings& settings) {
  const std::optional<DateLayout> layout = layoutOf(settings.shortDatePattern());
  if (!layout) {
    return std::nullopt;
  }
  const auto numbers = splitNumbers(text, *layout);
  if (!numbers) {
    return std::nullopt;
  }
  const std::vector<std::string_view>& n = *numbers;
  std::optional<int> day;
  std::optional<int> month;
  std::optional<int> year;
  switch (layout->order) {
  case DateOrder::DMY:
    day = readDayOrMonth(n[0]);
    month = readDayOrMonth(n[1]);
    year = readYear(n[2]);
    break;
  case DateOrder::MDY:
    month = readDayOrMonth(n[0]);
    day = readDayOrMonth(n[1]);
    year = readYear(n[2]);
    break;
  case DateOrder::YMD:
    year = readYear(n[0]);
    month = readDayOrMonth(n[1]);
    day = readDayOrMonth(n[2]);
    break;
  }
  if (!day || !month || !year) {
    return std::nullopt;
  }
  return Date::fromYmd(*year, *month, *day);
}

} // namespace zarvo
