#include "core/number_reading.h"

#include "core/code_points.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

namespace zarvo {
namespace {

bool isIgnored(char c) {
  return c == ' ' || c == '\t' || c == '\n';
}
bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// Walks the text past the ignored characters, one significant character at a time.
class Cursor {
public:
  Cursor(std::string_view text, std::string_view localeDecimal)
      : m_text(text), m_decimal(localeDecimal == "." ? std::string_view() : localeDecimal) {
    skipIgnored();
  }

  bool atEnd() const { return m_pos >= m_text.size(); }
  char peek() const { return m_text[m_pos]; }
  void advance() {
    ++m_pos;
    skipIgnored();
  }
  // A decimal point at the cursor, the full stop or the locale's separator; consumed if there.
  bool takeDecimalPoint() {
    if (!atEnd() && peek() == '.') {
      advance();
      return true;
    }
    if (!m_decimal.empty() && m_text.substr(m_pos, m_decimal.size()) == m_decimal) {
      m_pos += m_decimal.size();
      skipIgnored();
      return true;
    }
    return false;
  }

private:
  void skipIgnored() {
    while (m_pos < m_text.size() && isIgnored(m_text[m_pos])) {
      ++m_pos;
    }
  }

  std::string_view m_text;
  std::string_view m_decimal;
  std::size_t m_pos = 0;
};

void takeDigits(Cursor& cursor, std::string& out) {
  while (!cursor.atEnd() && isDigit(cursor.peek())) {
    out += cursor.peek();
    cursor.advance();
  }
}

} // namespace

std::optional<PlainDecimal> readPlainDecimalPrefix(std::string_view text) {
  // At most 15 digits make a whole number below 2^53 and ten to the power of at most 15 is
  // exact, so the one division is the correctly rounded value of the decimal, which is what
  // from_chars gives.
  static constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                            1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  std::uint64_t whole = 0;
  int digits = 0;
  int decimals = 0;
  bool point = false;
  std::size_t pos = 0;
  for (; pos < text.size(); ++pos) {
    const char c = text[pos];
    if (isDigit(c)) {
      whole = whole * 10 + static_cast<std::uint64_t>(c - '0');
      ++digits;
      decimals += point ? 1 : 0;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (digits == 0 || digits > 15) {
    return std::nullopt;
  }
  return PlainDecimal{static_cast<double>(whole) / kPowersOfTen[decimals], pos};
}

namespace {

// The leading number of the most common text, an optional sign and a plain decimal (a price
// of a PRICES file, a typed amount), or nothing when the text is not of that form alone up to
// its end or to a character that ends the number.
std::optional<double> readPlainDecimal(std::string_view text, std::string_view localeDecimal) {
  std::size_t pos = 0;
  bool negative = false;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
    negative = text[pos] == '-';
    ++pos;
  }
  const std::optional<PlainDecimal> plain = readPlainDecimalPrefix(text.substr(pos));
  if (!plain) {
    return std::nullopt;
  }
  pos += plain->length;
  // What follows may belong to the number the general way: a blank is passed over between its
  // characters, a letter may start an exponent, and the locale's decimal sign may come instead
  // of the full stop.
  if (pos < text.size()) {
    const char c = text[pos];
    if (isIgnored(c) || c == 'e' || c == 'E' || c == 'd' || c == 'D' || c == '.' ||
        (!localeDecimal.empty() && text.substr(pos).starts_with(localeDecimal))) {
      return std::nullopt;
    }
  }
  return negative ? -plain->value : plain->value;
}

// The leading number of a text whose digits are ASCII.
double readAsciiDigits(std::string_view text, std::string_view localeDecimal) {
  if (const std::optional<double> plain = readPlainDecimal(text, localeDecimal)) {
    return *plain;
  }
  Cursor cursor(text, localeDecimal);
  std::string number;
  bool negative = false;
  if (!cursor.atEnd() && (cursor.peek() == '+' || cursor.peek() == '-')) {
    negative = cursor.peek() == '-';
    cursor.advance();
  }
  takeDigits(cursor, number);
  if (cursor.takeDecimalPoint()) {
    number += '.';
    takeDigits(cursor, number);
  }
  const bool hasMantissa = number.find_first_of("0123456789") != std::string::npos;
  if (!hasMantissa) {
    return 0.0;
  }
  // The exponent counts only when digits follow the letter (and its sign); "1e" is 1.
  if (!cursor.atEnd() && (cursor.peek() == 'e' || cursor.peek() == 'E' || cursor.peek() == 'd' ||
                          cursor.peek() == 'D')) {
    cursor.advance();
    std::string exponent = "e";
    if (!cursor.atEnd() && (cursor.peek() == '+' || cursor.peek() == '-')) {
      exponent += cursor.peek();
      cursor.advance();
    }
    const std::size_t before = exponent.size();
    takeDigits(cursor, exponent);
    if (exponent.size() > before) {
      number += exponent;
    }
  }
  double value = 0.0;
  const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
  if (result.ec == std::errc::result_out_of_range) {
    // from_chars leaves the value alone on a range error: tell overflow from underflow by the
    // exponent's sign.
    const bool tiny = number.find("e-") != std::string::npos;
    value = tiny ? 0.0 : std::numeric_limits<double>::infinity();
  }
  return negative ? -value : value;
}

// The text with every decimal digit of another script ("٣", "۳", "３") as its ASCII digit, so
// that a number typed on an Arabic or Persian keyboard reads as it is shown. Everything else,
// the locale's own decimal sign included, stays as it is.
std::string withAsciiDigits(std::string_view text) {
  std::string ascii;
  ascii.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    const CodePoint c = decodeUtf8(text, pos);
    const int digit = c.value < 0x80 ? -1 : decimalDigitValue(c.value);
    if (digit >= 0) {
      ascii += static_cast<char>('0' + digit);
    } else {
      ascii.append(text.substr(pos, c.length));
    }
    pos += c.length;
  }
  return ascii;
}

bool isAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

} // namespace

double readLeadingNumber(std::string_view text, std::string_view localeDecimal) {
  if (isAscii(text)) {
    return readAsciiDigits(text, localeDecimal);
  }
  return readAsciiDigits(withAsciiDigits(text), localeDecimal);
}

std::string strForm(std::int64_t value) {
  return value < 0 ? std::to_string(value) : " " + std::to_string(value);
}

double roundAmount(double value) {
  return std::floor(1000.0 * value + 0.5) / 1000.0;
}
double roundPrice(double value) {
  return std::floor(100.0 * value + 0.5) / 100.0;
}
double roundPercentage(double value) {
  return std::floor(10000.0 * value + 0.5) / 100.0;
}

} // namespace zarvo
