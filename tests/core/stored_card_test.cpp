/*
 * Checks how a card is read from a file's bytes and loaded for a period, against a plain reference
 * that places the slots one by one. cardsFile lays out ten cards, readStoredCard decodes one of
 * them, slotsWithin picks its slots for a period and loadStoredCard fills a Card from them;
 * Sub_readcard must give the same card from the file in the state. Further tests hold SlotPeriods,
 * which compares many periods at once, to slotsWithin for each period alone. The last ones cut
 * cards short, between records and inside a slot.
 */
#include "core/stored_card.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <memory>
#include <vector>

#include "core/portfolio_file.h"
#include "core/portfolio_state.h"
#include "portfolio_fixtures.h"
#include "testing/fixed_regional_settings.h"

namespace zarvo {
namespace {

// A file in memory for reading only: writes, truncations and syncs report success and leave the
// bytes as they were. It holds its own copy, so a test can go on using or cutting the bytes it
// passed in.
class BytesFile final : public RecordFile {
public:
  explicit BytesFile(Bytes bytes) : m_bytes(std::move(bytes)) {}
  Result<std::size_t> readAt(std::int64_t offset, std::span<std::uint8_t> bytes) override {
    const auto size = static_cast<std::int64_t>(m_bytes.size());
    // A read over the end is cut short and one past the end gives zero bytes, neither of them an
    // error: with 600 bytes, 280 asked for at 520 give 80.
    const std::int64_t count =
        std::clamp<std::int64_t>(size - offset, 0, static_cast<std::int64_t>(bytes.size()));
    std::copy_n(m_bytes.begin() + offset, count, bytes.begin());
    return static_cast<std::size_t>(count);
  }
  Status writeAt(std::int64_t, std::span<const std::uint8_t>) override { return okStatus(); }
  Result<std::int64_t> length() override { return static_cast<std::int64_t>(m_bytes.size()); }
  Status truncate(std::int64_t) override { return okStatus(); }
  Status sync() override { return okStatus(); }

private:
  Bytes m_bytes;
};

// All places are compared, those without a kind too: a dropped slot leaves its number, date and
// total in the place it was tried in, and the load has to leave the same there. Floats must match
// exactly.
void expectSameCard(const Card& got, const Card& expected) {
  EXPECT_EQ(got.title, expected.title);
  EXPECT_EQ(got.yieldPa, expected.yieldPa);
  EXPECT_EQ(got.saleDay, expected.saleDay);
  EXPECT_EQ(got.lastPurchaseDate, expected.lastPurchaseDate);
  for (std::size_t p = 0; p < got.lines.size(); ++p) {
    SCOPED_TRACE(testing::Message() << "place " << p);
    const CardLine& a = got.lines[p];
    const CardLine& b = expected.lines[p];
    EXPECT_EQ(a.kind, b.kind);
    EXPECT_EQ(a.number, b.number);
    EXPECT_EQ(a.day, b.day);
    EXPECT_EQ(a.month, b.month);
    EXPECT_EQ(a.year, b.year);
    EXPECT_EQ(a.lineTotal, b.lineTotal);
  }
}

// The placement rule slot by slot, every slot decoded and dated, as a card was loaded before
// the load passed over blank slots: what the load must still give.
Card loadSlotBySlot(const Bytes& file, std::int32_t satz, const DateMaker& dates, Date from,
                    Date until, CarryOverRule rule) {
  // satz is the number of the card's head record, counted from 1. Card 1 has satz 7, which starts
  // at byte 240, and each further card adds 7.
  const auto offset = static_cast<std::size_t>(recordOffset(satz));
  // The head record must be whole in the file, since the result is used unchecked. The caller
  // comes here only after readStoredCard has found a card.
  const Record head = *recordAt(file, satz);
  std::array<LineSlot, kMaxLines> slots{};
  bool carryOver = false;
  bool otherKind = false;
  for (std::size_t i = 0; i < slots.size(); ++i) {
    // The head record is passed over first, then come three slots of 13 bytes to a record of 40.
    // Slot 4 is the second slot of the second line group record: 2 * 40 + 13 = 93 bytes after the
    // card's start.
    const std::size_t start = offset + kRecordSize * (i / kLineSlotsPerRecord + 1) +
                              (i % kLineSlotsPerRecord) * kLineSlotSize;
    if (start + kLineSlotSize <= file.size()) {
      slots[i] = decodeLineSlot(std::span<const std::uint8_t, kLineSlotSize>(
          file.data() + static_cast<std::ptrdiff_t>(start), kLineSlotSize));
    }
    // Both flags look at every slot, whatever its date, so a line outside the period still counts
    // as another kind. They have to be complete before any slot is placed, because keepCarryOver
    // depends on the whole card.
    carryOver = carryOver || slots[i].code == 'U';
    otherKind = otherKind || kindFromFileCode(slots[i].code) == LineKind::Purchase ||
                kindFromFileCode(slots[i].code) == LineKind::Sale ||
                kindFromFileCode(slots[i].code) == LineKind::DividendFee;
  }
  const bool keepCarryOver = rule == CarryOverRule::KeepSoleCarryOver && carryOver && !otherKind;
  Card card;
  card.title = decodeCardHeadRecord(head).title;
  card.yieldPa = decodeCardHeadRecord(head).yieldPa;
  card.saleDay = card.yieldPa != 0.0f ? -1 : 0;
  // Places count from 1, as card.line does, so both arrays have one element more and leave element
  // 0 unused.
  std::array<char, kMaxLines + 1> codes{};
  codes.fill(' ');
  std::array<std::int32_t, kMaxLines + 1> dayCounts{};
  int k = 1;
  for (std::size_t i = 0; i < slots.size(); ++i) {
    const LineSlot& slot = slots[i];
    // The slot is written to place k before it is known whether it stays. If it is dropped, k does
    // not move and the next slot overwrites it; after the last slot the leftovers remain, with a
    // blank code.
    CardLine& place = card.line(k);
    place.number = slot.number;
    place.day = slot.day;
    place.month = slot.month;
    place.year = slot.year;
    place.lineTotal = slot.lineTotal;
    codes[static_cast<std::size_t>(k)] = slot.code;
    const std::int32_t dayCount = dates.dayCount(slot.day, slot.month, slot.year);
    dayCounts[static_cast<std::size_t>(k)] = dayCount;
    // Both ends of the period belong to it. A date that does not exist, such as 31 February, has
    // no day count and is never inside.
    const bool inside =
        dayCount != Date::kNoDayCount && from.serial() <= dayCount && dayCount <= until.serial();
    const std::size_t position = i % kLineSlotsPerRecord;
    // A carry-over line has no date of its own, so it is kept for its position: a 'U' in the first
    // slot of a record takes a place in any period. Elsewhere in a record it needs a date inside
    // the period like the others.
    if (inside || (position == 0 && slot.code == 'U')) {
      ++k;
    } else {
      codes[static_cast<std::size_t>(k)] = ' ';
    }
    // Once a record's second slot is done, a 'U' that is still the only line kept is taken back.
    // In "Carried, then later" with a period up to 1999, the 'U' moves k to 2, the line of 2001 is
    // dropped, and k returns to 1. Up to 2002 that line is kept, k is 3 and the 'U' stays.
    if (position == 1 && k == 2 && codes[1] == 'U' && !keepCarryOver) {
      codes[1] = ' ';
      k = 1;
    }
  }
  std::size_t lastPurchase = 0;
  for (int p = 1; p <= kMaxLines; ++p) {
    card.line(p).kind = kindFromFileCode(codes[static_cast<std::size_t>(p)]);
    // The last purchase is the one in the highest place, not the one with the latest date; cards
    // out of order show the difference.
    if (card.line(p).kind == LineKind::Purchase) {
      lastPurchase = static_cast<std::size_t>(p);
    }
  }
  if (lastPurchase > 0 && dayCounts[lastPurchase] != Date::kNoDayCount) {
    card.lastPurchaseDate = Date::fromSerial(dayCounts[lastPurchase]);
  }
  return card;
}

// Cards as sound files hold them and as only damaged ones do: every way a slot can be kept or
// dropped by the period and by the carry-over rules, with blank slots (nothing but a code)
// after the lines, between them and where a carry-over line is left alone.
Bytes cardsFile() {
  // The tests know these cards by position: ten in all, the sixth deleted. Adding or moving one
  // means changing the 10 * 7 and 6 * 7 there.
  FileBuilder builder;
  builder.card("Sound", {slot('K', 10, 1, 3, 1995, -1000.0f), slot('D', 0, 5, 6, 1996, 20.0f),
                         slot('V', 10, 1, 9, 1997, 1500.0f)});
  builder.card("Carried", {carryOverSlot(-300.0f), slot('K', 5, 2, 2, 1996, -200.0f),
                           slot('V', 3, 3, 3, 1997, 250.0f)});
  // The one card with a yield, so its saleDay must be -1. Its 'U' stays only under
  // KeepSoleCarryOver.
  builder.card("Only carried", {carryOverSlot(-300.0f)}, 12.5f);
  builder.card("Carried, then later", {carryOverSlot(-300.0f), slot('K', 5, 2, 2, 2001, -20.0f)});
  std::vector<LineSlot> full;
  for (int i = 0; i < 18; ++i) {
    // Out of order, with a carry-over line opening the second and third group.
    const auto year = static_cast<std::int16_t>(1990 + (i * 7) % 12);
    // The years jump about between 1990 and 2001, starting 1990, 1997, 1992, 1999. With three
    // slots to a record, indexes 6 and 12 are first slots, so their 'U' is kept without a date.
    full.push_back(i == 6 || i == 12 ? carryOverSlot(-5.0f)
                                     : slot(i % 3 == 0 ? 'K' : 'D', 2, 1, 1, year, -7.0f));
  }
  builder.card("Eighteen", full);
  builder.deletedCard();
  // The 'X' line has a sound date, so it takes a place whatever its code means. The line of 9999
  // is inside only when the period runs to the end of that year.
  builder.card("Damaged dates", {slot('K', 1, 31, 2, 1995, -1.0f), slot('K', 1, 0, 0, 0, -2.0f),
                                 slot('X', 1, 1, 1, 1995, -3.0f), slot('K', 1, 1, 1, 1995, -4.0f),
                                 slot('V', -2, 1, 1, 9999, 5.0f)});
  const LineSlot later = slot('D', 1, 1, 1, 2001, 1.0f);
  // Three lines fill the first record, so the 'U' opens the second. In periods that end before
  // 2001 they are all dropped, and the 'U' lands in place 1 and is then taken back.
  builder.card("Late carry-over", {later, later, later, carryOverSlot(-9.0f)});
  builder.card("Carried, blank kinds", {carryOverSlot(-9.0f), slot('D', 0, 0, 0, 0, 0.0f)});
  // The 'U' lines are the first slots of the second and third records. Up to the middle of 1995
  // the first line is already kept, so the 'U' after it goes to place 2 and the rule for a lone
  // carry-over line no longer applies.
  builder.card("Blanks between", {slot('K', 1, 1, 1, 1995, -1.0f), slot('K', 0, 0, 0, 0, 0.0f),
                                  LineSlot{}, carryOverSlot(0.0f), LineSlot{},
                                  slot('V', 1, 1, 1, 1996, 2.0f), slot('U', 0, 0, 0, 0, 0.0f)});
  return builder.bytes();
}

TEST(StoredCard, LoadsAsTheSlotBySlotRuleAtEveryPeriod) {
  const FixedRegionalSettings settings = FixedRegionalSettings::usStyle();
  const DateMaker dates(settings);
  const Bytes file = cardsFile();
  PortfolioState state;
  state.file = std::make_unique<BytesFile>(file);

  const Date earliest = *Date::fromYmd(100, 1, 1);
  std::vector<Date> untils{earliest, *Date::fromYmd(9999, 12, 31)};
  // The ends fall on the first of a month, as many of the cards' dates do, so a line dated on the
  // very last day of the period is tried too.
  for (int year = 1989; year <= 2002; ++year) {
    for (int month = 1; month <= 12; month += 2) {
      untils.push_back(*Date::fromYmd(year, month, 1));
    }
  }
  const Date from = earliest;
  // One card loaded again and again, as the walks do: nothing of a load may stay for the next.
  Card loaded;
  for (std::int32_t satz = 7; satz <= 10 * 7; satz += 7) {
    StoredCard stored;
    const Result<bool> read = readStoredCard(*state.file, satz, dates, stored);
    ASSERT_TRUE(read.ok());
    ASSERT_EQ(read.value(), satz != 6 * 7) << "card " << satz / 7;
    if (!read.value()) {
      continue;
    }
    for (const CarryOverRule rule : {CarryOverRule::AsStored, CarryOverRule::KeepSoleCarryOver}) {
      for (const Date until : untils) {
        SCOPED_TRACE(testing::Message() << "card " << satz / 7 << " until " << until.serial()
                                        << " rule " << static_cast<int>(rule));
        const Card expected = loadSlotBySlot(file, satz, dates, from, until, rule);
        loadStoredCard(stored, slotsWithin(stored, from, until), rule, loaded);
        expectSameCard(loaded, expected);
        // Sub_readcard takes the card to read from state.card.satz and reads it from state.file
        // itself, so this covers the whole way from the file.
        state.card.satz = satz;
        ASSERT_TRUE(Sub_readcard(state, dates, from, until, rule).ok());
        expectSameCard(state.card, expected);
      }
    }
  }
}

// Many periods compared at once keep what each compared alone keeps: periods that end before
// they start, that hold one day, that hold every date, and places left unused.
TEST(StoredCard, PeriodsComparedAtOnceKeepWhatEachKeepsAlone) {
  const FixedRegionalSettings settings = FixedRegionalSettings::usStyle();
  const DateMaker dates(settings);
  const Bytes file = cardsFile();
  BytesFile bytesFile(file);
  // The second and fourth periods end before they start and must keep no dated slot. The third is
  // the single day of the purchase in "Carried".
  std::vector<SlotPeriod> periods{{kFirstDate, kLastDate},
                                  {kLastDate, kFirstDate},
                                  {*Date::fromYmd(1996, 2, 2), *Date::fromYmd(1996, 2, 2)},
                                  {*Date::fromYmd(1997, 3, 4), *Date::fromYmd(1996, 1, 1)}};
  for (int year = 1989; year <= 2002; ++year) {
    periods.emplace_back(*Date::fromYmd(year - 5, 6, 1), *Date::fromYmd(year, 1, 1));
  }
  // The one-year development's kind: one first day, each end no earlier than the one before.
  const Date earliest = *Date::fromYmd(100, 1, 1);
  for (const int lastYear : {1990, 1996, 2003}) {
    SlotPeriods nested;
    std::vector<SlotPeriod> alone;
    for (int month = 1; month <= 13; ++month) {
      // June's end is used again for July, so two neighbouring periods are equal. The thirteenth
      // ends on 1 January of the next year; all 13 have to fit in kMaxPeriods.
      const Date until = month == 13 ? *Date::fromYmd(lastYear + 1, 1, 1)
                                     : *Date::fromYmd(lastYear, month == 7 ? 6 : month, 1);
      alone.emplace_back(earliest, until);
      nested.add(alone.back());
    }
    for (std::int32_t satz = 7; satz <= 10 * 7; satz += 7) {
      StoredCard stored;
      if (!readStoredCard(bytesFile, satz, dates, stored).value()) {
        continue;
      }
      std::array<SlotSet, SlotPeriods::kMaxPeriods> within{};
      nested.slotsWithin(stored, within);
      for (std::size_t p = 0; p < alone.size(); ++p) {
        SCOPED_TRACE(testing::Message()
                     << "card " << satz / 7 << " until " << lastYear << " " << p);
        EXPECT_EQ(within[p], slotsWithin(stored, alone[p]));
      }
    }
  }
  // The 18 periods go in batches of three fewer than SlotPeriods has room for, and the last batch
  // may be smaller still.
  for (std::size_t first = 0; first < periods.size(); first += SlotPeriods::kMaxPeriods - 3) {
    SlotPeriods many;
    const std::size_t count = std::min(SlotPeriods::kMaxPeriods - 3, periods.size() - first);
    for (std::size_t p = 0; p < count; ++p) {
      many.add(periods[first + p]);
    }
    for (std::int32_t satz = 7; satz <= 10 * 7; satz += 7) {
      StoredCard stored;
      if (!readStoredCard(bytesFile, satz, dates, stored).value()) {
        continue;
      }
      std::array<SlotSet, SlotPeriods::kMaxPeriods> within{};
      // Starting from all ones shows a set that is only added to, or not written at all, which
      // zeros could hide.
      within.fill(0xFFFFFFFF);
      many.slotsWithin(stored, within);
      for (std::size_t p = 0; p < count; ++p) {
        SCOPED_TRACE(testing::Message() << "card " << satz / 7 << " period " << first + p);
        EXPECT_EQ(within[p], slotsWithin(stored, periods[first + p]));
      }
    }
  }
}

TEST(StoredCard, PositionsWithoutACard) {
  const FixedRegionalSettings settings = FixedRegionalSettings::usStyle();
  const DateMaker dates(settings);
  Bytes bytes = FileBuilder{}
                    .card("First", {slot('K', 1, 1, 1, 1995, -1.0f)})
                    .card("Cut", {slot('K', 1, 1, 1, 1995, -1.0f), slot('K', 2, 1, 1, 1996, -2.0f),
                                  slot('K', 3, 1, 1, 1997, -3.0f)})
                    .bytes();
  // The second card loses all but its head record and first line group record.
  bytes.resize(bytes.size() - 5 * kRecordSize);
  // 600 bytes are left: the second card starts at 520, its head record ends at 560 and its first
  // line group record at 600. The file keeps its own copy, so the later cut does not reach it.
  BytesFile file(bytes);
  StoredCard stored;

  Result<bool> read = readStoredCard(file, 14, dates, stored);
  ASSERT_TRUE(read.ok());
  ASSERT_TRUE(read.value());
  EXPECT_EQ(stored.slot(0).number, 1);
  EXPECT_EQ(stored.slot(2).number, 3);
  EXPECT_EQ(stored.slot(3), LineSlot{}); // in a record the file does not hold

  // This leaves 559 bytes, one short of the head record's end. That counts as no card, not as an
  // error.
  bytes.resize(bytes.size() - kRecordSize - 1); // the head record cut
  BytesFile cut(bytes);
  read = readStoredCard(cut, 14, dates, stored);
  ASSERT_TRUE(read.ok());
  EXPECT_FALSE(read.value());
  read = readStoredCard(cut, 21, dates, stored); // beyond the end
  ASSERT_TRUE(read.ok());
  EXPECT_FALSE(read.value());
}

} // namespace
} // namespace zarvo

namespace zarvo {
namespace {

// What lies beyond the bytes the file holds is whatever the buffer held before: a slot is
// decoded only where all of its 13 bytes came from the file.
TEST(StoredCard, ASlotIsDecodedOnlyWhereTheFileHoldsItWhole) {
  const LineSlot second = slot('V', 7, 3, 4, 1997, 650.0f);
  const Bytes file = FileBuilder{}.card("Cut", {slot('K', 7, 1, 1, 1995, -500.0f), second}).bytes();
  std::array<std::uint8_t, kStoredCardSize> bytes;
  const auto card = file.begin() + static_cast<std::ptrdiff_t>(recordOffset(headRecordOfCard(1)));
  // 40 + 2 * 13 = 66, so the two rounds have 65 bytes, one short of the second slot's end, and 66,
  // just enough.
  const std::size_t secondEnd = kRecordSize + 2 * kLineSlotSize;
  for (std::size_t present = secondEnd - 1; present <= secondEnd; ++present) {
    SCOPED_TRACE(present);
    // The whole card is copied again each round, because the fill below overwrites its end.
    std::copy_n(card, bytes.size(), bytes.begin());
    std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(present), bytes.end(), 0x5A);
    // A decoder that ignored present would return the true slot, or one with a wrong last byte, in
    // the first round, where a blank one is due.
    EXPECT_EQ(decodeStoredSlot(bytes, present, 1), present == secondEnd ? second : LineSlot{});
    EXPECT_EQ(decodeStoredSlot(bytes, present, 2), LineSlot{});
  }
}

} // namespace
} // namespace zarvo
