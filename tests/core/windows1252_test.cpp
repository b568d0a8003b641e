#include "core/windows1252.h"

#include <gtest/gtest.h>

namespace zarvo {
namespace {

TEST(Windows1252, EveryByteReadsBackThroughUtf8) {
  std::string all;
  for (int b = 0; b < 256; ++b) {
    all += static_cast<char>(b);
  }
  const std::string text = windows1252ToUtf8(all);
  EXPECT_EQ(utf8ToWindows1252(text), all);
}

TEST(Windows1252, KnownCharacters) {
  struct Case {
    const char* bytes;
    const char* utf8;
  };
  const Case cases[] = {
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
  for (const char* text : {"\u0100", "\u4e2d", "\xF0\x9F\x98\x80", "\xC3", "\x80"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(utf8ToWindows1252(text).has_value());
  }
}

} // namespace
} // namespace zarvo
