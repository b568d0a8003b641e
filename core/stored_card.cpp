#include "core/stored_card.h"

#include <algorithm>
#include <cstddef>
#include <span>

namespace zarvo {
namespace {

// Where each slot starts among the card's bytes, in place order.
constexpr std::array<std::size_t, kMaxLines> kSlotStarts = [] {
  std::array<std::size_t, kMaxLines> starts{};
  for (std::size_t i = 0; i < starts.size(); ++i) {
    starts[i] =
        kRecordSize * (i / kLineSlotsPerRecord + 1) + (i % kLineSlotsPerRecord) * kLineSlotSize;
  }
  return starts;
}();

std::span<const std::uint8_t, kLineSlotSize>
slotBytesOf(std::span<const std::uint8_t, kStoredCardSize> bytes, std::size_t i) {
  return bytes.subspan(kSlotStarts[i]).first<kLineSlotSize>();
}

bool slotIsWhole(std::size_t present, std::size_t i) {
  return kSlotStarts[i] + kLineSlotSize <= present;
}

// Only carry-over lines and empty slots: CarryOverRule::KeepSoleCarryOver keeps the line.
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

// Everything of the load but the title.
void loadStoredLines(const StoredCard& stored, SlotSet within, CarryOverRule rule, Card& card) {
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
  const SlotPlaces places = placeSlots(stored, within, rule);
  int lastPurchase = 0;
  for (int p = 1; p <= places.top; ++p) {
    const auto at = static_cast<std::size_t>(p);
    CardLine& line = card.line(p);
    if (const std::uint8_t from = places.slotOf[at]; from != kBlankSlot) {
      const LineSlot& slot = stored.slots[from];
      line.number = slot.number;
      line.day = slot.day;
      line.month = slot.month;
      line.year = slot.year;
      line.lineTotal = slot.lineTotal;
    }
    line.kind = kindFromFileCode(places.codes[at]);
    if (line.kind == LineKind::Purchase) {
      lastPurchase = p;
    }
  }
  if (lastPurchase > 0) {
    const std::int32_t dayCount =
        stored.dayCounts[places.slotOf[static_cast<std::size_t>(lastPurchase)]];
    if (dayCount != Date::kNoDayCount) {
      card.lastPurchaseDate = Date::fromSerial(dayCount);
    }
  }
}

} // namespace

SlotPlaces placeSlots(const StoredCard& stored, SlotSet within, CarryOverRule rule) {
  const bool keepCarryOver =
      rule == CarryOverRule::KeepSoleCarryOver && onlyCarryOver(stored.slots);
  // Each slot is copied into place k and kept (k moves on) or dropped (the next slot
  // overwrites the place); codes holds the stored codes of the kept places.
  SlotPlaces places;
  places.codes.fill(' ');
  int k = 1;
  for (std::size_t i = 0; i < stored.busySlots; ++i) {
    const std::size_t position = i % kLineSlotsPerRecord;
    const char code = stored.slots[i].code;
    const auto at = static_cast<std::size_t>(k);
    places.top = std::max(places.top, k);
    places.slotOf[at] = static_cast<std::uint8_t>(i);
    places.codes[at] = code;
    const bool inside = (within >> i & 1U) != 0;
    if (inside || (position == 0 && code == 'U')) {
      ++k; // a carry-over line in a first slot does not depend on the period
    } else {
      places.codes[at] = ' ';
    }
    // A carry-over line followed by nothing kept inside the period is dropped as well.
    if (position == 1 && k == 2 && places.codes[1] == 'U' && !keepCarryOver) {
      places.codes[1] = ' ';
      k = 1;
    }
  }
  if (stored.busySlots < kMaxLines) {
    // The blank slots all copy zeros into place k and are dropped. A group's second slot among
    // them still drops a carry-over line left alone in place 1, and the slot after it, which
    // every second slot has, copies its zeros there.
    const auto at = static_cast<std::size_t>(k);
    places.top = std::max(places.top, k);
    places.slotOf[at] = kBlankSlot;
    places.codes[at] = ' ';
    if (stored.busySlots + 2 <= kMaxLines && k == 2 && places.codes[1] == 'U' && !keepCarryOver) {
      places.codes[1] = ' ';
      places.slotOf[1] = kBlankSlot;
    }
  }
  return places;
}

LineSlot decodeStoredSlot(std::span<const std::uint8_t, kStoredCardSize> bytes, std::size_t present,
                          std::size_t i) {
  return slotIsWhole(present, i) ? decodeLineSlot(slotBytesOf(bytes, i)) : LineSlot{};
}

void decodeStoredCard(std::span<const std::uint8_t, kStoredCardSize> bytes, std::size_t present,
                      const DateMaker& dates, StoredCard& card) {
  Record headBytes;
  std::copy_n(bytes.begin(), kRecordSize, headBytes.begin());
  decodeCardHeadRecordInto(headBytes, card.head);

  const auto slotBytes = [&](std::size_t i) { return slotBytesOf(bytes, i); };
  const auto whole = [&](std::size_t i) { return slotIsWhole(present, i); };
  // A blank slot (no number, date or amount, no carry-over code) is dropped in every period;
  // where the maker reads no date from its zeros, the blank ones at the end need no day count
  // and loading passes over them.
  std::size_t busy = kMaxLines;
  const std::int32_t blankDayCount = dates.dayCount(0, 0, 0);
  if (blankDayCount == Date::kNoDayCount) {
    while (busy > 0 && (!whole(busy - 1) || (holdsOnlyCode(slotBytes(busy - 1)) &&
                                             slotBytes(busy - 1)[0] != std::uint8_t{'U'}))) {
      --busy;
    }
  }
  card.busySlots = busy;
  for (std::size_t i = 0; i < busy; ++i) {
    LineSlot& slot = card.slots[i];
    slot = decodeStoredSlot(bytes, present, i);
    card.dayCounts[i] = dates.dayCount(slot.day, slot.month, slot.year);
  }
  for (std::size_t i = busy; i < kMaxLines; ++i) {
    LineSlot& slot = card.slots[i];
    slot = LineSlot{};
    if (whole(i)) {
      slot.code = static_cast<char>(slotBytes(i)[0]);
    }
    card.dayCounts[i] = blankDayCount;
  }
}

Result<bool> readStoredCard(RecordFile& file, std::int32_t satz, const DateMaker& dates,
                            StoredCard& card) {
  std::array<std::uint8_t, kStoredCardSize> bytes;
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
  decodeStoredCard(bytes, present, dates, card);
  return true;
}

SlotSet slotsWithin(const StoredCard& stored, Date from, Date until) {
  // The slots from busySlots on are blank and have no date.
  SlotSet within = 0;
  for (std::size_t i = 0; i < stored.busySlots; ++i) {
    const std::int32_t dayCount = stored.dayCounts[i];
    if (dayCount != Date::kNoDayCount && from.serial() <= dayCount && dayCount <= until.serial()) {
      within |= SlotSet{1} << i;
    }
  }
  return within;
}

void loadStoredCard(const StoredCard& stored, SlotSet within, CarryOverRule rule, Card& card) {
  card.title = stored.head.title;
  loadStoredLines(stored, within, rule, card);
}

void loadStoredCard(StoredCard&& stored, SlotSet within, CarryOverRule rule, Card& card) {
  card.title = std::move(stored.head.title);
  loadStoredLines(stored, within, rule, card);
}

} // namespace zarvo
