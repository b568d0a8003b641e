#include "evaluation/returns.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "evaluation/total_value.h"
#include "evaluation/walk_fixtures.h"
#include "testing/fixed_regional_settings.h"

namespace zarvo {
namespace {

// Years of 365 days from 1 January 2001: 2001 and 2002 are no leap years.
Date yearsOn(int years) {
  return Date::fromSerial(ymd(2001, 1, 1).serial() + 365 * years);
}

TEST(RateOfReturn, HandComputedFlows) {
  const struct {
    const char* what;
    std::vector<CashFlow> flows;
    std::optional<double> rate;
  } cases[] = {
      {"a purchase and a sale a year apart: the plain ratio",
       {{yearsOn(0), -1000.0}, {yearsOn(1), 1100.0}},
       10.0},
      {"dividends of 5 % a year and the sale at the price paid",
       {{yearsOn(0), -1000.0}, {yearsOn(1), 50.0}, {yearsOn(2), 1050.0}},
       5.0},
      {"the same in another order, a flow split over one date",
       {{yearsOn(2), 1000.0}, {yearsOn(0), -1000.0}, {yearsOn(1), 50.0}, {yearsOn(2), 50.0}},
       5.0},
      {"a loss to almost nothing: near -100 %",
       {{yearsOn(0), -1000.0}, {yearsOn(1), 0.001}},
       -99.9999},
      {"two rates, 10 % and 20 %: the one nearer 0 %",
       {{yearsOn(0), -100.0}, {yearsOn(1), 230.0}, {yearsOn(2), -132.0}},
       10.0},
      {"two rates, -10 % and 20 %: the one nearer 0 %",
       {{yearsOn(0), -50.0}, {yearsOn(1), 105.0}, {yearsOn(2), -54.0}},
       -10.0},
      {"flows that add up to nothing: 0 %", {{yearsOn(0), -10.0}, {yearsOn(3), 10.0}}, 0.0},
      {"flows of one sign: none", {{yearsOn(0), -10.0}, {yearsOn(1), -5.0}}, std::nullopt},
      {"all flows on one date: none", {{yearsOn(0), -10.0}, {yearsOn(0), 15.0}}, std::nullopt},
      {"one flow: none", {{yearsOn(0), -10.0}}, std::nullopt},
      {"no flows: none", {}, std::nullopt},
      {"a rate beyond 1,000,000 %: none",
       {{yearsOn(0), -1.0}, {Date::fromSerial(yearsOn(0).serial() + 1), 1e9}},
       std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::optional<double> rate = rateOfReturn(c.flows);
    ASSERT_EQ(rate.has_value(), c.rate.has_value());
    if (rate) {
      EXPECT_NEAR(*rate, *c.rate, 1e-9 * std::max(1.0, std::fabs(*c.rate)));
    }
  }
}

// An independent computation: the rate nearest 0 % by a plain scan of the present value on a
// fine grid of rates outward from 0 %, then bisection, with pow and days from the first date.
double plainValue(const std::vector<CashFlow>& flows, double rate) {
  return presentValue(flows, rate).value;
}

std::optional<double> scannedRate(const std::vector<CashFlow>& flows) {
  const auto bisect = [&flows](double low, double high) {
    const bool lowPositive = plainValue(flows, low) > 0.0;
    for (int step = 0; step < 200; ++step) {
      const double middle = 0.5 * (low + high);
      (plainValue(flows, middle) > 0.0) == lowPositive ? low = middle : high = middle;
    }
    return 0.5 * (low + high);
  };
  const double atZero = plainValue(flows, 0.0);
  std::optional<double> up;
  std::optional<double> down;
  // Steps of 0.05 % up to 1,000 %, then wider up to the highest rate.
  double previous = 0.0;
  for (double rate = 0.05; rate <= kHighestRate && !up; rate += rate < 1000.0 ? 0.05 : rate / 100) {
    if ((plainValue(flows, rate) > 0.0) != (atZero > 0.0)) {
      up = bisect(previous, rate);
    }
    previous = rate;
  }
  // Down to -99.95 % in steps of 0.05 %, then ever closer to -100 %.
  previous = 0.0;
  for (double rate = -0.05, left = 0.05; left > 1e-12 && !down;
       rate > -99.95 ? rate -= 0.05 : (left *= 0.9, rate = -100.0 + left)) {
    if ((plainValue(flows, rate) > 0.0) != (atZero > 0.0)) {
      down = bisect(rate, previous);
    }
    previous = rate;
  }
  if (up && down) {
    return std::fabs(*up) <= std::fabs(*down) ? up : down;
  }
  return up ? up : down;
}

TEST(RateOfReturn, AgreesWithAPlainScanAndBisection) {
  // Flows as positions have them: a purchase first, then purchases, dividends, fees and sales
  // on dates over some years, and the value held at the end, from a fixed sequence.
  std::uint64_t seed = 20250630;
  const auto next = [&seed](int below) {
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<int>((seed >> 33) % static_cast<std::uint64_t>(below));
  };
  int withRate = 0;
  for (int set = 0; set < 150; ++set) {
    std::vector<CashFlow> flows;
    int day = ymd(2000, 1, 1).serial() + next(3000);
    flows.push_back({Date::fromSerial(day), -100.0 - next(5000)});
    const int count = 1 + next(7);
    for (int k = 0; k < count; ++k) {
      day += 1 + next(700);
      const double amount = next(3) == 0 ? -(1.0 + next(2000)) : 1.0 + next(1500);
      flows.push_back({Date::fromSerial(day), amount});
    }
    SCOPED_TRACE(set);
    const std::optional<double> scanned = scannedRate(flows);
    const std::optional<double> rate = rateOfReturn(flows);
    ASSERT_EQ(rate.has_value(), scanned.has_value());
    if (rate) {
      ++withRate;
      EXPECT_NEAR(*rate, *scanned, 1e-7 * std::max(1.0, std::fabs(*scanned)));
      const PresentValue at = presentValue(flows, *rate);
      EXPECT_LE(std::fabs(at.value), 1e-9 * at.magnitude);
    }
  }
  EXPECT_GT(withRate, 50); // the sets are not all of one kind
}

TEST(CardFlows, LinesCarryOverAndHeldValue) {
  const auto settings = FixedRegionalSettings::usStyle();
  const DateMaker dates(settings);
  Card card;
  card.zend = 4;
  card.line(1) = {LineKind::CarryOver, 0, 0, 0, 0, 12.25, 0.0};
  card.line(2) = {LineKind::Purchase, 10, 5, 3, 2001, -100.1, 0.0};
  card.line(3) = {LineKind::DividendFee, 10, 1, 6, 2000, 5.0, 0.0};
  card.line(4) = {LineKind::Sale, 4, 7, 7, 2002, 60.0, 0.0};
  const Date until = ymd(2003, 1, 1);
  const std::vector<CashFlow> expected = {
      {ymd(2001, 3, 5), 12.25}, {ymd(2001, 3, 5), static_cast<double>(static_cast<float>(-100.1))},
      {ymd(2000, 6, 1), 5.0},   {ymd(2002, 7, 7), 60.0},
      {until, 654.5},
  };
  EXPECT_EQ(cardFlows(card, dates, until, 654.5), expected);
  EXPECT_EQ(cardFlows(card, dates, until, std::nullopt),
            std::vector<CashFlow>(expected.begin(), expected.end() - 1));
  EXPECT_TRUE(cardFlows(Card{}, dates, until, 10.0).empty());
}

// Card 1 sold a year after its purchase, card 2 held at the until date, card 3 holding only
// its carry-over line, card 4 a removed one.
Bytes twoPositions() {
  return FileBuilder()
      .card("Sold", {slot('K', 10, 1, 1, 2001, -1000.0f), slot('V', 10, 1, 1, 2002, 1100.0f)})
      .card("Held", {slot('K', 10, 1, 1, 2001, -1000.0f)})
      .card("Carried", {carryOverSlot(-55.75f)})
      .deletedCard()
      .bytes();
}

TEST(Returns, HeldCardsValuedByTheTotalValueRun) {
  const auto settings = FixedRegionalSettings::usStyle();
  OpenedPortfolio portfolio(twoPositions(), ymd(2003, 1, 1));
  TotalValueRun run(portfolio.state, settings);
  ASSERT_EQ(run.start().value(), TotalValuePhase::AskingPrice);
  ASSERT_EQ(run.answer("60.5").value(), TotalValuePhase::AskingRate);
  ASSERT_EQ(run.answer("2").value(), TotalValuePhase::Ending);
  run.endPause();
  const Result<PortfolioReturns> returns = computeReturns(portfolio.state, settings, run.stocks());
  ASSERT_TRUE(returns.ok());
  const PortfolioReturns& r = returns.value();
  ASSERT_EQ(r.cards.size(), 3U);
  EXPECT_EQ(r.cards[0].card, 1);
  EXPECT_NEAR(*r.cards[0].rate, 10.0, 1e-9);
  // 10 shares at 60.5 at a rate of 2: 1,210 two years after 1,000 was paid.
  EXPECT_EQ(r.cards[1].flows.back(), (CashFlow{ymd(2003, 1, 1), 1210.0}));
  EXPECT_NEAR(*r.cards[1].rate, 10.0, 1e-9);
  EXPECT_TRUE(r.cards[2].flows.empty());
  EXPECT_FALSE(r.cards[2].rate);
  // Together: 2,000 paid, 1,100 after a year and 1,210 after two, again 10 %.
  const std::vector<CashFlow> together = {
      {ymd(2001, 1, 1), -2000.0}, {ymd(2002, 1, 1), 1100.0}, {ymd(2003, 1, 1), 1210.0}};
  EXPECT_EQ(r.flows, together);
  EXPECT_NEAR(*r.rate, 10.0, 1e-9);
}

} // namespace
} // namespace zarvo
