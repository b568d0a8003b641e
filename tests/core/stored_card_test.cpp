#include "core/stored_card.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "core/portfolio_file.h"
#include "core/portfolio_state.h"
#include "portfolio_fixtures.h"
#include "testing/fixed_regional_settings.h"

namespace zarvo {
namespace {

class BytesFile final : public RecordFile {
public:
  explicit BytesFile(Bytes bytes) : m_bytes(std::move(bytes)) {}
  Result<std::size_t> readAt(std::int64_t offset, std::span<std::uint8_t> bytes) override {
    const auto size = static_cast<std::int64_t>(m_bytes.size());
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

// Cards as sound files hold them and as only damaged ones do: every way a slot can be kept or
// dropped by the period and by the carry-over rules.
Bytes cardsFile() {
  FileBuilder builder;
  builder.card("Sound", {slot('K', 10, 1, 3, 1995, -1000.0f), slot('D', 0, 5, 6, 1996, 20.0f),
                         slot('V', 10, 1, 9, 1997, 1500.0f)});
  builder.card("Carried", {carryOverSlot(-300.0f), slot('K', 5, 2, 2, 1996, -200.0f),
                           slot('V', 3, 3, 3, 1997, 250.0f)});
  builder.card("Only carried", {carryOverSlot(-300.0f)}, 12.5f);
  builder.card("Carried, then later", {carryOverSlot(-300.0f), slot('K', 5, 2, 2, 2001, -20.0f)});
  std::vector<LineSlot> full;
  for (int i = 0; i < 18; ++i) {
    // Out of order, with a carry-over line opening the second and third group.
    const auto year = static_cast<std::int16_t>(1990 + (i * 7) % 12);
    full.push_back(i == 6 || i == 12 ? carryOverSlot(-5.0f)
                                     : slot(i % 3 == 0 ? 'K' : 'D', 2, 1, 1, year, -7.0f));
  }
  builder.card("Eighteen", full);
  builder.deletedCard();
  builder.card("Damaged dates", {slot('K', 1, 31, 2, 1995, -1.0f), slot('K', 1, 0, 0, 0, -2.0f),
                                 slot('X', 1, 1, 1, 1995, -3.0f), slot('K', 1, 1, 1, 1995, -4.0f),
                                 slot('V', -2, 1, 1, 9999, 5.0f)});
  return builder.bytes();
}

TEST(StoredCard, LoadsAsSubReadcardAtEveryPeriod) {
  const FixedRegionalSettings settings = FixedRegionalSettings::usStyle();
  const DateMaker dates(settings);
  PortfolioState state;
  state.file = std::make_unique<BytesFile>(cardsFile());

  const Date earliest = *Date::fromYmd(100, 1, 1);
  std::vector<Date> untils{earliest, *Date::fromYmd(9999, 12, 31)};
  for (int year = 1989; year <= 2002; ++year) {
    for (int month = 1; month <= 12; month += 2) {
      untils.push_back(*Date::fromYmd(year, month, 1));
    }
  }
  const Date from = earliest;
  for (std::int32_t satz = 7; satz <= 7 * 7; satz += 7) {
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
        state.card.satz = satz;
        ASSERT_TRUE(Sub_readcard(state, dates, from, until, rule).ok());
        Card loaded;
        loadStoredCard(stored, slotsWithin(stored, from, until), rule, loaded);
        expectSameCard(loaded, state.card);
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
  BytesFile file(bytes);
  StoredCard stored;

  Result<bool> read = readStoredCard(file, 14, dates, stored);
  ASSERT_TRUE(read.ok());
  ASSERT_TRUE(read.value());
  EXPECT_EQ(stored.slots[0].number, 1);
  EXPECT_EQ(stored.slots[2].number, 3);
  EXPECT_EQ(stored.slots[3], LineSlot{}); // in a record the file does not hold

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
