#include "core/windows1252.h"

#include <gtest/gtest.h>

#include "core/code_points.h"

namespace zarvo {
namespace {

TEST(Windows1252, EveryByteReadsBackThroughUtf8) {
  std::string all;
  for (int b = 0; b < 256; ++b) {
    all += static_cast<char>(b);
  }
  const std::string text = windows1252ToUtf8(all);
  EXPECT_EQ(utf8ToWindows1252(text), all);
  // The same as encoding each byte's character on its own.
  std::string encoded;
  for (const char byte : all) {
    appendUtf8(encoded, windows1252Character(static_cast<unsigned char>(byte)));
  }
  EXPECT_EQ(text, encoded);
}

TEST(Windows1252, KnownCharacters) {
  struct Case {
    const char* bytes;
    const char* utf8;
  };
  const Case cases[] = {
      {"3M Company, \"Post-it\"", "3M Company, \"Post-it\""}, // plain ASCII: copied as it is
      {"M\xFCller & S\xF6hne", "M\u00fcller & S\u00f6hne"},
      {"\x80 5", "\u20ac 5"},
      {"\x9F", "\u0178"},
      {"\xFF", "\u00ff"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(windows1252ToUtf8(c.bytes), c.utf8);
    EXPECT_EQ(utf8ToWindows1252(c.utf8), c.bytes);
  }
}

TEST(Windows1252, CharactersWithoutAByteAreRefused) {
  // Also text that is no valid UTF-8: a cut sequence, a lone continuation byte after ASCII,
  // overlong forms of a line feed (which would slip a control character into a title) and a
  // surrogate.
  for (const char* text : {"\u0100", "\u4e2d", "\xF0\x9F\x98\x80", "\xC3", "\x80", "ab\x80",
                           "\xE2\x82", "\xC0\x8A", "\xE0\x80\x8A", "\xED\xA0\x80"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(utf8ToWindows1252(text).has_value());
  }
}

} // namespace
} // namespace zarvo
