// The money-weighted rate of return (internal rate of return) of every position and of the
// whole portfolio: what an investor compares with a bank's statement or a spreadsheet's XIRR.
//
// The rate r, in per cent a year, is the one at which the present value of a set of dated
// cash flows is zero:
//     sum of amount x (1 + r/100)^(-days/365) = 0,
// days counted in calendar days from the first flow's date. Rates are looked for in
// (-100 %, 1,000,000 %]; where none lies there (the flows are all of one sign, all fall on one
// date, or the rate would be larger) there is none. Where several solve it, the one nearest
// to 0 % is the rate.
//
// How it is found, so that it cannot diverge or pass a rate by: flows on one date are summed
// first and the present value is taken as a function of x = ln(1 + r/100). Two counts bound
// how many rates lie on either side of a point: the sign changes of the running sums of the
// flows discounted to that point, from the first flow on for the rates above it and from the
// last flow back for the rates below (Laguerre's extension of Descartes' rule of signs). Where
// a count is 0 there is no rate on that side, where it is 1 at most one, found from the signs at
// the two ends. Only where it is more is the side scanned outward from 0 % on a grid a quarter
// of its distance from 0 % wide (down to 0.1 % of x), the counts taken again at every point;
// two rates within one cell of that grid whose present value has the same sign on both sides
// are the one case the scan can pass by. The cell with the sign change found first is narrowed
// by Brent's method to the last bit of a double. The present value is scaled at every x so
// that its largest discount factor is 1: no term overflows, however long the flows run.
//
// The flows of a card are taken from the card as the evaluations load it at the "Evaluate
// until" date (so a card whose only line is the carry-over line has none, as the sum
// statistics drop it): each dated line's line total on its date (purchases and fees negative,
// sales and dividends positive, the stored 32-bit values), the carry-over line's amount on the
// date of the card's first dated line, and for shares held (or owed) their value at the until
// date as the total value at specified prices computes it, as the last flow.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "card/card_totals.h"
#include "core/card.h"
#include "core/date.h"
#include "core/date_maker.h"
#include "core/portfolio_state.h"
#include "core/regional_settings.h"
#include "core/result.h"
#include "evaluation/total_value.h"

namespace zarvo {

struct CashFlow {
  Date date = kFirstDate;
  double amount = 0.0;

  friend bool operator==(const CashFlow&, const CashFlow&) = default;
};

// The highest rate looked for, in per cent a year. The lowest is where 1 + r/100 is about
// 2.3e-16 (r = -99.99999999999998 %): closer to -100 % a double no longer tells it apart.
inline constexpr double kHighestRate = 1'000'000.0;

// The rate in per cent a year, or nothing where no rate lies in the range.
std::optional<double> rateOfReturn(std::span<const CashFlow> flows);

// The present value of the flows at a rate (per cent a year), days counted from the first
// flow's date, and the sum of the discounted flows' magnitudes, the scale the value is small
// against at a rate.
struct PresentValue {
  double value = 0.0;
  double magnitude = 0.0;
};
PresentValue presentValue(std::span<const CashFlow> flows, double ratePercent);

// The flows of a card loaded as the evaluations load it, in line order, with the held shares'
// value at until as the last flow when there is one.
std::vector<CashFlow> cardFlows(const Card& card, const DateMaker& dates, Date until,
                                std::optional<double> heldValue);
// The same into flows, cleared first: a walk reuses one vector for every card.
void cardFlows(const Card& card, const DateMaker& dates, Date until,
               std::optional<double> heldValue, std::vector<CashFlow>& flows);

// The flows of the whole portfolio, every card's added to the date it falls on: at most one
// flow a day, however many cards the file holds.
class PortfolioFlows {
public:
  void add(std::span<const CashFlow> flows);
  // The sums by date, in date order.
  std::vector<CashFlow> byDate() const;

private:
  std::unordered_map<std::int32_t, double> m_byDay; // Date::serial() to the sum
};

// A card as the returns walk meets it, valid for the call only.
struct WalkedCard {
  const Card& card; // as the evaluations load it at the until date
  std::span<const CashFlow> flows;
  bool heldLast = false; // the last flow is the held shares' value at the until date
  std::optional<double> rate;
  const TotalsFindings& findings; // the consistency error of a damaged card, the caller's to report
};

// The value at the until date of the card just loaded, whose shares are held or owed
// (sumanz != 0); an error stops the walk and comes back from it.
using HeldValue = std::function<Result<double>(const Card& card)>;
using CardSeen = std::function<void(const WalkedCard& card)>;

struct PortfolioRate {
  std::vector<CashFlow> flows; // every card's, summed by date, in date order
  std::optional<double> rate;
};

// Walks every card of the open file at state.EvalUntil (EvalFrom 1 January 100), in file
// order, and hands each with its flows and rate to seen before the next is read; the
// portfolio's rate follows at the end. Nothing of a card is kept past its call but its flows'
// sums by date.
Result<PortfolioRate> walkReturns(PortfolioState& state, const RegionalSettings& settings,
                                  const HeldValue& heldValue, const CardSeen& seen);

struct CardReturn {
  std::int32_t card = 0;
  std::string title; // the stored bytes
  std::vector<CashFlow> flows;
  std::optional<double> rate;
};

struct PortfolioReturns {
  Date until = kFirstDate;
  std::vector<CardReturn> cards; // every card of the file, in file order
  // Every card's flows, summed by date, in date order.
  std::vector<CashFlow> flows;
  std::optional<double> rate;
};

// The rates of every card of the open file and of the portfolio, kept, with the held stocks
// valued by a finished total value run (its stocks(), kept). Consistency errors of damaged
// cards are the total value run's to report: it met every card.
Result<PortfolioReturns> computeReturns(PortfolioState& state, const RegionalSettings& settings,
                                        std::span<const ValuedStock> held);

// The explanation shown before the rates window asks its first question.
ExplanationText returnsExplanation();

// The rate as the table shows it: two decimals and " %" in the regional number form, or "none".
std::string rateText(const std::optional<double>& rate, const RegionalSettings& settings);

// The table of the rates, as zrvtool returns prints it and the rates window copies it: a
// heading naming the file and the until date, one line per card (number, title, rate), then
// the portfolio's rate. Columns are counted in display columns; lines end in "\n".
std::string returnsHeading(std::string_view file, Date until, const RegionalSettings& settings);
std::string returnsColumnHeads();
// title: the stored bytes.
std::string returnsCardLine(std::int32_t card, std::string_view title,
                            const std::optional<double>& rate, const RegionalSettings& settings);
std::string returnsPortfolioLine(const std::optional<double>& rate,
                                 const RegionalSettings& settings);
std::string returnsText(std::string_view file, const PortfolioReturns& returns,
                        const RegionalSettings& settings);

} // namespace zarvo
