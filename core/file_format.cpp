/*
 * Translates between in-memory structures and the fixed-size byte records of a portfolio file, and
 * builds the header block of a new one. Whole numbers and floats pass through one pair of byte
 * loops, loadUnsigned and storeUnsigned, which put the low byte first whatever the machine's own
 * byte order. The encoders fill a Record by value and the decoders read the same offsets back, so
 * a changed offset or width must change on both sides. Nothing here opens a file or keeps state
 * between calls.
 */
#include "core/file_format.h"

#include <algorithm>
#include <bit>
#include <cassert>

namespace zarvo {
namespace {

constexpr std::string_view kBanner = "*** Zarvo for Windows ***"
                                     "Version 1.10 E";
constexpr std::string_view kSignature = "initok-------------------------EndHeader";
constexpr std::string_view kSignatureMark = "initok";
// The banner's 39 characters leave the last byte of its 40-byte record to the blank that
// textRecord puts there, while the signature fills its record to the end. Editing either text to
// another length stops the build.
static_assert(kBanner.size() == kRecordSize - 1);
static_assert(kSignature.size() == kRecordSize);

using file_format_detail::kCodeOffset;
using file_format_detail::kDayOffset;
using file_format_detail::kHeadAmountOffset;
using file_format_detail::kHeadReservedOffset;
using file_format_detail::kLineTotalOffset;
using file_format_detail::kMonthOffset;
using file_format_detail::kNumberOffset;
using file_format_detail::kSumanzOffset;
using file_format_detail::kTitleOffset;
using file_format_detail::kYearOffset;
using file_format_detail::kYieldPaOffset;

constexpr std::size_t kLineGroupReservedOffset = kLineSlotsPerRecord * kLineSlotSize;

// Reads from the highest byte down, shifting the earlier ones up: the bytes 34 12 (hex) with width
// 2 give 0x12, then 0x1234. Width may be at most 4, or the first bytes read would be shifted out
// of the value. The test i-- > 0 lets the unsigned index reach 0 and stop without wrapping.
std::uint32_t loadUnsigned(std::span<const std::uint8_t> bytes, std::size_t offset,
                           std::size_t width) {
  assert(offset + width <= bytes.size());
  std::uint32_t value = 0;
  for (std::size_t i = width; i-- > 0;) {
    value = (value << 8) | bytes[offset + i];
  }
  return value;
}

// Keeps only the low width bytes of value; whatever lies above them is dropped.
void storeUnsigned(std::span<std::uint8_t> bytes, std::size_t offset, std::size_t width,
                   std::uint32_t value) {
  assert(offset + width <= bytes.size());
  for (std::size_t i = 0; i < width; ++i) {
    bytes[offset + i] = static_cast<std::uint8_t>(value & 0xFFu);
    value >>= 8;
  }
}

// The text must fit in one record: the callers here pass constants whose sizes are checked at
// compile time, or no text at all, which leaves the record blank.
Record textRecord(std::string_view text) {
  Record record{};
  record.fill(kBlank);
  assert(text.size() <= kRecordSize);
  std::transform(text.begin(), text.end(), record.begin(),
                 [](char c) { return static_cast<std::uint8_t>(c); });
  return record;
}

// The field offsets count from the start of the slot, so the same code serves each slot of a
// record. file_format_detail::loadSlot is the reading counterpart.
void storeSlot(Record& record, std::size_t slotOffset, const LineSlot& slot) {
  record[slotOffset + kCodeOffset] = static_cast<std::uint8_t>(slot.code);
  storeInt16(record, slotOffset + kNumberOffset, slot.number);
  storeInt16(record, slotOffset + kDayOffset, slot.day);
  storeInt16(record, slotOffset + kMonthOffset, slot.month);
  storeInt16(record, slotOffset + kYearOffset, slot.year);
  storeFloat32(record, slotOffset + kLineTotalOffset, slot.lineTotal);
}

} // namespace

std::int16_t loadInt16(std::span<const std::uint8_t> bytes, std::size_t offset) {
  // Narrowing to 16 bits first gives bit_cast two types of equal size and makes bit 15 the sign:
  // the bytes FE FF load as 0xFFFE, which is -2.
  return std::bit_cast<std::int16_t>(static_cast<std::uint16_t>(loadUnsigned(bytes, offset, 2)));
}

std::int32_t loadInt32(std::span<const std::uint8_t> bytes, std::size_t offset) {
  return std::bit_cast<std::int32_t>(loadUnsigned(bytes, offset, 4));
}

float loadFloat32(std::span<const std::uint8_t> bytes, std::size_t offset) {
  return std::bit_cast<float>(loadUnsigned(bytes, offset, 4));
}

void storeInt16(std::span<std::uint8_t> bytes, std::size_t offset, std::int16_t value) {
  storeUnsigned(bytes, offset, 2, std::bit_cast<std::uint16_t>(value));
}

void storeInt32(std::span<std::uint8_t> bytes, std::size_t offset, std::int32_t value) {
  storeUnsigned(bytes, offset, 4, std::bit_cast<std::uint32_t>(value));
}

void storeFloat32(std::span<std::uint8_t> bytes, std::size_t offset, float value) {
  storeUnsigned(bytes, offset, 4, std::bit_cast<std::uint32_t>(value));
}

Record encodeCountRecord(const CountRecord& count) {
  Record record{};
  storeInt32(record, 0, count.lesatz);
  // The reserved bytes are carried through both ways, so decoding a count record and encoding it
  // again does not blank them.
  std::copy(count.reserved.begin(), count.reserved.end(), record.begin() + 4);
  return record;
}

CountRecord decodeCountRecord(const Record& record) {
  CountRecord count;
  count.lesatz = loadInt32(record, 0);
  std::copy(record.begin() + 4, record.end(), count.reserved.begin());
  return count;
}

Record bannerRecord() {
  return textRecord(kBanner);
}

Record blankRecord() {
  return textRecord({});
}

Record signatureRecord() {
  return textRecord(kSignature);
}

// Compares just the six leading bytes, so a record that differs from kSignature after the mark is
// still accepted.
bool hasPortfolioSignature(const Record& record6) {
  return std::equal(kSignatureMark.begin(), kSignatureMark.end(), record6.begin(),
                    [](char expected, std::uint8_t stored) {
                      return static_cast<std::uint8_t>(expected) == stored;
                    });
}

std::array<std::uint8_t, kHeaderBlockSize> newFileHeaderBlock() {
  // The order is the file's layout: the count comes first and the signature sixth, where
  // hasPortfolioSignature expects it.
  const std::array<Record, kHeaderRecordCount> records = {encodeCountRecord(CountRecord{}),
                                                          bannerRecord(),
                                                          blankRecord(),
                                                          blankRecord(),
                                                          blankRecord(),
                                                          signatureRecord()};
  std::array<std::uint8_t, kHeaderBlockSize> block{};
  auto out = block.begin();
  for (const Record& record : records) {
    out = std::copy(record.begin(), record.end(), out);
  }
  return block;
}

Record encodeCardHeadRecord(const CardHeadRecord& head) {
  Record record{};
  record.fill(kBlank);
  // A longer title is cut at kTitleSize bytes so that it cannot run into the numbers; a shorter
  // one keeps the blanks filled in above as padding.
  const std::size_t titleLength = std::min(head.title.size(), kTitleSize);
  std::transform(head.title.begin(), head.title.begin() + static_cast<std::ptrdiff_t>(titleLength),
                 record.begin() + kTitleOffset,
                 [](char c) { return static_cast<std::uint8_t>(c); });
  storeInt16(record, kSumanzOffset, head.sumanz);
  storeFloat32(record, kHeadAmountOffset, head.headAmount);
  storeFloat32(record, kHeadReservedOffset, head.reserved);
  storeFloat32(record, kYieldPaOffset, head.yieldPa);
  return record;
}

CardHeadRecord decodeCardHeadRecord(const Record& record) {
  CardHeadRecord head;
  decodeCardHeadRecordInto(record, head);
  return head;
}

// Fills a head the caller already owns, so reading many cards through one object can reuse the
// title's memory.
void decodeCardHeadRecordInto(const Record& record, CardHeadRecord& head) {
  head.title.assign(headRecordTitle(record));
  head.sumanz = loadInt16(record, kSumanzOffset);
  head.headAmount = loadFloat32(record, kHeadAmountOffset);
  head.reserved = loadFloat32(record, kHeadReservedOffset);
  head.yieldPa = headRecordYieldPa(record);
}

CardHeadRecord makeCardHeadRecord(std::string_view title, std::int16_t sumanz, double effAvgPrice,
                                  double cardTotal, double yieldPa) {
  CardHeadRecord head;
  head.title = std::string(title.substr(0, kTitleSize));
  head.sumanz = sumanz;
  // A sumanz of zero decides what the amount field means. With a price of 12.5, a total of 300 and
  // a yield of 7, a sumanz of 5 stores 12.5 and yield 0, while a sumanz of 0 stores 300 and 7.
  // Readers must therefore look at sumanz before using headAmount.
  const bool complete = sumanz == 0;
  head.headAmount = static_cast<float>(complete ? cardTotal : effAvgPrice);
  head.reserved = 0.0f;
  head.yieldPa = complete ? static_cast<float>(yieldPa) : 0.0f;
  return head;
}

Record encodeLineGroupRecord(const LineGroupRecord& group) {
  Record record{};
  for (std::size_t i = 0; i < kLineSlotsPerRecord; ++i) {
    // Slots lie back to back from byte 0 in array order, so a slot's index is its position in the
    // file.
    storeSlot(record, i * kLineSlotSize, group.lineSlots[i]);
  }
  record[kLineGroupReservedOffset] = group.reserved;
  return record;
}

LineGroupRecord decodeLineGroupRecord(const Record& record) {
  LineGroupRecord group;
  for (std::size_t i = 0; i < kLineSlotsPerRecord; ++i) {
    group.lineSlots[i] = file_format_detail::loadSlot(record.data() + i * kLineSlotSize);
  }
  group.reserved = record[kLineGroupReservedOffset];
  return group;
}

} // namespace zarvo
