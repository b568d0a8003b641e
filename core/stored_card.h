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
// place.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "core/card.h"
#include "core/carry_over_rule.h"
#include "core/date.h"
#include "core/file_format.h"
#include "core/file_system.h"
#include "core/result.h"
#include "core/value_format.h"

namespace zarvo {

struct StoredCard {
  CardHeadRecord head;
  std::array<LineSlot, kMaxLines> slots{};
  // Each slot's date as a day count, Date::kNoDayCount where it is none.
  std::array<std::int32_t, kMaxLines> dayCounts{};
  // The slots up to the last one that is not blank; the slots from here on are blank: no
  // code of a carry-over line, all numbers zero, no date.
  std::size_t busySlots = 0;
};

inline constexpr std::size_t kStoredCardSize = kRecordsPerCard * kRecordSize;

// The slots a period keeps, bit i for slot i in place order.
using SlotSet = std::uint32_t;

// Reads the card whose head record is satz with one read and decodes it into card. Gives
// false, with nothing decoded, where the position holds no card: a deleted one, or a head
// record the file does not wholly hold (as Sub_peekcard finds it). Line group records missing
// at the end of the file read as empty slots.
Result<bool> readStoredCard(RecordFile& file, std::int32_t satz, const DateMaker& dates,
                            StoredCard& card);

// Decodes the bytes of a card whose first present bytes the file holds, at least its head
// record. A slot the file does not wholly hold is an empty one. card.head.title keeps its
// buffer.
void decodeStoredCard(std::span<const std::uint8_t, kStoredCardSize> bytes, std::size_t present,
                      const DateMaker& dates, StoredCard& card);

// Slot i (place order, 0 to 17) of a card's bytes of which the file holds the first present:
// an empty slot where the file does not wholly hold it. The decode above and the portfolio
// check read every slot through this.
LineSlot decodeStoredSlot(std::span<const std::uint8_t, kStoredCardSize> bytes, std::size_t present,
                          std::size_t i);

// The slots dated from..until, both inclusive.
SlotSet slotsWithin(const StoredCard& stored, Date from, Date until);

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

// Loads the stored card into card as Sub_readcard loads it within a period that keeps the
// slots of within. card.satz is left alone.
void loadStoredCard(const StoredCard& stored, SlotSet within, CarryOverRule rule, Card& card);
// The same for a card loaded once: its title moves into card.
void loadStoredCard(StoredCard&& stored, SlotSet within, CarryOverRule rule, Card& card);

} // namespace zarvo
