#include "cli/export_text.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>

#include "cli/csv_layout.h"
#include "cli/json.h"
#include "core/windows1252.h"

namespace zarvo::cli {
namespace {

// A title's CSV field by its definition: the text of csvTitleText, put in quotes with its
// quotes doubled where it holds a quote, a CR, an LF or the separator, or the style quotes all.
std::string csvFieldOf(std::string_view title, CsvStyle style) {
  const std::string text = csvTitleText(windows1252ToUtf8(title));
  if (!style.quoteTitles &&
      text.find_first_of(std::string("\"\r\n") + style.separator) == std::string::npos) {
    return text;
  }
  std::string field = "\"";
  for (const char c : text) {
    field += c;
    if (c == '"') {
      field += '"';
    }
  }
  return field + "\"";
}

std::string jsonStringOf(std::string_view title) {
  JsonWriter json;
  json.string(windows1252ToUtf8(title));
  return json.text();
}

// Titles of every length up to 27 bytes over plain letters and each byte that changes the
// field, one of them at every place of an eight-byte word and in the last, shorter one.
TEST(ExportTitles, FieldsAreWhatTheirDefinitionsMake) {
  const std::string specials[] = {"\"",   "\r",   "\n",   ",",    ";", "\\", "\t", "\x1f",
                                  "\x7f", "\x80", "\xe9", "\xff", "=", "'",  " "};
  std::vector<std::string> titles = {"", "Plain Holdings AG         ", "=SUM(A1)"};
  for (const std::string& special : specials) {
    for (std::size_t length = 1; length <= 27; ++length) {
      for (std::size_t place = 0; place < length; ++place) {
        std::string title(length, 'a');
        title[place] = special[0];
        titles.push_back(title);
      }
    }
  }
  std::mt19937 random(26);
  for (int k = 0; k < 2000; ++k) {
    std::string title(random() % 27, ' ');
    for (char& c : title) {
      c = static_cast<char>(random() % 3 == 0 ? random() % 256 : 'A' + random() % 26);
    }
    titles.push_back(title);
  }
  const CsvStyle styles[] = {{',', '.', false}, {';', ',', true}, {';', ',', false}};
  for (const std::string& title : titles) {
    SCOPED_TRACE(testing::Message() << '"' << title << '"');
    char text[6 * 28 + 2];
    EXPECT_EQ(std::string(text, writeJsonTitle(text, title)), jsonStringOf(title));
    for (const CsvStyle style : styles) {
      EXPECT_EQ(std::string(text, writeCsvTitle(text, title, style)), csvFieldOf(title, style));
    }
  }
}

} // namespace
} // namespace zarvo::cli
