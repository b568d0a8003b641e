/*
 * Pins the portfolio file's layout byte by byte, with literal 40-byte records as the reference.
 * Six header records come first, and each card then takes seven: a head followed by six groups of
 * three lines. Most tests encode a structure, compare it with the literal bytes and decode it
 * again, so an error made alike in both directions still shows. The last tests cover the integer
 * coding and the arithmetic that turns card numbers into record numbers and file sizes.
 */
#include "core/file_format.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace zarvo {
namespace {

using namespace std::string_literals;
using namespace std::string_view_literals;

// The array length is deduced from the argument, so a byte table with a missing or extra entry
// fails to compile.
template <std::size_t N> Record recordOf(const std::uint8_t (&bytes)[N]) {
  static_assert(N == kRecordSize);
  Record record{};
  std::copy(bytes, bytes + N, record.begin());
  return record;
}

// A wrong length is reported without ending the test, so the copy is limited to the shorter of the
// two sizes and the rest of the record stays zero.
Record recordOf(std::string_view text) {
  EXPECT_EQ(text.size(), kRecordSize);
  Record record{};
  record.fill(0);
  std::transform(text.begin(),
                 text.begin() + static_cast<std::ptrdiff_t>(std::min(text.size(), kRecordSize)),
                 record.begin(), [](char c) { return static_cast<std::uint8_t>(c); });
  return record;
}

// The explicit length keeps zero bytes within the title, where building from a plain C string
// would stop.
std::string storedTitle(const Record& record) {
  return std::string(reinterpret_cast<const char*>(record.data()), kTitleSize);
}

// Records 1 to 6 of a new file, one record a line.
constexpr std::string_view kNewFileHeader = "\0\0\0\0"
                                            "                                    "
                                            "*** Zarvo for Windows ***Version 1.10 E "
                                            "                                        "
                                            "                                        "
                                            "                                        "
                                            "initok-------------------------EndHeader"sv;
// The sv suffix keeps the leading zero bytes; a view made from a bare pointer would be empty. The
// size is six records of 40 bytes.
static_assert(kNewFileHeader.size() == 240);

TEST(FileFormat, NewFileHeaderBlockIsByteExact) {
  const auto block = newFileHeaderBlock();
  ASSERT_EQ(block.size(), kNewFileHeader.size());
  for (std::size_t i = 0; i < block.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(block[i], static_cast<std::uint8_t>(kNewFileHeader[i]));
  }

  // The single records agree with the block they make up.
  const auto recordAt = [&](std::size_t n) {
    // Records are numbered from 1, so record 6 starts at byte 200.
    return recordOf(kNewFileHeader.substr(40 * (n - 1), 40));
  };
  // A default CountRecord has to equal the first record of a new file, four zero bytes and then
  // blanks, so an empty portfolio needs no special encoding.
  EXPECT_EQ(encodeCountRecord(CountRecord{}), recordAt(1));
  EXPECT_EQ(bannerRecord(), recordAt(2));
  EXPECT_EQ(blankRecord(), recordAt(3));
  EXPECT_EQ(signatureRecord(), recordAt(6));
  EXPECT_EQ(decodeCountRecord(recordAt(1)), CountRecord{});
  EXPECT_TRUE(hasPortfolioSignature(recordAt(6)));
}

TEST(FileFormat, AcceptsRecordSixByItsFirstSixBytes) {
  struct Case {
    std::string record6;
    bool accepted;
  };
  // Only "initok" at the very start counts, in exactly this case; the remaining 34 bytes may hold
  // anything, even zeros.
  const Case cases[] = {
      {"initok-------------------------EndHeader", true},
      {"initokXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX", true},
      {"initok" + std::string(34, '\0'), true},
      {"INITOK-------------------------EndHeader", false},
      {"initoK-------------------------EndHeader", false},
      {" initok------------------------EndHeader", false},
      {std::string(40, ' '), false},
      {std::string(40, '\0'), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record6.substr(0, 8));
    EXPECT_EQ(hasPortfolioSignature(recordOf(c.record6)), c.accepted);
  }
}

TEST(CardHeadRecord, TitleIsCutOrPaddedToTwentySixBytes) {
  struct Case {
    std::string title;
    std::string_view stored;
  };
  // A title of 27 characters loses its last one without any mark. A trailing blank looks the same
  // as padding once stored, so a reader cannot tell the two apart.
  const Case cases[] = {
      {"", "                          "},
      {"ABC", "ABC                       "},
      {"Trailing blank ", "Trailing blank            "},
      {"Exactly twenty-six chars!!", "Exactly twenty-six chars!!"},
      {"Twenty-seven characters!!!X", "Twenty-seven characters!!!"},
      {"A title far longer than the field holds", "A title far longer than th"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    // Guards the table itself: a miscounted blank in an expected string would otherwise look like
    // an encoding error.
    ASSERT_EQ(c.stored.size(), kTitleSize);
    CardHeadRecord head;
    head.title = c.title;
    const Record record = encodeCardHeadRecord(head);
    EXPECT_EQ(storedTitle(record), c.stored);
    // Reading gives all 26 stored bytes back, padding included.
    EXPECT_EQ(decodeCardHeadRecord(record).title, c.stored);
  }
}

// Title "ABC", 10 shares held at an effective average price of -12.345.
constexpr std::string_view kHeldCardHead = "ABC                       "
                                           "\x0A\x00"
                                           "\x1F\x85\x45\xC1"
                                           "\x00\x00\x00\x00"
                                           "\x00\x00\x00\x00"sv;
// The same card after its last shares were sold: card total -98.75, yield 7.25 % p.a.
constexpr std::string_view kCompleteCardHead = "ABC                       "
                                               "\x00\x00"
                                               "\x00\x80\xC5\xC2"
                                               "\x00\x00\x00\x00"
                                               "\x00\x00\xE8\x40"sv;
// The fields add up as 26 title bytes, 2 for the share count and three floats of 4 bytes each.
static_assert(kHeldCardHead.size() == 40 && kCompleteCardHead.size() == 40);

TEST(CardHeadRecord, HeadAmountIsAveragePriceWhileHeldAndTotalOnceComplete) {
  // A yield left over from an earlier calculation is not stored while shares are held.
  const CardHeadRecord held = makeCardHeadRecord("ABC", 10, -12.345, -160.0, 3.5);
  EXPECT_EQ(encodeCardHeadRecord(held), recordOf(kHeldCardHead));
  // The amount is narrowed from double to float, so the expected value needs the f suffix; the
  // double -12.345 would not compare equal.
  EXPECT_EQ(held.headAmount, -12.345f);
  EXPECT_EQ(held.yieldPa, 0.0f);

  // With no shares left the other amount is chosen: -98.75 goes into the head, the average of
  // -12.345 is dropped, and the yield is now kept.
  const CardHeadRecord complete = makeCardHeadRecord("ABC", 0, -12.345, -98.75, 7.25);
  EXPECT_EQ(encodeCardHeadRecord(complete), recordOf(kCompleteCardHead));

  const CardHeadRecord read = decodeCardHeadRecord(recordOf(kCompleteCardHead));
  EXPECT_EQ(read.title, "ABC                       ");
  // A reader needs this zero to know that headAmount is a total and not an average price.
  EXPECT_EQ(read.sumanz, 0);
  EXPECT_EQ(read.headAmount, -98.75f);
  EXPECT_EQ(read.reserved, 0.0f);
  EXPECT_EQ(read.yieldPa, 7.25f);
}

// A complete card: bought 10 shares on 15.03.2021 for 1000.50, sold them on 02.01.2023 for
// 1250.25, card total 249.75, yield 7.25 % p.a.
constexpr std::string_view kTwoLineCardHead = "Acme Mining               "
                                              "\x00\x00"
                                              "\x00\xC0\x79\x43"
                                              "\x00\x00\x00\x00"
                                              "\x00\x00\xE8\x40"sv;
static_assert(kTwoLineCardHead.size() == 40);

// clang-format off
constexpr std::uint8_t kTwoLineFirstGroup[] = {
    'K', 0x0A, 0x00, 0x0F, 0x00, 0x03, 0x00, 0xE5, 0x07, 0x00, 0x20, 0x7A, 0xC4, // -1000.5
    'V', 0x0A, 0x00, 0x02, 0x00, 0x01, 0x00, 0xE7, 0x07, 0x00, 0x48, 0x9C, 0x44, // 1250.25
    ' ', 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00,
};
// An empty slot has a blank as its code, not a zero byte, followed by twelve zeros. Three slots of
// 13 bytes and one reserved byte fill the record.
constexpr std::uint8_t kEmptyGroup[] = {
    ' ', 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    ' ', 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    ' ', 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00,
};
// clang-format on

TEST(FileFormat, CardWithTwoLinesFillsTwoSlotsAndLeavesSixteenEmpty) {
  CardHeadRecord head;
  head.title = "Acme Mining";
  head.headAmount = 249.75f;
  head.yieldPa = 7.25f;
  EXPECT_EQ(encodeCardHeadRecord(head), recordOf(kTwoLineCardHead));

  // Value-initialised slots must already encode as empty ones, because only the first two of the
  // eighteen are filled in below.
  std::array<LineSlot, 18> lines{};
  lines[0] = {'K', 10, 15, 3, 2021, -1000.5f};
  lines[1] = {'V', 10, 2, 1, 2023, 1250.25f};
  for (std::size_t g = 0; g < 6; ++g) {
    SCOPED_TRACE(g + 1);
    LineGroupRecord group;
    // Group g takes the lines from index 3g on, so the last group, g = 5, holds indexes 15 to 17.
    std::copy_n(lines.begin() + static_cast<std::ptrdiff_t>(3 * g), 3, group.lineSlots.begin());
    // Both tables have the same array type, so the conditional keeps the array and its length can
    // still be deduced; tables of unequal length would decay to pointers.
    const Record expected = recordOf(g == 0 ? kTwoLineFirstGroup : kEmptyGroup);
    EXPECT_EQ(encodeLineGroupRecord(group), expected);
    EXPECT_EQ(decodeLineGroupRecord(expected), group);
  }
}

TEST(LineGroupRecord, AmountKeepsTheFloat32ValueOfTheFile) {
  LineGroupRecord group;
  group.lineSlots[1].lineTotal = static_cast<float>(1234.567);
  // Slot 1 starts at byte 13 and its amount 9 bytes further on, which gives bytes 22 to 25 of the
  // record.
  const Record record = encodeLineGroupRecord(group);
  // Second slot, bytes 9 to 12 of it.
  const std::array<std::uint8_t, 4> stored = {record[22], record[23], record[24], record[25]};
  EXPECT_EQ(stored, (std::array<std::uint8_t, 4>{0x25, 0x52, 0x9A, 0x44}));
  // Widening a float to double is exact, so the expected value can be written out in full and
  // compared without a tolerance.
  EXPECT_EQ(static_cast<double>(decodeLineGroupRecord(record).lineSlots[1].lineTotal),
            1234.5670166015625);
}

TEST(CardHeadRecord, FirstByte255MarksADeletedCard) {
  struct Case {
    std::string title;
    bool deleted;
  };
  // The literals are split after the hex escape because the A of "Acme" is itself a hex digit and
  // would be read as part of it. An empty title is not deleted, as its first stored byte is a
  // padding blank.
  const Case cases[] = {
      {"Acme Mining", false},
      {"\xFF"s, true},
      // A title that itself begins with character 255 reads as deleted.
      {"\xFF"
       "Acme Mining",
       true},
      {"\xFE"
       "Acme Mining",
       false},
      {"A\xFF", false},
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    CardHeadRecord head;
    head.title = c.title;
    EXPECT_EQ(isDeletedCard(encodeCardHeadRecord(head)), c.deleted);
  }

  // Deleting overwrites the first byte only; the rest of the head record is not consulted.
  Record record = recordOf(kHeldCardHead);
  record[0] = kDeletedMark;
  EXPECT_TRUE(isDeletedCard(record));
}

TEST(CardHeadRecord, HighTitleBytesKeepTheirValues) {
  // 26 bytes, so that the title read back is the title written.
  const std::string title = "\xFF\x80\x81\x8D\x8F\x90\x9D\xA0\xC4\xD6\xDC\xDF\xE4\xF6\xFC\xFE"
                            "\x01\x7F"
                            "\x00"
                            "Zz \xE9\xE8\xEA\xBF"s;
  // A shorter title would come back padded and a longer one cut, and the comparison of whole heads
  // at the end would then fail for the wrong reason.
  ASSERT_EQ(title.size(), kTitleSize);
  CardHeadRecord head;
  head.title = title;
  head.sumanz = -32768;
  head.headAmount = -0.5f;
  head.reserved = 1.0f;
  head.yieldPa = 123456.78f;
  const Record record = encodeCardHeadRecord(head);
  for (std::size_t i = 0; i < kTitleSize; ++i) {
    SCOPED_TRACE(i);
    // Where char is signed, byte 0xFF reads as -1, so the cast is needed before comparing it with
    // the stored 255.
    EXPECT_EQ(record[i], static_cast<std::uint8_t>(title[i]));
  }
  EXPECT_EQ(decodeCardHeadRecord(record), head);
}

TEST(FileFormat, EncodeThenDecodeGivesTheFieldsBack) {
  CountRecord count;
  count.lesatz = 7 * 4681;
  // Neighbouring bytes get different values, so bytes that are swapped or shifted by one would
  // show.
  for (std::size_t i = 0; i < count.reserved.size(); ++i) {
    count.reserved[i] = static_cast<std::uint8_t>(0xF0 - i);
  }
  EXPECT_EQ(decodeCountRecord(encodeCountRecord(count)), count);

  LineGroupRecord group;
  // The coding does not judge what it stores: month 13, a negative count and an unknown kind code
  // have to come back unchanged, just like the valid slot between them.
  group.lineSlots[0] = {'U', 0, 0, 0, 0, -4711.25f};
  group.lineSlots[1] = {'D', 32767, 31, 12, 9999, 0.01f};
  group.lineSlots[2] = {'\xC4', -1, -32768, 13, 100, -3.4e38f};
  group.reserved = 0xAB;
  EXPECT_EQ(decodeLineGroupRecord(encodeLineGroupRecord(group)), group);
}

TEST(FileFormat, DecodeThenEncodeKeepsEveryByte) {
  // Whatever a file holds, reading a record and writing it back changes nothing: reserved
  // bytes, title bytes, unknown kind codes and float bit patterns such as NaNs survive.
  Record counting{};
  // The factor 37 is odd, so the values modulo 256 do not repeat within the 40 bytes, and any
  // misplaced byte is noticed.
  for (std::size_t i = 0; i < counting.size(); ++i) {
    counting[i] = static_cast<std::uint8_t>(37 * i + 11);
  }
  Record allOnes{};
  allOnes.fill(0xFF);
  Record nanAmounts = recordOf(kTwoLineFirstGroup);
  // Slot 1 amount 0x7FA00001, a signalling NaN; slot 2 amount a negative zero.
  const std::uint8_t nanBytes[] = {0x01, 0x00, 0xA0, 0x7F, 0x00, 0x00, 0x00, 0x80};
  // The amounts of the first two slots start at bytes 9 and 22, the second being 13 + 9.
  std::copy(nanBytes, nanBytes + 4, nanAmounts.begin() + 9);
  std::copy(nanBytes + 4, nanBytes + 8, nanAmounts.begin() + 22);
  const std::pair<const char*, Record> cases[] = {
      {"counting", counting},
      {"all 0xFF", allOnes},
      {"zeros", Record{}},
      {"NaN and -0", nanAmounts},
  };
  for (const auto& [name, record] : cases) {
    SCOPED_TRACE(name);
    // Bytes are compared here, not decoded structures: a NaN is unequal to itself, and negative
    // zero equals positive zero, so comparing floats would fail for one and hide a change in the
    // other. Every record goes through all three codings, whatever it was built as.
    EXPECT_EQ(encodeCountRecord(decodeCountRecord(record)), record);
    EXPECT_EQ(encodeCardHeadRecord(decodeCardHeadRecord(record)), record);
    EXPECT_EQ(encodeLineGroupRecord(decodeLineGroupRecord(record)), record);
  }
}

TEST(LittleEndian, IntegersAreTwosComplementLowByteFirst) {
  struct Case16 {
    std::int16_t value;
    std::array<std::uint8_t, 2> bytes;
  };
  // Loading 32767 must not sign-extend the low byte 0xFF, or its ones would cover the 0x7F and
  // give -1. The value -129 is 0xFF7F, so there the sign sits in the high byte alone.
  const Case16 cases16[] = {
      {1, {0x01, 0x00}},      {0x1234, {0x34, 0x12}}, {-1, {0xFF, 0xFF}},
      {-32768, {0x00, 0x80}}, {32767, {0xFF, 0x7F}},  {-129, {0x7F, 0xFF}},
  };
  for (const Case16& c : cases16) {
    SCOPED_TRACE(c.value);
    // Storing at offset 1 leaves a marker byte in front, which shows a write that ignores the
    // offset.
    std::array<std::uint8_t, 3> buffer = {0xEE, 0xEE, 0xEE};
    storeInt16(buffer, 1, c.value);
    // The extra parentheses keep the macro from splitting the braced list at its commas.
    EXPECT_EQ(buffer, (std::array<std::uint8_t, 3>{0xEE, c.bytes[0], c.bytes[1]}));
    EXPECT_EQ(loadInt16(buffer, 1), c.value);
  }

  struct Case32 {
    std::int32_t value;
    std::array<std::uint8_t, 4> bytes;
  };
  const Case32 cases32[] = {
      {7, {0x07, 0x00, 0x00, 0x00}},
      {0x12345678, {0x78, 0x56, 0x34, 0x12}},
      {-2, {0xFE, 0xFF, 0xFF, 0xFF}},
      {INT32_MIN, {0x00, 0x00, 0x00, 0x80}},
  };
  for (const Case32& c : cases32) {
    SCOPED_TRACE(c.value);
    std::array<std::uint8_t, 4> buffer{};
    storeInt32(buffer, 0, c.value);
    EXPECT_EQ(buffer, c.bytes);
    EXPECT_EQ(loadInt32(buffer, 0), c.value);
  }
}

TEST(FileFormat, RecordNumbersOfCards) {
  EXPECT_EQ(recordOffset(1), 0);
  EXPECT_EQ(recordOffset(7), 240);
  // Card n has its head at record 7n, so the first card follows directly on the six header
  // records.
  EXPECT_EQ(headRecordOfCard(1), 7);
  EXPECT_EQ(headRecordOfCard(3), 21);
  EXPECT_EQ(cardOfHeadRecord(7), 1);
  EXPECT_EQ(cardOfHeadRecord(21), 3);
  // Card 2 holds its lines 16 to 18 in its last record, just before card 3's head.
  EXPECT_EQ(lineGroupRecordOfCard(2, 6), 20);
  EXPECT_EQ(fileSizeForLesatz(0), 240);
  // Lesatz is the head record of the last card, and six line records follow it: (7 + 6) * 40 =
  // 520. With lesatz 0 the same sum leaves just the 240 header bytes.
  EXPECT_EQ(fileSizeForLesatz(7), 520);
  EXPECT_EQ(fileSizeForLesatz(21), (21 + 6) * 40);
}

} // namespace
} // namespace zarvo
