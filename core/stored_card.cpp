#include "core/stored_card.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <span>

namespace zarvo {
namespace {

std::span<const std::uint8_t, kLineSlotSize>
slotBytesOf(std::span<const std::uint8_t, kStoredCardSize> bytes, std::size_t i) {
  return bytes.subspan(kSlotStarts[i]).first<kLineSlotSize>();
}

bool slotIsWhole(std::size_t present, std::size_t i) {
  return kSlotStarts[i] + kLineSlotSize <= present;
}

// Only carry-over lines and empty slots: CarryOverRule::KeepSoleCarryOver keeps the line.
bool onlyCarryOver(const StoredCard& stored) {
  bool carryOver = false;
  for (std::size_t i = 0; i < kMaxLines; ++i) {
    switch (kindFromFileCode(stored.code(i))) {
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
  card.yieldPa = stored.yieldPa();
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
      const LineSlot slot = stored.slot(from);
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
  card.lastPurchaseDate = lastPurchaseDate(stored, places, lastPurchase);
}

} // namespace

SlotPlaces placeSlots(const StoredCard& stored, SlotSet within, CarryOverRule rule) {
  const bool keepCarryOver = rule == CarryOverRule::KeepSoleCarryOver && onlyCarryOver(stored);
  // Each slot is copied into place k and kept (k moves on) or dropped (the next slot
  // overwrites the place); codes holds the stored codes of the kept places.
  SlotPlaces places;
  places.codes.fill(' ');
  int k = 1;
  int top = 0;
  // The slot's place in its line group record, i % kLineSlotsPerRecord.
  std::size_t position = 0;
  for (std::size_t i = 0; i < stored.busySlots;
       ++i, position = position + 1 == kLineSlotsPerRecord ? 0 : position + 1) {
    const char code = stored.code(i);
    const auto at = static_cast<std::size_t>(k);
    top = std::max(top, k);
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
  places.top = top;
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

namespace {

// A slot the file does not wholly hold is an empty one, and so are its bytes from here on.
void blankPartialSlots(std::size_t present, StoredCard& card) {
  if (present < kStoredCardSize) {
    for (std::size_t i = 0; i < kMaxLines; ++i) {
      if (!slotIsWhole(present, i)) {
        const LineSlot empty = decodeStoredSlot(card.bytes, present, i);
        std::uint8_t* at = card.bytes.data() + kSlotStarts[i];
        std::fill_n(at, kLineSlotSize, std::uint8_t{0});
        at[file_format_detail::kCodeOffset] = static_cast<std::uint8_t>(empty.code);
      }
    }
  }
}

} // namespace

void decodeStoredCard(std::size_t present, const DateMaker& dates, StoredCard& card) {
  blankPartialSlots(present, card);
  const auto slotBytes = [&](std::size_t i) { return slotBytesOf(card.bytes, i); };
  // A blank slot (no number, date or amount, no carry-over code) is dropped in every period;
  // where the maker reads no date from its zeros, the blank ones at the end need no date and
  // loading passes over them.
  std::size_t busy = kMaxLines;
  if (dates.key(0, 0, 0) == Date::kNoKey) {
    while (busy > 0 && holdsOnlyCode(slotBytes(busy - 1)) && card.code(busy - 1) != 'U') {
      --busy;
    }
  }
  card.busySlots = busy;
  for (std::size_t i = 0; i < busy; ++i) {
    const std::uint8_t* at = card.bytes.data() + kSlotStarts[i];
    card.dateKeys[i] =
        dates.key(file_format_detail::slotInt16(at, file_format_detail::kDayOffset),
                  file_format_detail::slotInt16(at, file_format_detail::kMonthOffset),
                  file_format_detail::slotInt16(at, file_format_detail::kYearOffset));
  }
}

Result<bool> readStoredCardBytes(RecordFile& file, std::int32_t satz, StoredCard& card) {
  const Result<std::size_t> got = file.readAt(recordOffset(satz), card.bytes);
  if (!got.ok()) {
    return got.error();
  }
  const std::size_t present = got.value();
  if (present < kRecordSize || isDeletedCard(card.headBytes())) {
    return false;
  }
  blankPartialSlots(present, card);
  return true;
}

Result<bool> readStoredCard(RecordFile& file, std::int32_t satz, const DateMaker& dates,
                            StoredCard& card) {
  Result<bool> read = readStoredCardBytes(file, satz, card);
  if (read.ok() && read.value()) {
    // Every slot is whole now: the ones the file held only in part are empty ones.
    decodeStoredCard(kStoredCardSize, dates, card);
  }
  return read;
}

std::size_t slotsOfUsedRecords(const StoredCard& card) {
  const auto loads = [](const std::uint8_t* at, auto word) {
    std::memcpy(&word, at, sizeof word);
    return static_cast<std::uint64_t>(word);
  };
  auto records = static_cast<std::size_t>(kLineGroupsPerCard);
  for (; records > 0; --records) {
    const std::uint8_t* record = card.bytes.data() + kRecordSize * records;
    // The numbers, dates and amounts of the three slots, the code bytes between them left out.
    const std::uint64_t numbers =
        loads(record + 1, std::uint64_t{}) | loads(record + 9, std::uint32_t{}) |
        loads(record + 14, std::uint64_t{}) | loads(record + 22, std::uint32_t{}) |
        loads(record + 27, std::uint64_t{}) | loads(record + 35, std::uint32_t{});
    if (numbers != 0 || record[file_format_detail::kCodeOffset] == 'U') {
      break;
    }
  }
  return records * kLineSlotsPerRecord;
}

SlotSet plainSlotsWithin(const StoredCard& card, std::size_t slots, const SlotPeriod& period) {
  if (period.untilKey < period.fromKey) {
    return 0;
  }
  const PlainSlotDates dates(period);
  SlotSet within = 0;
  for (std::size_t i = 0; i < slots; ++i) {
    within |= SlotSet{dates.within(card.bytes.data() + kSlotStarts[i])} << i;
  }
  return within;
}

SlotSet slotsWithin(const StoredCard& stored, const SlotPeriod& period) {
  if (period.untilKey < period.fromKey) {
    return 0;
  }
  // A key is within when its distance above the period's first key is at most the period's
  // length, one unsigned comparison: a key below the first one wraps around to far beyond
  // it, and so does no date's key, which lies below every date's. The slots from busySlots on
  // are blank and have no date.
  const auto first = static_cast<std::uint32_t>(period.fromKey);
  const std::uint32_t length = static_cast<std::uint32_t>(period.untilKey) - first;
  SlotSet within = 0;
  for (std::size_t i = 0; i < stored.busySlots; ++i) {
    const std::uint32_t above = static_cast<std::uint32_t>(stored.dateKeys[i]) - first;
    within |= SlotSet{above <= length} << i;
  }
  return within;
}

void SlotPeriods::add(const SlotPeriod& period) {
  if (m_count == kMaxPeriods) {
    return;
  }
  const bool holdsDates = period.fromKey <= period.untilKey;
  if (holdsDates) {
    m_first[m_count] = static_cast<std::uint32_t>(period.fromKey);
    m_length[m_count] = static_cast<std::uint32_t>(period.untilKey) - m_first[m_count];
  }
  m_nested = m_nested && holdsDates &&
             (m_count == 0 ||
              (period.fromKey == m_fromKey && period.untilKey >= m_untilKeys[m_count - 1]));
  m_fromKey = period.fromKey;
  m_untilKeys[m_count] = period.untilKey;
  ++m_count;
}

template <class KeyOf>
void SlotPeriods::fillWithin(std::size_t slots, KeyOf keyOf,
                             std::span<SlotSet, kMaxPeriods> within) const {
  std::array<SlotSet, kMaxPeriods> sets{};
  if (m_nested) {
    // Each slot dated on or after the common first day is kept from the first period that
    // ends on or after its date on; sets[k] first holds the slots kept from period k on.
    const auto untilsEnd = m_untilKeys.begin() + static_cast<std::ptrdiff_t>(m_count);
    for (std::size_t i = 0; i < slots; ++i) {
      const std::int32_t key = keyOf(i);
      if (key < m_fromKey) {
        continue; // before the first day, or no date
      }
      // Most dates lie before the first period's end: kept in every period.
      const auto from = key <= m_untilKeys[0]
                            ? m_untilKeys.begin()
                            : std::lower_bound(m_untilKeys.begin(), untilsEnd, key);
      if (from != untilsEnd) {
        sets[static_cast<std::size_t>(from - m_untilKeys.begin())] |= SlotSet{1} << i;
      }
    }
    SlotSet kept = 0;
    for (std::size_t k = 0; k < m_count; ++k) {
      kept |= sets[k];
      within[k] = kept;
    }
    return;
  }
  for (std::size_t i = 0; i < slots; ++i) {
    const auto key = static_cast<std::uint32_t>(keyOf(i));
    const SlotSet bit = SlotSet{1} << i;
    // The same comparison as slotsWithin's, for every period in one go.
    for (std::size_t k = 0; k < kMaxPeriods; ++k) {
      sets[k] |= key - m_first[k] <= m_length[k] ? bit : 0;
    }
  }
  std::copy(sets.begin(), sets.end(), within.begin());
}

void SlotPeriods::slotsWithin(const StoredCard& stored,
                              std::span<SlotSet, kMaxPeriods> within) const {
  fillWithin(
      stored.busySlots, [&stored](std::size_t i) { return stored.dateKeys[i]; }, within);
}

void SlotPeriods::plainSlotsWithin(const StoredCard& stored, std::size_t slots,
                                   std::span<SlotSet, kMaxPeriods> within) const {
  fillWithin(
      slots,
      [&stored](std::size_t i) {
        const std::uint8_t* at = stored.bytes.data() + kSlotStarts[i];
        return DateMaker::plainKey(
            file_format_detail::slotInt16(at, file_format_detail::kDayOffset),
            file_format_detail::slotInt16(at, file_format_detail::kMonthOffset),
            file_format_detail::slotInt16(at, file_format_detail::kYearOffset));
      },
      within);
}

SlotSet slotsWithin(const StoredCard& stored, Date from, Date until) {
  return slotsWithin(stored, SlotPeriod(from, until));
}

void loadStoredCard(const StoredCard& stored, SlotSet within, CarryOverRule rule, Card& card) {
  stored.copyTitleInto(card.title);
  loadStoredLines(stored, within, rule, card);
}

} // namespace zarvo
