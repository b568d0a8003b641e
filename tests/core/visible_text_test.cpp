#include "core/visible_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zarvo {
namespace {

TEST(VisibleText, EveryControlCharacterIsShownAsOneSign) {
  struct Case {
    const char* name;
    std::string text;
    std::string shown;
  };
  const Case cases[] = {
      {"printable ASCII stays", "Siemens AG 1995", "Siemens AG 1995"},
      {"letters beyond ASCII stay", "M\xC3\xBCnchen \xE2\x82\xAC", "M\xC3\xBCnchen \xE2\x82\xAC"},
      {"ESC of a colour sequence", "A\x1B[31mB", "A\xE2\x90\x9B[31mB"},
      {"BEL, NUL", std::string("\x07x\0y", 4), "\xE2\x90\x87x\xE2\x90\x80y"},
      {"TAB, CR and LF inside", "a\tb\rc\nd",
       "a\xE2\x90\x89"
       "b\xE2\x90\x8D"
       "c\xE2\x90\x8A"
       "d"},
      {"DEL", "x\x7Fy", "x\xE2\x90\xA1y"},
      {"C1: CSI and the five bytes without a character", "\xC2\x9B\xC2\x81\xC2\x9D",
       "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"a byte that is no UTF-8",
       "a\x9B"
       "b",
       "a\xEF\xBF\xBD"
       "b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(visibleText(c.text), c.shown);
  }
}

TEST(VisibleText, ATitleIsDecodedFromItsBytesFirst) {
  // 0x80 is the euro sign in the title's code page; 0x81 has no character; 0x1B is ESC.
  EXPECT_EQ(visibleTitle("\x80 \x81 \x1B"), "\xE2\x82\xAC \xEF\xBF\xBD \xE2\x90\x9B");
}

TEST(VisibleText, TheTitleWriterWritesWhatVisibleTitleMakes) {
  // Every byte value, in one title and next to printable ones, so that the three bytes each
  // entry copies are overwritten where they must be.
  std::string every;
  for (int value = 0; value < 256; ++value) {
    every += static_cast<char>(value);
    every += 'x';
  }
  // Runs of eight printable bytes go the short way; a control or a letter beyond ASCII anywhere
  // in eight sends them the long way.
  const std::string runs = "Printable eight\x1B then \xE9t\x7F, more plain ASCII~ \x80";
  // The last bytes after eight printable ones go as the end of the last eight where those are
  // printable too, the long way where one is not.
  const std::vector<std::string> titles = {every,
                                           runs,
                                           "Siemens AG 1995",
                                           "Deutsche Bank AG Inhaber  ",
                                           "Deutsche Bank AG Inhaber\x1B ",
                                           "\xC4rzte AG 12345678 Vz",
                                           "12345678\x80",
                                           "AG 1",
                                           ""};
  for (const std::string& title : titles) {
    std::string written(title.size() * kMostVisibleBytesPerByte, '#');
    written.resize(
        static_cast<std::size_t>(writeVisibleTitle(written.data(), title) - written.data()));
    EXPECT_EQ(written, visibleTitle(title));
  }
}

} // namespace
} // namespace zarvo
