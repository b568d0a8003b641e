// Reading JSON text, as export writes it, into a tree that knows where each value stood.
//
// Strict JSON (RFC 8259): no comments, no trailing commas, strings of valid UTF-8 with their
// escapes decoded, each member name at most once in an object (with two "cards", what is
// imported would depend on which one a reader takes); a UTF-8 byte order mark at the start is
// skipped. Numbers keep their text, so that the reader of a field decides what it accepts. A
// problem is reported at the line and column (in characters, from 1; CR LF, LF and CR end a
// line alike) where the text stops being JSON, with what was expected.
//
// An export of a million cards is some 300 MB of JSON, so the one array that holds the cards
// is not kept: each of its items is handed on as soon as it is read. Everything else is
// bounded by what an export can hold (strings, numbers, items and members of a value,
// nesting, blanks in a row), so that an endless or hostile text is refused as it is read.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/text_source.h"
#include "core/result.h"

namespace zarvo::cli {

enum class JsonType { Null, Boolean, Number, String, Array, Object };

struct JsonMember;

struct JsonValue {
  JsonType type = JsonType::Null;
  std::string text;                // String: the decoded UTF-8 text; Number: the number as written;
                                   // Boolean: "true" or "false"
  std::vector<JsonValue> items;    // Array
  std::vector<JsonMember> members; // Object, in the order written
  TextPosition at;
};

// A member of an object. Its own type rather than a pair, so that JsonValue can hold a list of
// them while it is still being defined.
struct JsonMember {
  std::string name;
  JsonValue value;
};

struct JsonProblem {
  TextPosition at;
  std::string text;
  bool stopped = false; // the visitor ended the reading
};

// The text from source. The items of the array that the top-level object holds as its member
// `streamed` go to onItem (index and value) one by one and are not kept in the tree; onItem
// returns false to end the reading, which then fails with `stopped` set.
using JsonItemVisitor = std::function<bool(std::size_t index, const JsonValue& item)>;
Result<JsonValue, JsonProblem> readJson(TextSource& source, std::string_view streamed,
                                        const JsonItemVisitor& onItem);
// A text held in memory, as one tree.
Result<JsonValue, JsonProblem> readJson(std::string_view text);

// "null", "a number", "a string", ...: how a problem names what it found.
std::string_view jsonTypeName(JsonType type);

} // namespace zarvo::cli
