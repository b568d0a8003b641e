#include "cli/json_reader.h"

#include "core/code_points.h"

#include <cstdint>
#include <optional>

namespace zarvo::cli {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// Deeper nesting than any export has is refused rather than followed down the stack.
constexpr int kMaxDepth = 64;

bool isContinuationByte(unsigned char c) {
  return (c & 0xC0) == 0x80;
}

// The length of the well-formed UTF-8 sequence at the start of text (shortest form, no
// surrogates, at most U+10FFFF), 0 when none starts there.
std::size_t utf8SequenceLength(std::string_view text) {
  const auto lead = static_cast<unsigned char>(text[0]);
  std::size_t length = 0;
  std::uint32_t code = 0;
  if (lead < 0x80) {
    return 1;
  }
  if ((lead & 0xE0) == 0xC0) {
    length = 2;
    code = lead & 0x1Fu;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    code = lead & 0x0Fu;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    code = lead & 0x07u;
  } else {
    return 0;
  }
  if (text.size() < length) {
    return 0;
  }
  for (std::size_t k = 1; k < length; ++k) {
    const auto c = static_cast<unsigned char>(text[k]);
    if (!isContinuationByte(c)) {
      return 0;
    }
    code = (code << 6) | (c & 0x3Fu);
  }
  const std::uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
    return 0;
  }
  return length;
}

class Parser {
public:
  explicit Parser(std::string_view text) : m_text(text) {}

  Result<JsonValue, JsonProblem> document() {
    skipBlanks();
    JsonValue root;
    if (!value(root, 0)) {
      return *m_problem;
    }
    skipBlanks();
    if (!atEnd()) {
      return JsonProblem{m_at, "expected the end of the text after the value"};
    }
    return root;
  }

private:
  bool atEnd() const { return m_pos >= m_text.size(); }
  char peek() const { return m_text[m_pos]; }
  bool peekIs(char c) const { return !atEnd() && peek() == c; }

  void advance(std::size_t bytes) {
    for (std::size_t k = 0; k < bytes; ++k) {
      const char c = m_text[m_pos++];
      if (c == '\n') {
        ++m_at.line;
        m_at.column = 1;
      } else if (!isContinuationByte(static_cast<unsigned char>(c))) {
        ++m_at.column;
      }
    }
  }

  bool fail(TextPosition at, std::string text) {
    m_problem = JsonProblem{at, std::move(text)};
    return false;
  }

  void skipBlanks() {
    while (!atEnd() && (peek() == ' ' || peek() == '\t' || peek() == '\n' || peek() == '\r')) {
      advance(1);
    }
  }

  bool literal(std::string_view word) {
    if (m_text.substr(m_pos, word.size()) != word) {
      return false;
    }
    advance(word.size());
    return true;
  }

  bool value(JsonValue& out, int depth) {
    out.at = m_at;
    if (atEnd()) {
      return fail(m_at, "expected a value, found the end of the text");
    }
    if (depth > kMaxDepth) {
      return fail(m_at, "expected at most 64 levels of nesting");
    }
    const char c = peek();
    if (c == '{') {
      return object(out, depth);
    }
    if (c == '[') {
      return array(out, depth);
    }
    if (c == '"') {
      out.type = JsonType::String;
      return string(out.text);
    }
    if (c == '-' || (c >= '0' && c <= '9')) {
      out.type = JsonType::Number;
      return number(out.text);
    }
    if (literal("true") || literal("false")) {
      out.type = JsonType::Boolean;
      out.text = c == 't' ? "true" : "false";
      return true;
    }
    if (literal("null")) {
      out.type = JsonType::Null;
      return true;
    }
    return fail(m_at, "expected a value (object, array, string, number, true, false or null)");
  }

  bool object(JsonValue& out, int depth) {
    out.type = JsonType::Object;
    advance(1);
    skipBlanks();
    if (peekIs('}')) {
      advance(1);
      return true;
    }
    while (true) {
      skipBlanks();
      if (!peekIs('"')) {
        return fail(m_at, "expected a member name in double quotes");
      }
      std::string name;
      if (!string(name)) {
        return false;
      }
      skipBlanks();
      if (!peekIs(':')) {
        return fail(m_at, "expected \":\" after the member name");
      }
      advance(1);
      skipBlanks();
      JsonValue member;
      if (!value(member, depth + 1)) {
        return false;
      }
      out.members.push_back(JsonMember{std::move(name), std::move(member)});
      skipBlanks();
      if (peekIs(',')) {
        advance(1);
        continue;
      }
      if (peekIs('}')) {
        advance(1);
        return true;
      }
      return fail(m_at, "expected \",\" or \"}\" after a member");
    }
  }

  bool array(JsonValue& out, int depth) {
    out.type = JsonType::Array;
    advance(1);
    skipBlanks();
    if (peekIs(']')) {
      advance(1);
      return true;
    }
    while (true) {
      skipBlanks();
      JsonValue item;
      if (!value(item, depth + 1)) {
        return false;
      }
      out.items.push_back(std::move(item));
      skipBlanks();
      if (peekIs(',')) {
        advance(1);
        continue;
      }
      if (peekIs(']')) {
        advance(1);
        return true;
      }
      return fail(m_at, "expected \",\" or \"]\" after an array item");
    }
  }

  std::optional<std::uint32_t> hex4() {
    if (m_text.size() - m_pos < 4) {
      return std::nullopt;
    }
    std::uint32_t code = 0;
    for (std::size_t k = 0; k < 4; ++k) {
      const char c = m_text[m_pos + k];
      code <<= 4;
      if (c >= '0' && c <= '9') {
        code |= static_cast<std::uint32_t>(c - '0');
      } else if (c >= 'a' && c <= 'f') {
        code |= static_cast<std::uint32_t>(c - 'a' + 10);
      } else if (c >= 'A' && c <= 'F') {
        code |= static_cast<std::uint32_t>(c - 'A' + 10);
      } else {
        return std::nullopt;
      }
    }
    advance(4);
    return code;
  }

  bool escape(std::string& out) {
    const TextPosition at = m_at;
    advance(1); // the backslash
    if (atEnd()) {
      return fail(at, "expected an escape after the backslash");
    }
    const char c = peek();
    const std::string_view simple = "\"\\/bfnrt";
    const std::string_view meant = "\"\\/\b\f\n\r\t";
    if (const std::size_t k = simple.find(c); k != std::string_view::npos) {
      out += meant[k];
      advance(1);
      return true;
    }
    if (c != 'u') {
      return fail(at, "expected an escape (\\\" \\\\ \\/ \\b \\f \\n \\r \\t \\uXXXX)");
    }
    advance(1);
    std::optional<std::uint32_t> code = hex4();
    if (!code) {
      return fail(at, "expected four hexadecimal digits after \\u");
    }
    if (*code >= 0xDC00 && *code <= 0xDFFF) {
      return fail(at, "expected a high surrogate before a low one");
    }
    if (*code >= 0xD800 && *code <= 0xDBFF) {
      if (!literal("\\u")) {
        return fail(at, "expected a low surrogate after a high one");
      }
      const std::optional<std::uint32_t> low = hex4();
      if (!low || *low < 0xDC00 || *low > 0xDFFF) {
        return fail(at, "expected a low surrogate after a high one");
      }
      *code = 0x10000 + ((*code - 0xD800) << 10) + (*low - 0xDC00);
    }
    appendUtf8(out, static_cast<char32_t>(*code));
    return true;
  }

  bool string(std::string& out) {
    const TextPosition start = m_at;
    advance(1);
    while (true) {
      if (atEnd()) {
        return fail(start, "expected a closing quote for the string starting here");
      }
      const char c = peek();
      if (c == '"') {
        advance(1);
        return true;
      }
      if (c == '\\') {
        if (!escape(out)) {
          return false;
        }
        continue;
      }
      if (static_cast<unsigned char>(c) < 0x20) {
        return fail(m_at, "expected no control character in a string (escape it)");
      }
      const std::size_t length = utf8SequenceLength(m_text.substr(m_pos));
      if (length == 0) {
        return fail(m_at, "expected UTF-8 text");
      }
      out += m_text.substr(m_pos, length);
      advance(length);
    }
  }

  bool number(std::string& out) {
    const std::size_t start = m_pos;
    const TextPosition at = m_at;
    const auto digits = [this] {
      std::size_t count = 0;
      while (!atEnd() && peek() >= '0' && peek() <= '9') {
        advance(1);
        ++count;
      }
      return count;
    };
    if (peekIs('-')) {
      advance(1);
    }
    if (peekIs('0')) {
      advance(1);
    } else if (digits() == 0) {
      return fail(at, "expected a digit in the number");
    }
    if (peekIs('.')) {
      advance(1);
      if (digits() == 0) {
        return fail(at, "expected a digit after the decimal point");
      }
    }
    if (peekIs('e') || peekIs('E')) {
      advance(1);
      if (peekIs('+') || peekIs('-')) {
        advance(1);
      }
      if (digits() == 0) {
        return fail(at, "expected a digit in the exponent");
      }
    }
    out = std::string(m_text.substr(start, m_pos - start));
    return true;
  }

  std::string_view m_text;
  std::size_t m_pos = 0;
  TextPosition m_at;
  std::optional<JsonProblem> m_problem;
};

} // namespace

Result<JsonValue, JsonProblem> readJson(std::string_view text) {
  if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
    text.remove_prefix(kByteOrderMark.size());
  }
  return Parser(text).document();
}

std::string_view jsonTypeName(JsonType type) {
  switch (type) {
  case JsonType::Null:
    return "null";
  case JsonType::Boolean:
    return "true or false";
  case JsonType::Number:
    return "a number";
  case JsonType::String:
    return "a string";
  case JsonType::Array:
    return "an array";
  case JsonType::Object:
    return "an object";
  }
  return "a value";
}

} // namespace zarvo::cli
