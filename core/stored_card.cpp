#include "core/stored_card.h"

#include <algorithm>
#include <cstddef>
#include <span>

namespace zarvo {
namespace {

constexpr std::size_t kCardSize = kRecordsPerCard * kRecordSize;

bool onlyCarryOver(const std::array<LineSlot, kMaxLines>& slots) {
  bool carryOver = false;
  for (const LineSlot& slot : slots) {
    switch (kindFromFileCode(slot.code)) {
    case LineKind::Purchase:
    case LineKind::Sale:
    case LineKind::DividendFee:
      return false;
    case LineKind::CarryOver:
      carryOver = true;
      break;
    case LineKind::None:
      break;
    }
  }
  return carryOver;
}

} // namespace

Result<bool> readStoredCard(RecordFile& file, std::int32_t satz, const DateMaker& dates,
                            StoredCard& card) {
  std::array<std::uint8_t, kCardSize> bytes;
  const Result<std::size_t> got = file.readAt(recordOffset(satz), bytes);
  if (!got.ok()) {
    return got.error();
  }
  const std::size_t present = got.value();
  if (present < kRecordSize) {
    return false;
  }
  Record headBytes;
  std::copy_n(bytes.begin(), kRecordSize, headBytes.begin());
  if (isDeletedCard(headBytes)) {
    return false;
  }
  decodeCardHeadRecordInto(headBytes, card.head);
  for (std::size_t i = 0; i < card.slots.size(); ++i) {
    const std::size_t start =
        kRecordSize * (i / kLineSlotsPerRecord + 1) + (i % kLineSlotsPerRecord) * kLineSlotSize;
    LineSlot& slot = card.slots[i];
    slot = start + kLineSlotSize <= present
               ? decodeLineSlot(std::span<const std::uint8_t, kLineSlotSize>(
                     bytes.data() + static_cast<std::ptrdiff_t>(start), kLineSlotSize))
               : LineSlot{};
    card.dayCounts[i] = dates.dayCount(slot.day, slot.month, slot.year);
  }
  card.soleCarryOver = onlyCarryOver(card.slots);
  return true;
}

SlotSet slotsWithin(const StoredCard& stored, Date from, Date until) {
  SlotSet within = 0;
  for (std::size_t i = 0; i < stored.dayCounts.size(); ++i) {
    const std::int32_t dayCount = stored.dayCounts[i];
    if (dayCount != Date::kNoDayCount && from.serial() <= dayCount && dayCount <= until.serial()) {
      within |= SlotSet{1} << i;
    }
  }
  return within;
}

void loadStoredCard(const StoredCard& stored, SlotSet within, CarryOverRule rule, Card& card) {
  card.title = stored.head.title;
  card.lastPurchaseDate.reset();
  card.sumanz = 0;
  card.effAvgPrice = 0.0f;
  card.cardTotal = 0.0f;
  card.saleDay = 0;
  card.changed = 0;
  card.yieldPa = stored.head.yieldPa;
  if (card.yieldPa != 0.0f) {
    card.saleDay = -1;
  }
  for (CardLine& line : card.lines) {
    line = CardLine{};
  }
  const bool keepCarryOver = rule == CarryOverRule::KeepSoleCarryOver && stored.soleCarryOver;

  // Each slot is copied into place k and kept (k moves on) or dropped (the next slot
  // overwrites the place); codes holds the stored codes of the kept places.
  std::array<char, kMaxLines + 1> codes{};
  codes.fill(' ');
  std::array<std::int32_t, kMaxLines + 1> placeDayCounts{};
  int k = 1;
  for (std::size_t g = 0; g < kLineGroupsPerCard; ++g) {
    for (std::size_t position = 0; position < kLineSlotsPerRecord; ++position) {
      const std::size_t i = g * kLineSlotsPerRecord + position;
      const LineSlot& slot = stored.slots[i];
      const auto at = static_cast<std::size_t>(k);
      CardLine& place = card.lines[at];
      place.number = slot.number;
      place.day = slot.day;
      place.month = slot.month;
      place.year = slot.year;
      place.lineTotal = slot.lineTotal;
      codes[at] = slot.code;
      placeDayCounts[at] = stored.dayCounts[i];
      const bool inside = (within >> i & 1U) != 0;
      if (inside || (position == 0 && slot.code == 'U')) {
        ++k; // a carry-over line in a first slot does not depend on the period
      } else {
        codes[at] = ' ';
      }
      // A carry-over line followed by nothing kept inside the period is dropped as well.
      if (position == 1 && k == 2 && codes[1] == 'U' && !keepCarryOver) {
        codes[1] = ' ';
        k = 1;
      }
    }
  }

  int lastPurchase = 0;
  for (int p = 1; p <= kMaxLines; ++p) {
    CardLine& line = card.line(p);
    line.kind = kindFromFileCode(codes[static_cast<std::size_t>(p)]);
    if (line.kind == LineKind::Purchase) {
      lastPurchase = p;
    }
  }
  if (lastPurchase > 0) {
    const std::int32_t dayCount = placeDayCounts[static_cast<std::size_t>(lastPurchase)];
    if (dayCount != Date::kNoDayCount) {
      card.lastPurchaseDate = Date::fromSerial(dayCount);
    }
  }
}

} // namespace zarvo
