#include "cli/json.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <ostream>

namespace zarvo::cli {
namespace {

// The numbers go straight from the digits into the text: an export writes several million.
template <class Number> void appendShortest(std::string& text, Number value) {
  std::array<char, 64> buffer;
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  text.append(buffer.data(), result.ptr);
}

} // namespace

std::string shortestSingle(float value) {
  std::string text;
  appendShortest(text, value);
  return text;
}
std::string shortestDouble(double value) {
  std::string text;
  appendShortest(text, value);
  return text;
}

void JsonWriter::separate() {
  if (m_needComma) {
    m_text += ',';
  }
  m_needComma = true;
}

JsonWriter& JsonWriter::beginObject() {
  separate();
  m_text += '{';
  m_needComma = false;
  return *this;
}

JsonWriter& JsonWriter::endObject() {
  m_text += '}';
  m_needComma = true;
  return *this;
}

JsonWriter& JsonWriter::beginArray() {
  separate();
  m_text += '[';
  m_needComma = false;
  return *this;
}

JsonWriter& JsonWriter::endArray() {
  m_text += ']';
  m_needComma = true;
  return *this;
}

JsonWriter& JsonWriter::key(std::string_view name) {
  // Member names are the tool's own words, which hold nothing to escape; the separator, the
  // name and its quotes go into the text in one piece.
  std::array<char, 64> piece;
  if (name.size() + 4 > piece.size()) {
    string(name);
    m_text += ':';
  } else {
    std::size_t at = 0;
    if (m_needComma) {
      piece[at++] = ',';
    }
    piece[at++] = '"';
    std::copy(name.begin(), name.end(), piece.begin() + static_cast<std::ptrdiff_t>(at));
    at += name.size();
    piece[at++] = '"';
    piece[at++] = ':';
    m_text.append(piece.data(), at);
  }
  m_needComma = false;
  return *this;
}

JsonWriter& JsonWriter::string(std::string_view utf8) {
  separate();
  m_text += '"';
  // Runs of characters that need no escape are appended whole: an export writes millions of
  // strings, nearly all without a single escape.
  std::size_t plain = 0;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const char c = utf8[i];
    if (c != '"' && c != '\\' && static_cast<unsigned char>(c) >= 0x20) {
      continue;
    }
    m_text.append(utf8.substr(plain, i - plain));
    plain = i + 1;
    switch (c) {
    case '"':
      m_text += "\\\"";
      break;
    case '\\':
      m_text += "\\\\";
      break;
    case '\n':
      m_text += "\\n";
      break;
    case '\r':
      m_text += "\\r";
      break;
    case '\t':
      m_text += "\\t";
      break;
    default: {
      std::array<char, 8> escaped{};
      std::snprintf(escaped.data(), escaped.size(), "\\u%04x", static_cast<unsigned char>(c));
      m_text += escaped.data();
    }
    }
  }
  m_text.append(utf8.substr(plain));
  m_text += '"';
  return *this;
}

void JsonWriter::flushTo(std::ostream& out) {
  out << m_text;
  m_text.clear();
}

JsonWriter& JsonWriter::integer(std::int64_t value) {
  separate();
  appendShortest(m_text, value);
  return *this;
}

JsonWriter& JsonWriter::single(float value) {
  if (!std::isfinite(value)) {
    return null();
  }
  separate();
  appendShortest(m_text, value);
  return *this;
}

JsonWriter& JsonWriter::real(double value) {
  if (!std::isfinite(value)) {
    return null();
  }
  separate();
  appendShortest(m_text, value);
  return *this;
}

JsonWriter& JsonWriter::plainNumber(double value) {
  if (!std::isfinite(value) || std::trunc(value) != value) {
    return real(value);
  }
  separate();
  // A whole double has no fraction digits to lose; %.0f writes every digit of it exactly.
  char digits[400];
  std::snprintf(digits, sizeof digits, "%.0f", value);
  m_text += digits;
  return *this;
}

JsonWriter& JsonWriter::boolean(bool value) {
  separate();
  m_text += value ? "true" : "false";
  return *this;
}

JsonWriter& JsonWriter::null() {
  separate();
  m_text += "null";
  return *this;
}

JsonWriter& JsonWriter::optionalString(const std::optional<std::string>& utf8) {
  return utf8 ? string(*utf8) : null();
}

} // namespace zarvo::cli
