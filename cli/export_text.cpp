#include "cli/export_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "cli/csv_layout.h"
#include "cli/output_piece.h"
#include "core/digit_pairs.h"
#include "core/file_format.h"
#include "core/number_reading.h"
#include "core/shortest_decimal.h"
#include "core/windows1252.h"

namespace zarvo::cli {
namespace {

// The two digits of a date's field below 100.
char* putTwoDigits(char* at, int value) {
  return putDigitPair(at, static_cast<std::uint64_t>(value));
}

// Year 0 to 9999, month and day 0 to 99.
char* putIso(char* at, int year, int month, int day) {
  at = putTwoDigits(at, year / 100);
  at = putTwoDigits(at, year % 100);
  *at++ = '-';
  at = putTwoDigits(at, month);
  *at++ = '-';
  return putTwoDigits(at, day);
}

char* putIso(char* at, Date date) {
  return putIso(at, date.year(), date.month(), date.day());
}

template <class Integer> char* putInteger(char* at, Integer value) {
  return std::to_chars(at, at + 24, value).ptr;
}

// A number the program keeps in a 32-bit field, or null where JSON has no number for it.
char* putSingle(char* at, float value) {
  if (!std::isfinite(value)) {
    return put(at, "null");
  }
  return writeShortest(at, value);
}

char* putReal(char* at, double value) {
  if (!std::isfinite(value)) {
    return put(at, "null");
  }
  return writeShortest(at, value);
}

// Eight bytes of a title at a time, for the titles that need no byte looked at alone: the
// usual title is 26 plain letters, digits and blanks. A title's last word is filled up with
// blanks, which every test below takes as plain.
constexpr std::uint64_t kEachByte = 0x0101010101010101u;
constexpr std::uint64_t kHighBits = 0x8080808080808080u;

std::uint64_t titleWord(std::string_view title, std::size_t at) {
  std::uint64_t word = kEachByte * ' ';
  std::memcpy(&word, title.data() + at, std::min<std::size_t>(8, title.size() - at));
  return word;
}

// The high bit of each byte of word that is zero.
constexpr std::uint64_t zeroBytes(std::uint64_t word) {
  return (word - kEachByte) & ~word & kHighBits;
}
constexpr std::uint64_t bytesEqual(std::uint64_t word, char c) {
  return zeroBytes(word ^ (kEachByte * static_cast<unsigned char>(c)));
}

// Whether every byte of the title is ASCII and none is a quote, a CR, an LF or the separator.
bool plainCsvTitle(std::string_view title, char separator) {
  for (std::size_t at = 0; at < title.size(); at += 8) {
    const std::uint64_t word = titleWord(title, at);
    if (((word & kHighBits) | bytesEqual(word, '"') | bytesEqual(word, '\r') |
         bytesEqual(word, '\n') | bytesEqual(word, separator)) != 0) {
      return false;
    }
  }
  return true;
}

// Whether every byte of the title is printable ASCII (0x20 to 0x7F) other than a quote and
// a backslash: a JSON string of its own bytes.
bool plainJsonTitle(std::string_view title) {
  for (std::size_t at = 0; at < title.size(); at += 8) {
    const std::uint64_t word = titleWord(title, at);
    // A byte below 0x20 borrows into its high bit when 0x20 is taken from it.
    const std::uint64_t control = (word - kEachByte * 0x20) & ~word & kHighBits;
    if (((word & kHighBits) | control | bytesEqual(word, '"') | bytesEqual(word, '\\')) != 0) {
      return false;
    }
  }
  return true;
}

char* putUtf8(char* at, char32_t c) {
  if (c < 0x800) {
    *at++ = static_cast<char>(0xC0 | (c >> 6));
  } else {
    *at++ = static_cast<char>(0xE0 | (c >> 12));
    *at++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
  }
  *at++ = static_cast<char>(0x80 | (c & 0x3F));
  return at;
}

} // namespace

char* writeJsonTitle(char* at, std::string_view title) {
  constexpr char kHex[] = "0123456789abcdef";
  *at++ = '"';
  if (plainJsonTitle(title)) {
    at = put(at, title);
    *at++ = '"';
    return at;
  }
  for (const char byte : title) {
    const auto code = static_cast<unsigned char>(byte);
    if (code >= 0x80) {
      at = putUtf8(at, windows1252Character(code));
      continue;
    }
    if (code >= 0x20 && code != '"' && code != '\\') {
      *at++ = byte;
      continue;
    }
    *at++ = '\\';
    switch (code) {
    case '"':
    case '\\':
      *at++ = byte;
      break;
    case '\n':
      *at++ = 'n';
      break;
    case '\r':
      *at++ = 'r';
      break;
    case '\t':
      *at++ = 't';
      break;
    default:
      at = put(at, "u00");
      *at++ = kHex[code >> 4];
      *at++ = kHex[code & 0xF];
    }
  }
  *at++ = '"';
  return at;
}

char* writeLineDate(char* at, const CardLine& line, const DateMaker& dates) {
  if (line.kind == LineKind::CarryOver) {
    return nullptr;
  }
  // The common case, a valid date with a year of three or four digits under a pattern read
  // from the numbers alone, is that date: no day count is made.
  if (dates.readsPlainNumbers() && line.year >= 100 && line.year <= 9999 && line.month >= 1 &&
      line.month <= 12 && line.day >= 1 && line.day <= daysInMonth(line.year, line.month)) {
    return putIso(at, line.year, line.month, line.day);
  }
  const std::int32_t count = dates.dayCount(line.day, line.month, line.year);
  if (count == Date::kNoDayCount) {
    return nullptr;
  }
  // Nearly always the date is the line's own three numbers; a two-digit year read through
  // the century window, or a date pattern read through its text, gives the date's own.
  if (count == Date::dayCountOf(line.year, line.month, line.day)) {
    return putIso(at, line.year, line.month, line.day);
  }
  return putIso(at, Date::fromSerial(count));
}

char* writeJsonCard(char* at, const Card& card, const DateMaker& dates) {
  at = put(at, "{\"card\":");
  at = putInteger(at, card.cardNumber());
  at = put(at, ",\"title\":");
  at = writeJsonTitle(at, card.title);
  at = put(at, ",\"zend\":");
  at = putInteger(at, card.zend);
  at = put(at, ",\"lines\":[");
  for (int i = 1; i <= card.zend; ++i) {
    const CardLine& line = card.line(i);
    at = put(at, i == 1 ? "{\"kind\":\"" : ",{\"kind\":\"");
    at = put(at, kindWord(line.kind));
    at = put(at, "\",\"number\":");
    at = putInteger(at, line.number);
    at = put(at, ",\"date\":");
    if (char* end = writeLineDate(at + 1, line, dates)) {
      *at = '"';
      at = end;
      *at++ = '"';
    } else {
      at = put(at, "null");
    }
    at = put(at, ",\"lineTotal\":");
    at = putSingle(at, toSingle(line.lineTotal));
    at = put(at, ",\"average\":");
    at = putReal(at, line.average);
    *at++ = '}';
  }
  at = put(at, "],\"sumCarry\":");
  at = putSingle(at, card.sumCarry);
  at = put(at, ",\"sumPurchases\":");
  at = putSingle(at, card.sumPurchases);
  at = put(at, ",\"sumSales\":");
  at = putSingle(at, card.sumSales);
  at = put(at, ",\"sumDividends\":");
  at = putSingle(at, card.sumDividends);
  at = put(at, ",\"cardTotal\":");
  at = putSingle(at, card.cardTotal);
  at = put(at, ",\"sumanz\":");
  at = putInteger(at, card.sumanz);
  at = put(at, ",\"effAvgPrice\":");
  at = putSingle(at, card.effAvgPrice);
  at = put(at, ",\"yieldPa\":");
  at = putSingle(at, card.yieldPa);
  at = put(at, ",\"lastPurchaseDate\":");
  if (card.lastPurchaseDate) {
    *at++ = '"';
    at = putIso(at, *card.lastPurchaseDate);
    *at++ = '"';
  } else {
    at = put(at, "null");
  }
  *at++ = '}';
  return at;
}

namespace {

// A number of a CSV field: the shortest decimal, the point written as the style's decimal
// sign, and nothing where the value is no number.
template <class Number> char* putCsvNumber(char* at, Number value, char decimal) {
  if (!std::isfinite(value)) {
    return at;
  }
  char* end = writeShortest(at, value);
  if (decimal != '.') {
    for (char* c = at; c != end; ++c) {
      if (*c == '.') {
        *c = decimal;
        break;
      }
    }
  }
  return end;
}

} // namespace

char* writeCsvTitle(char* at, std::string_view title, CsvStyle style) {
  // The bytes that call for quotes are all ASCII, and every byte from 0x80 becomes UTF-8 bytes
  // from 0x80, so the stored bytes tell as well as the text. The formula escape is looked for
  // the same way: the characters it is for are ASCII. A title of ASCII without a quote, nearly
  // every one, is its own text.
  bool quoted = style.quoteTitles;
  bool ascii = true;
  if (!plainCsvTitle(title, style.separator)) {
    for (const char c : title) {
      ascii = ascii && static_cast<unsigned char>(c) < 0x80 && c != '"';
      quoted = quoted || c == '"' || c == '\r' || c == '\n' || c == style.separator;
    }
  }
  if (quoted) {
    *at++ = '"';
  }
  if (titleNeedsEscape(title)) {
    *at++ = kTitleEscape;
  }
  if (ascii) {
    at = put(at, title);
  } else {
    for (const char byte : title) {
      const auto code = static_cast<unsigned char>(byte);
      if (code >= 0x80) {
        at = putUtf8(at, windows1252Character(code));
        continue;
      }
      *at++ = byte;
      if (byte == '"') {
        *at++ = '"';
      }
    }
  }
  if (quoted) {
    *at++ = '"';
  }
  return at;
}

char* writeCsvCard(char* at, const Card& card, std::string_view titleField, const DateMaker& dates,
                   CsvStyle style) {
  // The fields before the kind and the one after lineTotal are the same on every row.
  char lead[32];
  char* leadEnd = putInteger(lead, card.cardNumber());
  *leadEnd++ = style.separator;
  char yield[kShortestDecimalRoom + 3];
  char* yieldEnd = yield;
  *yieldEnd++ = style.separator;
  yieldEnd = putCsvNumber(yieldEnd, card.yieldPa, style.decimal);
  *yieldEnd++ = '\r';
  *yieldEnd++ = '\n';
  const std::string_view leadText(lead, static_cast<std::size_t>(leadEnd - lead));
  const std::string_view yieldText(yield, static_cast<std::size_t>(yieldEnd - yield));
  if (card.zend == 0) {
    at = put(at, leadText);
    at = put(at, titleField);
    for (int i = 0; i < 5; ++i) {
      *at++ = style.separator;
    }
    return put(at, yieldText);
  }
  for (int i = 1; i <= card.zend; ++i) {
    const CardLine& line = card.line(i);
    at = put(at, leadText);
    at = put(at, titleField);
    *at++ = style.separator;
    at = put(at, kindWord(line.kind));
    *at++ = style.separator;
    at = putInteger(at, line.number);
    *at++ = style.separator;
    if (char* end = writeLineDate(at, line, dates)) {
      at = end;
    }
    *at++ = style.separator;
    at = putCsvNumber(at, line.average, style.decimal);
    *at++ = style.separator;
    at = putCsvNumber(at, toSingle(line.lineTotal), style.decimal);
    at = put(at, yieldText);
  }
  return at;
}

std::size_t mostCsvCardText(const Card& card) {
  return mostCsvTitleField(card.title.size()) * kMaxLines + kMostCardText;
}

char* writeCsvCardRows(char* at, const Card& card, const DateMaker& dates, CsvStyle style) {
  // The title field is made once and written on every row, at most 18. A loaded title has its
  // 26 stored bytes; a longer one gets room of its own.
  std::array<char, mostCsvTitleField(kTitleSize)> field;
  std::string longer;
  char* start = field.data();
  if (card.title.size() > kTitleSize) {
    longer.resize(mostCsvTitleField(card.title.size()));
    start = longer.data();
  }
  const std::string_view title(
      start, static_cast<std::size_t>(writeCsvTitle(start, card.title, style) - start));
  return writeCsvCard(at, card, title, dates, style);
}

} // namespace zarvo::cli
