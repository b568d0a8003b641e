// A card as its seven records hold it, read once and then loaded within as many evaluation
// periods as wanted.
//
// The one-year development evaluates every card at thirteen sample dates. Reading and decoding
// the card thirteen times, once per date, made it cost thirteen walks over the file; here the
// card is read with one read, its eighteen slots decoded and their dates built once, and each
// period then only decides which slots it keeps. Which slots a period keeps is a set of at
// most eighteen bits; two periods that keep the same slots load the same card, so a caller can
// skip the load and the totals where the set did not change, which for most cards is every
// sample date but the first.
//
// This is the one decode of a card's lines: Sub_readcard reads the card's bytes and loads them
// through it too, so the placement rule (the slots copied into place order, the kept ones
// moving on, a carry-over line in a group's first slot kept whatever its date, a carry-over
// line followed by nothing kept dropped as well, the last purchase date, what a dropped slot
// leaves in the place after the last line) exists once.
//
// Every walk loads every card, and most cards use a few of their eighteen slots: the blank
// slots after the last one in use (all zeros, no date) are neither decoded nor dated, and
// loading passes over them in one step, since each of them only copies zeros into the same
// place. A slot's date is kept as a key that orders as dates do (Date::key): a period only
// compares keys, and the one date a load shows, the last purchase's, is the only one turned
// into a Date. The numbers of a slot are read from the card's bytes where a total takes them.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/card.h"
#include "core/carry_over_rule.h"
#include "core/date.h"
#include "core/date_maker.h"
#include "core/file_format.h"
#include "core/file_system.h"
#include "core/result.h"
#include "core/value_format.h"

namespace zarvo {

// Where each slot starts among a card's bytes, in place order.
inline constexpr std::array<std::size_t, kMaxLines> kSlotStarts = [] {
  std::array<std::size_t, kMaxLines> starts{};
  for (std::size_t i = 0; i < starts.size(); ++i) {
    starts[i] =
        kRecordSize * (i / kLineSlotsPerRecord + 1) + (i % kLineSlotsPerRecord) * kLineSlotSize;
  }
  return starts;
}();

inline constexpr std::size_t kStoredCardSize = kRecordsPerCard * kRecordSize;

struct StoredCard {
  // The card's seven records as read. A slot the file does not wholly hold is an empty one
  // (decodeStoredSlot): its bytes here are made those of an empty slot when the card is
  // decoded, so that every slot is read from here as it stands, and no slot is copied out
  // before a period has picked it.
  std::array<std::uint8_t, kStoredCardSize> bytes{};
  // Each slot's date as a key (Date::key), Date::kNoKey where it is none; set for the slots
  // below busySlots.
  std::array<std::int32_t, kMaxLines> dateKeys{};
  // The slots up to the last one that is not blank; the slots from here on are blank: no
  // code of a carry-over line, all numbers zero, no date.
  std::size_t busySlots = 0;

  // The title (all 26 bytes) and the yield of the head record.
  std::string_view title() const { return headRecordTitle(headBytes()); }
  // The title into a card's title: copied over the one it held where that has the same
  // length, as the title of every card read before has, without asking the string to grow.
  void copyTitleInto(std::string& into) const {
    const std::string_view from = title();
    if (into.size() == from.size()) {
      std::copy(from.begin(), from.end(), into.begin());
    } else {
      into.assign(from);
    }
  }
  float yieldPa() const { return headRecordYieldPa(headBytes()); }
  std::span<const std::uint8_t, kRecordSize> headBytes() const {
    return std::span<const std::uint8_t, kStoredCardSize>(bytes).first<kRecordSize>();
  }

  // Slot i (place order) and the fields of it a total needs, read from its bytes.
  char code(std::size_t i) const { return static_cast<char>(bytes[kSlotStarts[i]]); }
  LineSlot slot(std::size_t i) const {
    return decodeLineSlot(
        std::span<const std::uint8_t, kLineSlotSize>(bytes.data() + kSlotStarts[i], kLineSlotSize));
  }
  std::int16_t number(std::size_t i) const {
    return file_format_detail::slotInt16(bytes.data() + kSlotStarts[i],
                                         file_format_detail::kNumberOffset);
  }
  float lineTotal(std::size_t i) const {
    return file_format_detail::slotFloat32(bytes.data() + kSlotStarts[i],
                                           file_format_detail::kLineTotalOffset);
  }
};

// The slots a period keeps, bit i for slot i in place order.
using SlotSet = std::uint32_t;

// Reads the card whose head record is satz with one read into card.bytes and decodes it. Gives
// false where the position holds no card: a deleted one, or a head record the file does not
// wholly hold (as Sub_peekcard finds it); card is then only good for the next read. Line
// group records missing at the end of the file read as empty slots.
Result<bool> readStoredCard(RecordFile& file, std::int32_t satz, const DateMaker& dates,
                            StoredCard& card);

// Decodes card.bytes, of which the file held the first present, at least the head record.
void decodeStoredCard(std::size_t present, const DateMaker& dates, StoredCard& card);

// Slot i (place order, 0 to 17) of a card's bytes of which the file holds the first present:
// an empty slot where the file does not wholly hold it. The decode above and the portfolio
// check read every slot through this.
LineSlot decodeStoredSlot(std::span<const std::uint8_t, kStoredCardSize> bytes, std::size_t present,
                          std::size_t i);

// A period as the slots' dates are compared with it, from..until, both inclusive: made once
// for all the cards of a walk.
struct SlotPeriod {
  std::int32_t fromKey = 0;
  std::int32_t untilKey = 0;
  SlotPeriod(Date from, Date until) : fromKey(from.key()), untilKey(until.key()) {}
};

// The slots dated within the period.
SlotSet slotsWithin(const StoredCard& stored, const SlotPeriod& period);
SlotSet slotsWithin(const StoredCard& stored, Date from, Date until);

// The read of readStoredCard without the decode: card.bytes hold the card, a slot the file
// holds only in part made an empty one, and busySlots and dateKeys are left as they were. The
// walks that show only sums read their cards this way and date the slots as they go.
Result<bool> readStoredCardBytes(RecordFile& file, std::int32_t satz, StoredCard& card);

// The slots of the line group records up to the last one that may hold a line: the records
// after it hold only slots that every period drops, their numbers, dates and amounts all zero
// and no carry-over code in a first slot. Such a slot is no line, whatever its code.
std::size_t slotsOfUsedRecords(const StoredCard& card);

// The slots among the first slots that are dated within the period, for a date maker that
// reads plain numbers (DateMaker::readsPlainNumbers): what slotsWithin gives after the
// decode, with each date made and compared as it is read.
SlotSet plainSlotsWithin(const StoredCard& card, std::size_t slots, const SlotPeriod& period);

// That comparison for one slot's bytes, for a period that holds a date. Inline: a walk that
// shows only sums dates every slot of the file through it.
class PlainSlotDates {
public:
  explicit PlainSlotDates(const SlotPeriod& period)
      : m_first(static_cast<std::uint32_t>(period.fromKey)),
        m_length(static_cast<std::uint32_t>(period.untilKey) - m_first) {}
  bool within(const std::uint8_t* slot) const { return holds(keyOf(slot)); }

  // The two steps of within(), for a slot compared with several periods: its date's key, made
  // once, and the comparison of a key with this period.
  static std::int32_t keyOf(const std::uint8_t* slot) {
    return DateMaker::plainKey(
        file_format_detail::slotInt16(slot, file_format_detail::kDayOffset),
        file_format_detail::slotInt16(slot, file_format_detail::kMonthOffset),
        file_format_detail::slotInt16(slot, file_format_detail::kYearOffset));
  }
  bool holds(std::int32_t key) const {
    // A key is within when its distance above the period's first key is at most the period's
    // length, one unsigned comparison: a key below the first one wraps around to far beyond
    // it, and so does no date's key, which lies below every date's.
    return static_cast<std::uint32_t>(key) - m_first <= m_length;
  }

private:
  std::uint32_t m_first;
  std::uint32_t m_length;
};

// Several periods at once, as the one-year development compares every card with each of its
// thirteen sample dates: one pass over a card's slots gives the slots within each period,
// what slotsWithin gives for it. Periods that all start on the same day and end each no
// earlier than the one before (the sample dates' periods) keep more slots one after the
// other: a slot is then kept from the first period that ends on or after its date, found by
// halving, instead of being compared with every period.
class SlotPeriods {
public:
  static constexpr std::size_t kMaxPeriods = 16;

  // Adds a period (at most kMaxPeriods); it is number size() - 1.
  void add(const SlotPeriod& period);
  std::size_t size() const { return m_count; }

  // within[k] becomes the slots within period k, for k below size().
  void slotsWithin(const StoredCard& stored, std::span<SlotSet, kMaxPeriods> within) const;
  // The same for a card read by readStoredCardBytes, for a date maker that reads plain numbers:
  // the first slots dated as they are read (plainSlotsWithin, for every period at once).
  void plainSlotsWithin(const StoredCard& stored, std::size_t slots,
                        std::span<SlotSet, kMaxPeriods> within) const;

private:
  // Both of them, with keyOf(i) the key of slot i below slots.
  template <class KeyOf>
  void fillWithin(std::size_t slots, KeyOf keyOf, std::span<SlotSet, kMaxPeriods> within) const;

  // Each period as slotsWithin compares a key with it: its first key, and its length, the
  // most a key may lie above the first one. A period that holds no date, and each place
  // beyond size(), starts at 0 with length 0, which no key is: a date's key is far above, and
  // no date's key is far below.
  std::array<std::uint32_t, kMaxPeriods> m_first{};
  std::array<std::uint32_t, kMaxPeriods> m_length{};
  std::size_t m_count = 0;
  // Whether the periods so far start on one day and end in order, each holding a date; then
  // their first key and their last keys.
  bool m_nested = true;
  std::int32_t m_fromKey = 0;
  std::array<std::int32_t, kMaxPeriods> m_untilKeys{};
};

// Where a period puts the slots of a stored card, as Sub_readcard places them: place p (1 to
// top) holds the numbers and the amount of slot slotOf[p], or the zeros of a blank slot where
// that is kBlankSlot, and the kind code codes[p], a blank where the slot was dropped. The
// places above top stay empty. Loading the card's lines and totalling it without its lines
// (the evaluations' walk) both place the slots through this.
inline constexpr std::uint8_t kBlankSlot = 0xFF;
struct SlotPlaces {
  std::array<char, kMaxLines + 1> codes{};
  std::array<std::uint8_t, kMaxLines + 1> slotOf{};
  int top = 0;
};
SlotPlaces placeSlots(const StoredCard& stored, SlotSet within, CarryOverRule rule);
// The date of the purchase in place lastPurchase (0 for none) of those places, the card's
// last purchase date.
inline std::optional<Date> lastPurchaseDate(const StoredCard& stored, const SlotPlaces& places,
                                            int lastPurchase) {
  if (lastPurchase <= 0) {
    return std::nullopt;
  }
  const std::int32_t key = stored.dateKeys[places.slotOf[static_cast<std::size_t>(lastPurchase)]];
  if (key == Date::kNoKey) {
    return std::nullopt;
  }
  return Date::fromKey(key);
}

// Loads the stored card into card as Sub_readcard loads it within a period that keeps the
// slots of within. card.satz is left alone; the title is copied into card.title's own buffer,
// so that loading allocates nothing once the card has held a title.
void loadStoredCard(const StoredCard& stored, SlotSet within, CarryOverRule rule, Card& card);

} // namespace zarvo
