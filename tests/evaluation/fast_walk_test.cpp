// The evaluations' walk totals each card straight from its slots, without loading its lines
// (totalCardAsEvaluated, and for the walks of sums alone sumCardAsEvaluated and
// sumPlainCardAsEvaluated). It must leave bit for bit the figures that loading the card's lines
// and totalling them leaves (Sub_readcard, then Sub_totals): on every damaged file, on
// generated cards of every kind of slot a file can hold, under date forms that read numbers
// alike and one that is read through its text, and within several periods.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "card/card_view.h"
#include "core/portfolio_fixtures.h"
#include "core/stored_card.h"
#include "evaluation/walk_fixtures.h"
#include "reliability/damaged_portfolios.h"
#include "testing/fixed_regional_settings.h"

namespace zarvo {
namespace {

bool sameBits(float a, float b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

void expectSameFigures(const Card& loaded, const TotalsFindings& loadedFindings,
                       const Card& totalled, const TotalsFindings& totalledFindings) {
  EXPECT_EQ(totalled.title, loaded.title);
  EXPECT_EQ(totalled.zend, loaded.zend);
  EXPECT_TRUE(sameBits(totalled.yieldPa, loaded.yieldPa));
  EXPECT_EQ(totalled.saleDay, loaded.saleDay);
  EXPECT_EQ(totalled.changed, loaded.changed);
  EXPECT_EQ(totalled.lastPurchaseDate, loaded.lastPurchaseDate);
  EXPECT_TRUE(sameBits(totalled.sumCarry, loaded.sumCarry)) << loaded.sumCarry;
  EXPECT_TRUE(sameBits(totalled.sumPurchases, loaded.sumPurchases)) << loaded.sumPurchases;
  EXPECT_TRUE(sameBits(totalled.sumSales, loaded.sumSales)) << loaded.sumSales;
  EXPECT_TRUE(sameBits(totalled.sumDividends, loaded.sumDividends)) << loaded.sumDividends;
  EXPECT_TRUE(sameBits(totalled.cardTotal, loaded.cardTotal)) << loaded.cardTotal;
  EXPECT_TRUE(sameBits(totalled.effAvgPrice, loaded.effAvgPrice)) << loaded.effAvgPrice;
  EXPECT_EQ(totalled.sumanz, loaded.sumanz);
  EXPECT_EQ(totalledFindings.sharesClamped, loadedFindings.sharesClamped);
  EXPECT_EQ(totalledFindings.consistencyError, loadedFindings.consistencyError);
}

struct Period {
  Date from;
  Date until;
};

// Every card position of the file, both ways, within each period and under each settings.
void compareEveryCard(const Bytes& bytes) {
  const FixedRegionalSettings us = FixedRegionalSettings::usStyle();
  const FixedRegionalSettings german = FixedRegionalSettings::germanStyle();
  // A blank before the hyphen: the date maker reads the numbers through the parser's text.
  const FixedRegionalSettings throughText("yyyy -MM dd", ".", CurrencyLayout{});
  const RegionalSettings* settingsList[] = {&us, &german, &throughText};
  const Period periods[] = {{kFirstDate, kLastDate},
                            {kFirstDate, ymd(2010, 6, 30)},
                            {ymd(2005, 1, 1), ymd(2012, 12, 31)},
                            {ymd(2000, 2, 29), ymd(2000, 2, 29)},
                            {ymd(2012, 1, 1), ymd(2011, 12, 31)}};
  OpenedPortfolio portfolio(bytes);
  PortfolioState& state = portfolio.state;
  const Result<std::int64_t> last = lastWalkPosition(state);
  ASSERT_TRUE(last.ok());
  for (const RegionalSettings* settings : settingsList) {
    const DateMaker dates(*settings);
    for (const Period& period : periods) {
      // One stored card read into again and again, as the walk reads into it: nothing of the
      // card before may show in the next, whatever part of it the file holds.
      StoredCard stored;
      StoredCard asRead;
      for (std::int64_t satz = kRecordsPerCard; satz <= last.value(); satz += kRecordsPerCard) {
        SCOPED_TRACE("card " + std::to_string(satz / kRecordsPerCard) + ", pattern " +
                     settings->shortDatePattern() + ", until " +
                     std::to_string(period.until.serial()));
        const Result<bool> read =
            readStoredCard(*state.file, static_cast<std::int32_t>(satz), dates, stored);
        ASSERT_TRUE(read.ok());
        if (!read.value()) {
          continue;
        }
        state.card.satz = static_cast<std::int32_t>(satz);
        const Result<TotalsFindings> loaded =
            loadCardAsEvaluated(state, dates, period.from, period.until);
        ASSERT_TRUE(loaded.ok());
        const SlotSet within = slotsWithin(stored, period.from, period.until);
        Card totalled;
        const TotalsFindings findings = totalCardAsEvaluated(stored, within, totalled);
        expectSameFigures(state.card, loaded.value(), totalled, findings);
        // A walk that makes the sums alone makes them alike, whichever way it totals: from the
        // decoded slots, in one pass over them, or dating each slot of the bytes as read.
        const auto expectSameSums = [&](Card sums, const TotalsFindings& sumsFindings) {
          EXPECT_EQ(sums.effAvgPrice, 0.0f);
          EXPECT_FALSE(sums.lastPurchaseDate);
          sums.effAvgPrice = state.card.effAvgPrice;
          sums.lastPurchaseDate = state.card.lastPurchaseDate;
          expectSameFigures(state.card, loaded.value(), sums, sumsFindings);
        };
        Card sums;
        {
          // Totalled before the check copies the card: the order in which a call's arguments
          // are made is the compiler's choice.
          const TotalsFindings found =
              totalCardAsEvaluated(stored, within, sums, CardFigures::SumsOnly);
          expectSameSums(sums, found);
        }
        {
          const TotalsFindings found = sumCardAsEvaluated(stored, stored.busySlots, within, sums);
          expectSameSums(sums, found);
        }
        if (dates.readsPlainNumbers()) {
          const Result<bool> bytesRead =
              readStoredCardBytes(*state.file, static_cast<std::int32_t>(satz), asRead);
          ASSERT_TRUE(bytesRead.ok() && bytesRead.value());
          const std::size_t slots = slotsOfUsedRecords(asRead);
          const SlotPeriod slotPeriod(period.from, period.until);
          EXPECT_EQ(plainSlotsWithin(asRead, slots, slotPeriod), within);
          {
            const TotalsFindings found = sumPlainCardAsEvaluated(asRead, slots, slotPeriod, sums);
            expectSameSums(sums, found);
          }
          // The one-year development's periods, dating the same bytes as they are read.
          SlotPeriods onePeriod;
          onePeriod.add(slotPeriod);
          std::array<SlotSet, SlotPeriods::kMaxPeriods> sets{};
          onePeriod.plainSlotsWithin(asRead, slots, sets);
          EXPECT_EQ(sets[0], within);
          {
            const TotalsFindings found = sumCardAsEvaluated(asRead, slots, within, sums);
            expectSameSums(sums, found);
          }
          // The dividends chart's pass: within the period and, from the same pass, within a
          // second one, the earliest date to the period's end or one that holds no date.
          const Card withinPeriod = state.card;
          for (const Period& second :
               {Period{kFirstDate, period.until}, Period{ymd(2012, 1, 1), ymd(2011, 12, 31)}}) {
            SumsWithin secondSums;
            const TotalsFindings bothFindings = sumPlainCardWithinBoth(
                asRead, slots, slotPeriod, SlotPeriod(second.from, second.until), sums, secondSums);
            expectSameSums(sums, bothFindings);
            const Result<TotalsFindings> loadedSecond =
                loadCardAsEvaluated(state, dates, second.from, second.until);
            ASSERT_TRUE(loadedSecond.ok());
            const TotalsFindings secondFindings = secondSums.applyTo(sums);
            EXPECT_EQ(sums.effAvgPrice, 0.0f);
            sums.effAvgPrice = state.card.effAvgPrice;
            sums.lastPurchaseDate = state.card.lastPurchaseDate;
            expectSameFigures(state.card, loadedSecond.value(), sums, secondFindings);
            state.card = withinPeriod;
          }
        }
      }
    }
  }
}

TEST(FastWalk, TotalsEveryDamagedFileAsItsLoadedLines) {
  for (const DamagedPortfolio& damaged : damagedPortfolios()) {
    if (damaged.placing != Placing::File || damaged.opening != Opening::Opens) {
      continue;
    }
    SCOPED_TRACE(damaged.name);
    compareEveryCard(damaged.bytes);
  }
}

// Cards of random slots: every kind code and others, dates valid and not (31 February, month
// 13, years below 100 and beyond 9999, negative fields, zeros), amounts whole, in cents, tiny,
// huge, infinite and no number, share counts that leave the 16-bit range when summed.
TEST(FastWalk, TotalsGeneratedCardsAsTheirLoadedLines) {
  std::mt19937 random(29);
  const char codes[] = {'K', 'K', 'K', 'V', 'V', 'D', 'U', ' ', 'X', '\0'};
  const std::int16_t days[] = {1, 15, 28, 29, 30, 31, 0, -5, 99, 100};
  const std::int16_t months[] = {1, 2, 6, 12, 13, 0, -1, 99};
  const std::int16_t years[] = {2000, 2004, 2008, 2011,  2019, 5,  99,
                                100,  1899, 9999, 10000, 0,    -1, 32767};
  const float amounts[] = {-1000.0f, 250.5f, -0.01f, 1e-30f,   3.4e38f,  -3.4e38f,
                           0.0f,     -0.0f,  1e20f,  -12.345f, INFINITY, NAN};
  const std::int16_t numbers[] = {1, 10, 100, 32767, 0, 20000};
  const auto pick = [&random](const auto& values) {
    return values[random() % (sizeof values / sizeof values[0])];
  };
  for (int file = 0; file < 8; ++file) {
    FileBuilder builder;
    for (int c = 0; c < 40; ++c) {
      std::vector<LineSlot> lines;
      const int count = static_cast<int>(random() % 19);
      for (int i = 0; i < count; ++i) {
        // Mostly sound lines in date order, so that periods cut cards in the middle.
        if (random() % 3 != 0) {
          lines.push_back(slot(
              i == 0 && random() % 4 == 0 ? 'U' : pick(codes), pick(numbers),
              static_cast<std::int16_t>(1 + random() % 28),
              static_cast<std::int16_t>(1 + random() % 12), static_cast<std::int16_t>(1995 + i),
              static_cast<float>(static_cast<int>(random() % 200001) - 100000) / 100.0f));
        } else {
          lines.push_back(slot(pick(codes), pick(numbers), pick(days), pick(months), pick(years),
                               pick(amounts)));
        }
      }
      builder.card("Card " + std::to_string(c), lines, c % 5 == 0 ? 7.5f : 0.0f);
    }
    SCOPED_TRACE("file " + std::to_string(file));
    compareEveryCard(builder.bytes());
  }
}

// Slots that hold only their code, where the walk of sums passes over whole empty records: a
// carry-over code in a first slot is a line whatever the period, one in another slot or any
// other code is not, and a carry-over line left alone is dropped by a later record's second
// slot, empty or not.
TEST(FastWalk, TotalsSlotsOfOnlyACodeAsTheirLoadedLines) {
  const LineSlot empty{};
  const LineSlot bought = slot('K', 10, 3, 4, 2008, -500.0f);
  const LineSlot late = slot('V', 4, 3, 4, 2015, 260.0f);
  const std::vector<std::vector<LineSlot>> cards = {
      {carryOverSlot(-80.0f)},
      {carryOverSlot(-80.0f), late},
      {carryOverSlot(-80.0f), empty, empty, empty, empty, empty, late},
      {bought, empty, empty, carryOverSlot(0.0f)},
      {bought, empty, empty, empty, slot('U', 0, 0, 0, 0, 0.0f)},
      {bought, empty, empty, empty, empty, slot('U', 0, 0, 0, 0, 0.0f)},
      {bought, empty, empty, empty, slot('K', 0, 0, 0, 0, 0.0f), bought},
      {empty, empty, empty, empty, empty, empty, empty, empty, empty, empty, empty, empty, empty,
       empty, empty, empty, empty, bought},
      {empty, empty, empty, empty, empty, empty, empty, empty, empty, empty, empty, empty, empty,
       empty, empty, carryOverSlot(7.0f)},
  };
  FileBuilder builder;
  for (std::size_t c = 0; c < cards.size(); ++c) {
    builder.card("Card " + std::to_string(c), cards[c]);
  }
  compareEveryCard(builder.bytes());
}

// A file that ends inside its last card: every slot the file holds only in part, or not at
// all, must total as an empty one, and what lies beyond the file's end must not count, at every
// byte the file can end at.
TEST(FastWalk, TotalsACardCutAtEveryByteAsItsLoadedLines) {
  std::vector<LineSlot> lines;
  for (int i = 0; i < 18; ++i) {
    const auto year = static_cast<std::int16_t>(1996 + i);
    lines.push_back(i == 0 ? carryOverSlot(-120.5f)
                           : slot("KDV"[i % 3], static_cast<std::int16_t>(3 + i), 1, 6, year,
                                  (i % 3 == 2 ? 1.0f : -1.0f) * (100.25f + static_cast<float>(i))));
  }
  FileBuilder builder;
  builder.card("Whole", lines);
  builder.card("Cut", lines);
  const Bytes whole = builder.bytes();
  const std::size_t lastHeadEnd = whole.size() - (kRecordsPerCard - 1) * kRecordSize;
  for (std::size_t size = lastHeadEnd; size < whole.size(); ++size) {
    SCOPED_TRACE("file of " + std::to_string(size) + " bytes");
    compareEveryCard(Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size)));
  }
}

} // namespace
} // namespace zarvo
