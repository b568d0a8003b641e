/*
 * Reads and writes UTF-8 one code point at a time and sorts characters into classes by binary
 * search in constant tables. A text walk calls decodeUtf8 at a position, hands the value to a
 * class test and moves on by the returned length. Blanks, format characters and right-to-left
 * ranges go through inRanges, while a digit is found from the zero of its run. Every table must
 * stay in ascending order, or the searches miss entries.
 */
#include "core/code_points.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace zarvo {
namespace {

// The zero of every run of ten decimal digits; the mathematical digits are five such runs.
constexpr std::array<char32_t, 68> kDigitZeros = {
    0x0030,  0x0660,  0x06F0,  0x07C0,  0x0966,  0x09E6,  0x0A66,  0x0AE6,  0x0B66,  0x0BE6,
    0x0C66,  0x0CE6,  0x0D66,  0x0DE6,  0x0E50,  0x0ED0,  0x0F20,  0x1040,  0x1090,  0x17E0,
    0x1810,  0x1946,  0x19D0,  0x1A80,  0x1A90,  0x1B50,  0x1BB0,  0x1C40,  0x1C50,  0xA620,
    0xA8D0,  0xA900,  0xA9D0,  0xA9F0,  0xAA50,  0xABF0,  0xFF10,  0x104A0, 0x10D30, 0x11066,
    0x110F0, 0x11136, 0x111D0, 0x112F0, 0x11450, 0x114D0, 0x11650, 0x116C0, 0x11730, 0x118E0,
    0x11950, 0x11C50, 0x11D50, 0x11DA0, 0x11F50, 0x16A60, 0x16AC0, 0x16B50, 0x1D7CE, 0x1D7D8,
    0x1D7E2, 0x1D7EC, 0x1D7F6, 0x1E140, 0x1E2F0, 0x1E4F0, 0x1E950, 0x1FBF0,
};

// The typographic spaces end at U+200A because U+200B to U+200F are in kFormatCharacters.
constexpr CodePointRange kBlanks[] = {
    {0x0020, 0x0020}, {0x00A0, 0x00A0}, {0x1680, 0x1680}, {0x2000, 0x200A},
    {0x202F, 0x202F}, {0x205F, 0x205F}, {0x3000, 0x3000},
};

constexpr CodePointRange kFormatCharacters[] = {
    {0x00AD, 0x00AD},   {0x0600, 0x0605},   {0x061C, 0x061C},   {0x06DD, 0x06DD},
    {0x070F, 0x070F},   {0x0890, 0x0891},   {0x08E2, 0x08E2},   {0x180E, 0x180E},
    {0x200B, 0x200F},   {0x202A, 0x202E},   {0x2060, 0x2064},   {0x2066, 0x206F},
    {0xFEFF, 0xFEFF},   {0xFFF9, 0xFFFB},   {0x110BD, 0x110BD}, {0x110CD, 0x110CD},
    {0x13430, 0x1343F}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0001, 0xE0001},
    {0xE0020, 0xE007F},
};

} // namespace

// The last range starting at or before c is the only one that can hold it, so ranges must not
// overlap. In kBlanks, U+2005 and U+200B both land on the range from 0x2000; the first passes, the
// second exceeds 0x200A and fails.
bool inRanges(char32_t c, std::span<const CodePointRange> sortedRanges) {
  const auto it =
      std::upper_bound(sortedRanges.begin(), sortedRanges.end(), c,
                       [](char32_t value, const CodePointRange& r) { return value < r.first; });
  // At begin() no range starts at or below c, or the table is empty, and there is no previous
  // element to read.
  return it != sortedRanges.begin() && c <= std::prev(it)->last;
}

CodePoint decodeUtf8(std::string_view text, std::size_t pos) {
  constexpr CodePoint kReplacement{0xFFFD, 1};
  const auto lead = static_cast<unsigned char>(text[pos]);
  if (lead < 0x80) {
    return {lead, 1};
  }
  std::size_t length = 0;
  char32_t value = 0;
  // Bytes 80 to BF only continue a sequence, and C0 and C1 could only start overlong forms, so
  // none of them is taken as a lead.
  if (lead >= 0xC2 && lead < 0xE0) {
    length = 2;
    value = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead < 0xF0) {
    length = 3;
    value = lead & 0x0Fu;
  } else if (lead >= 0xF0 && lead < 0xF5) {
    length = 4;
    value = lead & 0x07u;
  } else {
    return kReplacement;
  }
  if (pos + length > text.size()) {
    return kReplacement;
  }
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[pos + i]);
    // Only the lead is consumed on failure, so C3 41 gives U+FFFD and then 'A'.
    if ((next & 0xC0) != 0x80) {
      return kReplacement;
    }
    value = (value << 6) | (next & 0x3Fu);
  }
  // Indexed by length, the smallest value that needs so many bytes: E0 80 AF decodes to 0x2F,
  // below 0x800, and is refused as overlong.
  static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (value < kSmallest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
    return kReplacement;
  }
  return {value, length};
}

// c must be a valid code point, as it is not checked here. U+20AC takes the three-byte branch and
// becomes E2 82 AC.
void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

bool isDecimalDigit(char32_t c) {
  return decimalDigitValue(c) >= 0;
}

// U+0663 finds the zero 0x0660 and gives 3; 'A' finds 0x0030, lies 17 above it and gives -1.
int decimalDigitValue(char32_t c) {
  const auto it = std::upper_bound(kDigitZeros.begin(), kDigitZeros.end(), c);
  if (it == kDigitZeros.begin() || c - *std::prev(it) >= 10) {
    return -1;
  }
  return static_cast<int>(c - *std::prev(it));
}

bool isRightToLeft(char32_t c) {
  constexpr CodePointRange kRightToLeft[] = {
      {0x0590, 0x08FF}, {0x200F, 0x200F}, {0x202B, 0x202B},   {0x202E, 0x202E},   {0x2067, 0x2067},
      {0xFB1D, 0xFDFF}, {0xFE70, 0xFEFF}, {0x10800, 0x10FFF}, {0x1E800, 0x1EFFF},
  };
  // U+061C, the Arabic letter mark, lies inside the Arabic block.
  return inRanges(c, kRightToLeft);
}

// Malformed bytes decode to U+FFFD, which is in no right-to-left range, so they never count.
bool holdsRightToLeft(std::string_view text) {
  for (std::size_t pos = 0; pos < text.size();) {
    const CodePoint c = decodeUtf8(text, pos);
    if (isRightToLeft(c.value)) {
      return true;
    }
    pos += c.length;
  }
  return false;
}

bool isBlank(char32_t c) {
  return inRanges(c, kBlanks);
}

bool isFormatCharacter(char32_t c) {
  return inRanges(c, kFormatCharacters);
}

} // namespace zarvo
