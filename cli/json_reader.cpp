/*
 * Turns a stream of JSON text into a tree of values by recursive descent, one look ahead at a
 * time. The parser starts at the top value, and value() picks object(), array(), string() or
 * number() by the first character; the containers call value() again one level deeper. These
 * methods return false once a problem is recorded, and the parse then unwinds to document(), which
 * gives back that problem. The items of one chosen array under the top-level object are passed to
 * a callback as they are read, so the callback may already have seen items when a later part of
 * the text fails.
 */
#include "cli/json_reader.h"

#include "core/code_points.h"

#include <cstdint>
#include <optional>
#include <sstream>

namespace zarvo::cli {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// Deeper nesting than any export has is refused rather than followed down the stack, and so
// are values larger than any export holds.
constexpr int kMaxDepth = 64;
constexpr std::size_t kMaxString = 1024;
constexpr std::size_t kMaxNumber = 64;
constexpr std::size_t kMaxEntries = 64; // items of an array, members of an object
constexpr std::size_t kMaxBlanks = 1024 * 1024;

// The cast to unsigned char keeps bytes from 0x80 up from becoming negative indexes: the byte E9
// gives "0xE9".
std::string hexByte(char c) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  const auto byte = static_cast<unsigned char>(c);
  return std::string("0x") + kHex[byte >> 4] + kHex[byte & 0x0F];
}

bool isContinuationByte(unsigned char c) {
  return (c & 0xC0) == 0x80;
}

// The length of the well-formed UTF-8 sequence at the start of text (shortest form, no
// surrogates, at most U+10FFFF), 0 when none starts there.
std::size_t utf8SequenceLength(std::string_view text) {
  if (text.empty()) {
    return 0;
  }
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
  // Indexed by length: the smallest code point that needs that many bytes. C0 80 decodes to 0,
  // which is below 0x80, so this overlong form is refused; ED A0 80 decodes to 0xD800 and is
  // refused as a surrogate.
  const std::uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
    return 0;
  }
  return length;
}

// Serves one call of document(): the path and the recorded problem are not reset. It keeps a
// reference, a view and a pointer to what the caller passed, so these must outlive the parse.
class Parser {
public:
  Parser(TextSource& source, std::string_view streamed, const JsonItemVisitor* onItem)
      : m_source(source), m_streamed(streamed), m_onItem(onItem) {}

  Result<JsonValue, JsonProblem> document() {
    if (m_source.lookAhead(kByteOrderMark.size()) == kByteOrderMark) {
      advance(kByteOrderMark.size());
    }
    JsonValue root;
    if (!skipBlanks() || !value(root, 0) || !skipBlanks()) {
      // Dereferencing is sound only because each false that reaches this point has set m_problem.
      // A new failure path has to go through fail() or set it itself.
      return *m_problem;
    }
    if (!atEnd()) {
      return JsonProblem{here(), "expected the end of the text after the value"};
    }
    return root;
  }

private:
  bool atEnd() { return m_source.atEnd(); }
  char peek() const { return m_source.peek(); }
  bool peekIs(char c) { return m_source.peekIs(c); }
  TextPosition here() const { return m_source.position(); }

  void advance(std::size_t bytes) {
    for (std::size_t k = 0; k < bytes && !atEnd(); ++k) {
      m_source.take();
    }
  }

  // Keeps the first problem and ignores later ones. The constant false lets a caller report and
  // leave in one statement.
  bool fail(TextPosition at, std::string text) {
    if (!m_problem) {
      m_problem = JsonProblem{at, std::move(text)};
    }
    return false;
  }

  // The count starts anew with each call, so the limit is on one run of blanks, not on the whole
  // text.
  bool skipBlanks() {
    std::size_t count = 0;
    while (!atEnd() && (peek() == ' ' || peek() == '\t' || peek() == '\n' || peek() == '\r')) {
      if (++count > kMaxBlanks) {
        return fail(here(), "expected a value after at most 1 MiB of blanks");
      }
      advance(1);
    }
    return true;
  }

  // Takes the word only when all of it is there. A mismatch consumes nothing and records no
  // problem, so the caller can try another word or must report the failure itself.
  bool literal(std::string_view word) {
    if (m_source.lookAhead(word.size()) != word) {
      return false;
    }
    advance(word.size());
    return true;
  }

  // Clears out first because the streamed array reuses one value for all its items, and because
  // string() and number() append to the text they are given. The root has depth 0, so depth 64 is
  // still read and 65 is refused.
  bool value(JsonValue& out, int depth) {
    out.at = here();
    out.text.clear();
    out.items.clear();
    out.members.clear();
    if (atEnd()) {
      return fail(here(), "expected a value, found the end of the text");
    }
    if (depth > kMaxDepth) {
      return fail(here(), "expected at most 64 levels of nesting");
    }
    const char c = peek();
    if (c == '{') {
      return object(out, depth);
    }
    if (c == '[') {
      return array(out, depth, false);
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
      // c was read before literal() moved the source on, so it still tells which of the two words
      // matched.
      out.text = c == 't' ? "true" : "false";
      return true;
    }
    if (literal("null")) {
      out.type = JsonType::Null;
      return true;
    }
    return fail(here(), "expected a value (object, array, string, number, true, false or null)");
  }

  bool object(JsonValue& out, int depth) {
    out.type = JsonType::Object;
    advance(1);
    if (!skipBlanks()) {
      return false;
    }
    // The empty object is accepted only here, before the loop. After a comma the loop insists on a
    // name, which is what refuses a trailing comma.
    if (peekIs('}')) {
      advance(1);
      return true;
    }
    while (true) {
      if (!skipBlanks()) {
        return false;
      }
      if (!peekIs('"')) {
        return fail(here(), "expected a member name in double quotes");
      }
      const TextPosition nameAt = here();
      std::string name;
      if (!string(name)) {
        return false;
      }
      for (const JsonMember& member : out.members) {
        if (member.name == name) {
          return fail(nameAt, "expected each member name once in an object, found " + m_path + "." +
                                  name + " a second time");
        }
      }
      if (out.members.size() == kMaxEntries) {
        return fail(nameAt, "expected at most 64 members in an object");
      }
      if (!skipBlanks()) {
        return false;
      }
      if (!peekIs(':')) {
        return fail(here(), "expected \":\" after the member name");
      }
      advance(1);
      if (!skipBlanks()) {
        return false;
      }
      // The path grows on the way down and is cut back to this length afterwards, as in
      // "$.cards[3].title" back to "$.cards[3]". Failures leave it uncut, as nothing is read after
      // them.
      const std::size_t pathLength = m_path.size();
      m_path += "." + name;
      // Must be worked out before name is moved from on the next line. When the chosen member is
      // not an array, it is read into the tree like other members, so the caller can see what
      // stood there.
      const bool streamed = depth == 0 && m_onItem != nullptr && name == m_streamed && peekIs('[');
      out.members.push_back(JsonMember{std::move(name), JsonValue{}});
      // This reference stays valid while the member is read: the recursion fills only the member's
      // own lists, and out.members grows again only in the next round.
      JsonValue& member = out.members.back().value;
      if (streamed) {
        // array() does not set the position, which value() does for values read through it. The
        // streamed array stays in the tree as an array with no items.
        member.at = here();
        if (!array(member, depth + 1, true)) {
          return false;
        }
      } else if (!value(member, depth + 1)) {
        return false;
      }
      m_path.resize(pathLength);
      if (!skipBlanks()) {
        return false;
      }
      if (peekIs(',')) {
        advance(1);
        continue;
      }
      if (peekIs('}')) {
        advance(1);
        return true;
      }
      return fail(here(), "expected \",\" or \"}\" after a member");
    }
  }

  // streamed: each item goes to the visitor instead of into out.items.
  bool array(JsonValue& out, int depth, bool streamed) {
    out.type = JsonType::Array;
    advance(1);
    if (!skipBlanks()) {
      return false;
    }
    if (peekIs(']')) {
      advance(1);
      return true;
    }
    JsonValue item;
    for (std::size_t index = 0;; ++index) {
      if (!skipBlanks()) {
        return false;
      }
      // The streamed array has no limit on its number of items, since none are kept. For the
      // others, index 64 would be the 65th item.
      if (!streamed && index == kMaxEntries) {
        return fail(here(), "expected at most 64 items in an array");
      }
      const std::size_t pathLength = m_path.size();
      m_path += "[" + std::to_string(index) + "]";
      if (!value(item, depth + 1)) {
        return false;
      }
      m_path.resize(pathLength);
      if (streamed) {
        // The visitor gets a reference to an item that the next round overwrites, so it has to
        // copy what it wants to keep.
        if (!(*m_onItem)(index, item)) {
          m_problem = JsonProblem{item.at, "", true};
          return false;
        }
      } else {
        out.items.push_back(std::move(item));
        item = JsonValue{};
      }
      if (!skipBlanks()) {
        return false;
      }
      if (peekIs(',')) {
        advance(1);
        continue;
      }
      if (peekIs(']')) {
        advance(1);
        return true;
      }
      return fail(here(), "expected \",\" or \"]\" after an array item");
    }
  }

  // Gives no value, and leaves the source where it was, when fewer than four characters remain or
  // one is not a hexadecimal digit. The caller words the problem.
  std::optional<std::uint32_t> hex4() {
    const std::string_view digits = m_source.lookAhead(4);
    if (digits.size() < 4) {
      return std::nullopt;
    }
    std::uint32_t code = 0;
    for (const char c : digits) {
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
    const TextPosition at = here();
    advance(1); // the backslash
    if (atEnd()) {
      return fail(at, "expected an escape after the backslash");
    }
    const char c = peek();
    const std::string_view simple = "\"\\/bfnrt";
    const std::string_view meant = "\"\\/\b\f\n\r\t";
    // The two strings run in parallel: "n" is at index 5 of simple, and index 5 of meant is the
    // line feed.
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
    const TextPosition start = here();
    advance(1);
    while (true) {
      if (atEnd()) {
        return fail(start, "expected a closing quote for the string starting here");
      }
      // Counts decoded bytes, and is checked before the closing quote is looked for: 1024 bytes
      // pass, 1025 do not. A single character can overshoot the limit by a few bytes before the
      // next round refuses it.
      if (out.size() > kMaxString) {
        return fail(start, "expected a string of at most 1024 bytes (no card field is longer)");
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
        return fail(here(), "expected no control character in a string (escape it)");
      }
      const std::string_view next = m_source.lookAhead(4);
      const std::size_t length = utf8SequenceLength(next);
      if (length == 0) {
        return fail(here(), "expected UTF-8 text, found the byte " + hexByte(next.front()));
      }
      out += next.substr(0, length);
      advance(length);
    }
  }

  bool number(std::string& out) {
    const TextPosition at = here();
    // Stops once out holds 65 characters, one more than allowed, so that endless digits are not
    // collected and the size check at the end can still tell that the number is too long.
    const auto digits = [this, &out] {
      std::size_t count = 0;
      while (!atEnd() && peek() >= '0' && peek() <= '9' && out.size() <= kMaxNumber) {
        out += m_source.take();
        ++count;
      }
      return count;
    };
    if (peekIs('-')) {
      out += m_source.take();
    }
    // A leading zero stands alone: "012" ends as the number 0, and the caller then fails on the
    // "1" where it expects a separator or the end.
    if (peekIs('0')) {
      out += m_source.take();
    } else if (digits() == 0) {
      return fail(at, "expected a digit in the number");
    }
    if (peekIs('.')) {
      out += m_source.take();
      if (digits() == 0) {
        return fail(at, "expected a digit after the decimal point");
      }
    }
    if (peekIs('e') || peekIs('E')) {
      out += m_source.take();
      if (peekIs('+') || peekIs('-')) {
        out += m_source.take();
      }
      if (digits() == 0) {
        return fail(at, "expected a digit in the exponent");
      }
    }
    if (out.size() > kMaxNumber) {
      return fail(at, "expected a number of at most 64 characters");
    }
    return true;
  }

  TextSource& m_source;
  std::string_view m_streamed;
  const JsonItemVisitor* m_onItem;
  std::string m_path = "$";
  std::optional<JsonProblem> m_problem;
};

} // namespace

// onItem must hold a callable, as calling an empty std::function throws.
Result<JsonValue, JsonProblem> readJson(TextSource& source, std::string_view streamed,
                                        const JsonItemVisitor& onItem) {
  return Parser(source, streamed, &onItem).document();
}

// Nothing is streamed here, so the limit of 64 items holds for the arrays of this text without
// exception.
Result<JsonValue, JsonProblem> readJson(std::string_view text) {
  std::istringstream in{std::string(text)};
  TextSource source(in);
  return Parser(source, {}, nullptr).document();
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
  // Reached only by a value outside the enumeration; the switch has no default, so compilers can
  // warn when a new type is not handled.
  return "a value";
}

} // namespace zarvo::cli
