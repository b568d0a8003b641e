// Reading JSON text, as export writes it, into a tree that knows where each value stood.
//
// Strict JSON (RFC 8259): no comments, no trailing commas, strings of valid UTF-8 with their
// escapes decoded; a UTF-8 byte order mark at the start is skipped. Numbers keep their text,
// so that the reader of a field decides what it accepts. A problem is reported at the line and
// column (in characters, from 1) where the text stops being JSON, with what was expected.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cli/csv_reader.h"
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
};

Result<JsonValue, JsonProblem> readJson(std::string_view text);

// "null", "a number", "a string", ...: how a problem names what it found.
std::string_view jsonTypeName(JsonType type);

} // namespace zarvo::cli
