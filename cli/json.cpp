#include "cli/json.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace zarvo::cli {
namespace {

template <class Number> std::string shortest(Number value) {
  std::array<char, 64> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  return std::string(buffer.data(), result.ptr);
}

} // namespace

std::string shortestSingle(float value) {
  return shortest(value);
}
std::string shortestDouble(double value) {
  return shortest(value);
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
  string(name);
  m_text += ':';
  m_needComma = false;
  return *this;
}

JsonWriter& JsonWriter::string(std::string_view utf8) {
  separate();
  m_text += '"';
  for (char c : utf8) {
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
    default:
      if (static_cast<unsigned char>(c) < 0x20) {
        std::array<char, 8> escaped{};
        std::snprintf(escaped.data(), escaped.size(), "\\u%04x", static_cast<unsigned char>(c));
        m_text += escaped.data();
      } else {
        m_text += c;
      }
    }
  }
  m_text += '"';
  return *this;
}

JsonWriter& JsonWriter::integer(std::int64_t value) {
  separate();
  m_text += std::to_string(value);
  return *this;
}

JsonWriter& JsonWriter::single(float value) {
  if (!std::isfinite(value)) {
    return null();
  }
  separate();
  m_text += shortestSingle(value);
  return *this;
}

JsonWriter& JsonWriter::real(double value) {
  if (!std::isfinite(value)) {
    return null();
  }
  separate();
  m_text += shortestDouble(value);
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
