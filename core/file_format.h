// The byte layout of a portfolio file (.ZRV), record by record.
//
// A portfolio file is a flat run of 40-byte records addressed by record number, read and
// written in place: a card is saved by overwriting its seven records and deleted by
// overwriting one byte, so nothing ever has to be shifted. Records 1 to 6 are the header
// block (the count of cards, a banner, blanks and the signature that marks the file as ours);
// card c owns records 7c to 7c + 6, one head record followed by six line group records of
// three 13-byte line slots each.
//
// Each record kind has a plain struct of exactly the fields it stores and an encode/decode
// pair that moves those fields to and from their offsets with explicit little-endian loads
// and stores. Structs are never laid over the bytes: the format is packed and little-endian
// whatever the compiler's layout and the host's byte order. Fields the program never reads
// (reserved bytes) are still decoded and carried, so that a record read and written back
// keeps them. Titles stay the stored Windows-1252 bytes; converting them to characters is
// the user interface's business, and a byte that has no character keeps its value.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <span>
#include <string>
#include <string_view>

namespace zarvo {

inline constexpr std::size_t kRecordSize = 40;
using Record = std::array<std::uint8_t, kRecordSize>;

inline constexpr std::size_t kLineSlotSize = 13;
inline constexpr std::size_t kLineSlotsPerRecord = 3;
inline constexpr std::size_t kTitleSize = 26;
inline constexpr std::size_t kHeaderRecordCount = 6;
inline constexpr std::size_t kHeaderBlockSize = kHeaderRecordCount * kRecordSize;
inline constexpr std::int32_t kRecordsPerCard = 7;
inline constexpr std::int32_t kLineGroupsPerCard = 6;

static_assert(kRecordSize == 40);
static_assert(kLineSlotSize == 13);
// Three slots and the one reserved byte fill a line group record exactly.
static_assert(kLineSlotsPerRecord * kLineSlotSize + 1 == kRecordSize);
static_assert(kTitleSize + 2 + 3 * 4 == kRecordSize);
static_assert(kLineGroupsPerCard * kLineSlotsPerRecord == 18);

inline constexpr std::uint8_t kBlank = 0x20;
// A head record whose first byte is this is a deleted card. A title that happens to begin
// with the character of code 255 cannot be told apart from it.
inline constexpr std::uint8_t kDeletedMark = 0xFF;

// Little-endian field access. The field must lie inside `bytes` (offset + width <= size).
std::int16_t loadInt16(std::span<const std::uint8_t> bytes, std::size_t offset);
std::int32_t loadInt32(std::span<const std::uint8_t> bytes, std::size_t offset);
float loadFloat32(std::span<const std::uint8_t> bytes, std::size_t offset);
void storeInt16(std::span<std::uint8_t> bytes, std::size_t offset, std::int16_t value);
void storeInt32(std::span<std::uint8_t> bytes, std::size_t offset, std::int32_t value);
void storeFloat32(std::span<std::uint8_t> bytes, std::size_t offset, float value);

inline constexpr std::size_t kCountReservedSize = kRecordSize - 4;
using CountReserved = std::array<std::uint8_t, kCountReservedSize>;
inline constexpr CountReserved kBlankCountReserved = [] {
  CountReserved bytes{};
  bytes.fill(kBlank);
  return bytes;
}();

// Record 1: the head record number of the highest card, 0 while the file holds no card.
struct CountRecord {
  std::int32_t lesatz = 0;
  // Never read by the program; blanks in a new file, and otherwise written back as they were
  // read, so that a file keeps whatever an earlier writer left there.
  CountReserved reserved = kBlankCountReserved;

  friend bool operator==(const CountRecord&, const CountRecord&) = default;
};

Record encodeCountRecord(const CountRecord& count);
CountRecord decodeCountRecord(const Record& record);

// Records 2 to 6 are fixed texts, written when a file is created and never read back, except
// for the first six bytes of record 6, which decide whether a file is accepted.
Record bannerRecord();
Record blankRecord();
Record signatureRecord();
bool hasPortfolioSignature(const Record& record6);

// Records 1 to 6 of a file that holds no card; this is the whole of a new file.
std::array<std::uint8_t, kHeaderBlockSize> newFileHeaderBlock();

// The head record of a card. `sumanz` and `headAmount` let the summary list a card without
// reading its lines; loading a card takes back only the title and the yield.
struct CardHeadRecord {
  // The stored bytes, Windows-1252. Encoding cuts it to 26 bytes and pads it with blanks;
  // decoding returns all 26 bytes, trailing blanks included.
  std::string title;
  std::int16_t sumanz = 0;
  // The effective average price while shares are held, the card total once none are.
  float headAmount = 0.0f;
  float reserved = 0.0f;
  float yieldPa = 0.0f;

  friend bool operator==(const CardHeadRecord&, const CardHeadRecord&) = default;
};

Record encodeCardHeadRecord(const CardHeadRecord& head);
CardHeadRecord decodeCardHeadRecord(const Record& record);
// The title (all 26 bytes) and the yield of a card head record, straight from its bytes: what
// a walk over the cards takes of every head. The decodes read them through these. Inline
// (below): a walk reads them from every card of the file.
std::string_view headRecordTitle(std::span<const std::uint8_t, kRecordSize> record);
float headRecordYieldPa(std::span<const std::uint8_t, kRecordSize> record);
// The same into a head record that may be reused, keeping the title's storage.
void decodeCardHeadRecordInto(const Record& record, CardHeadRecord& head);

// The head record for saving a card with these figures: the amounts are rounded to float32
// here, headAmount is picked by whether shares are still held, and the yield is stored only
// for a complete card (0 otherwise); the reserved field is 0.
CardHeadRecord makeCardHeadRecord(std::string_view title, std::int16_t sumanz, double effAvgPrice,
                                  double cardTotal, double yieldPa);

inline bool isDeletedCard(std::span<const std::uint8_t, kRecordSize> headRecord) {
  return headRecord[0] == kDeletedMark;
}

// One line of a card as stored. The default value is an empty slot: a blank kind code and
// zeros in every number field, which is how every unused place is written.
struct LineSlot {
  char code = ' ';
  std::int16_t number = 0;
  std::int16_t day = 0;
  std::int16_t month = 0;
  std::int16_t year = 0;
  float lineTotal = 0.0f;

  friend bool operator==(const LineSlot&, const LineSlot&) = default;
};

// What a newly written line group record carries in its reserved last byte: zero. The byte
// belongs to no text field, so blank padding has no claim on it, and zero matches the number
// fields of an empty slot. Nothing reads it; decoding keeps whatever a file holds there.
inline constexpr std::uint8_t kLineGroupReservedByte = 0x00;

struct LineGroupRecord {
  std::array<LineSlot, kLineSlotsPerRecord> lineSlots{};
  std::uint8_t reserved = kLineGroupReservedByte;

  friend bool operator==(const LineGroupRecord&, const LineGroupRecord&) = default;
};

Record encodeLineGroupRecord(const LineGroupRecord& group);
LineGroupRecord decodeLineGroupRecord(const Record& record);

namespace file_format_detail {

// Field offsets of a card head record.
inline constexpr std::size_t kTitleOffset = 0;
inline constexpr std::size_t kSumanzOffset = 26;
inline constexpr std::size_t kHeadAmountOffset = 28;
inline constexpr std::size_t kHeadReservedOffset = 32;
inline constexpr std::size_t kYieldPaOffset = 36;

// Field offsets inside a line slot.
inline constexpr std::size_t kCodeOffset = 0;
inline constexpr std::size_t kNumberOffset = 1;
inline constexpr std::size_t kDayOffset = 3;
inline constexpr std::size_t kMonthOffset = 5;
inline constexpr std::size_t kYearOffset = 7;
inline constexpr std::size_t kLineTotalOffset = 9;
static_assert(kLineTotalOffset + 4 == kLineSlotSize);

// The loads of a line slot: the bytes put together with shifts of a fixed width, which the
// compiler makes one load each.
inline std::int16_t slotInt16(const std::uint8_t* bytes, std::size_t offset) {
  const auto value = static_cast<std::uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
  return std::bit_cast<std::int16_t>(value);
}

inline float slotFloat32(const std::uint8_t* bytes, std::size_t offset) {
  const std::uint32_t value = static_cast<std::uint32_t>(bytes[offset]) |
                              (static_cast<std::uint32_t>(bytes[offset + 1]) << 8) |
                              (static_cast<std::uint32_t>(bytes[offset + 2]) << 16) |
                              (static_cast<std::uint32_t>(bytes[offset + 3]) << 24);
  return std::bit_cast<float>(value);
}

inline LineSlot loadSlot(const std::uint8_t* bytes) {
  LineSlot slot;
  slot.code = static_cast<char>(bytes[kCodeOffset]);
  slot.number = slotInt16(bytes, kNumberOffset);
  slot.day = slotInt16(bytes, kDayOffset);
  slot.month = slotInt16(bytes, kMonthOffset);
  slot.year = slotInt16(bytes, kYearOffset);
  slot.lineTotal = slotFloat32(bytes, kLineTotalOffset);
  return slot;
}

} // namespace file_format_detail

inline std::string_view headRecordTitle(std::span<const std::uint8_t, kRecordSize> record) {
  return {reinterpret_cast<const char*>(record.data() + file_format_detail::kTitleOffset),
          kTitleSize};
}

inline float headRecordYieldPa(std::span<const std::uint8_t, kRecordSize> record) {
  return file_format_detail::slotFloat32(record.data(), file_format_detail::kYieldPaOffset);
}

// One slot of a line group record, from its own bytes. Inline: a walk decodes the slots of
// every card of the file.
inline LineSlot decodeLineSlot(std::span<const std::uint8_t, kLineSlotSize> bytes) {
  return file_format_detail::loadSlot(bytes.data());
}
// Whether the slot's number, date and amount are all zero, as in a slot never written: it
// decodes to LineSlot{} with its code byte as the code. Loading a card asks this of all
// eighteen slots, so it is two loads here rather than a decode.
inline bool holdsOnlyCode(std::span<const std::uint8_t, kLineSlotSize> bytes) {
  std::uint64_t first = 0;
  std::uint32_t rest = 0;
  std::memcpy(&first, bytes.data() + 1, sizeof first);
  std::memcpy(&rest, bytes.data() + 1 + sizeof first, sizeof rest);
  return (first | rest) == 0;
}

// Record numbers start at 1; record n begins at this byte of the file.
constexpr std::int64_t recordOffset(std::int32_t recordNumber) {
  return static_cast<std::int64_t>(kRecordSize) * (std::int64_t{recordNumber} - 1);
}

// The largest card number whose head record number, seven times it, is a 32-bit number.
inline constexpr int kMaxCardNumber = std::numeric_limits<std::int32_t>::max() / kRecordsPerCard;

// `satz` of a card: the record number of its head record, for card 1 to kMaxCardNumber.
constexpr std::int32_t headRecordOfCard(int card) {
  return kRecordsPerCard * card;
}
constexpr int cardOfHeadRecord(std::int32_t satz) {
  return satz / kRecordsPerCard;
}

// Line group g (1 to 6) of a card holds its lines 3g - 2 to 3g.
constexpr std::int32_t lineGroupRecordOfCard(int card, int group) {
  return headRecordOfCard(card) + group;
}

// The size of a file whose highest card has this head record (or of an empty file for 0):
// the header block and seven records per card up to the highest one. Counted in 64 bits, so
// that the count of a damaged file, up to the largest 32-bit number, gives its size too.
constexpr std::int64_t fileSizeForLesatz(std::int32_t lesatz) {
  return static_cast<std::int64_t>(kRecordSize) *
         (std::int64_t{lesatz} + static_cast<std::int64_t>(kHeaderRecordCount));
}

} // namespace zarvo
