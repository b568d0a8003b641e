// A small JSON writer for zrvtool's --json output.
//
// Numbers follow the tool's contract: values the program keeps in 32-bit fields are written as
// the shortest decimal that reads back to the same single, doubles as the shortest decimal
// that reads back to the same double. JSON has no infinity or NaN (a damaged file can hold
// them): those become null.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

namespace zarvo::cli {

class JsonWriter {
public:
  JsonWriter& beginObject();
  JsonWriter& endObject();
  JsonWriter& beginArray();
  JsonWriter& endArray();
  // The name of the next member of an object.
  JsonWriter& key(std::string_view name);

  JsonWriter& string(std::string_view utf8);
  JsonWriter& integer(std::int64_t value);
  JsonWriter& single(float value);
  JsonWriter& real(double value);
  // A whole number in plain digits however large (10000000, never 1e+07); a value with a
  // fraction as real() writes it.
  JsonWriter& plainNumber(double value);
  JsonWriter& boolean(bool value);
  JsonWriter& null();
  JsonWriter& optionalString(const std::optional<std::string>& utf8);

  const std::string& text() const { return m_text; }
  // Writes the text so far to out and forgets it, so that a long output goes out in pieces
  // instead of being held whole; the writing goes on where it stopped.
  void flushTo(std::ostream& out);

private:
  void separate();

  std::string m_text;
  bool m_needComma = false;
};

std::string shortestSingle(float value);
std::string shortestDouble(double value);

} // namespace zarvo::cli
