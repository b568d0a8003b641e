/*
 * Works out the money-weighted yearly rate of return of each card and of the whole portfolio, and
 * sets the results as text. computeReturns hands walkReturns two callbacks, one giving a held
 * card's value and one storing its result. For each card the walk loads the lines into state.card,
 * cardFlows turns them into dated amounts, rateOfReturn solves them, and PortfolioFlows sums them
 * by day for one last solve. The solver scans outward from 0 % until it has bracketed a zero of
 * the present value, then narrows the bracket. The held values must come in the order of the walk,
 * since they are matched one by one.
 */
#include "evaluation/returns.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <unordered_map>

#include "card/card_view.h"
#include "core/display_columns.h"
#include "core/error_report.h"
#include "core/number_reading.h"
#include "core/portfolio_file.h"
#include "core/value_format.h"
#include "core/window_caption.h"
#include "core/windows1252.h"

namespace zarvo {
namespace {

constexpr double kDaysPerYear = 365.0;

// The limits in the last line are plain text, so a change to kHighestRate or kLowestX has to be
// made here by hand too.
constexpr std::array<std::string_view, 13> kReturnsExplanationLines = {
    "",
    "This function calculates the money-weighted rate of return",
    "per year of every card and of the whole portfolio: the rate",
    "at which the present value of the cash flows is zero, the",
    "days counted from the first flow, 365 days to the year.",
    "",
    "The cash flows are the purchases, sales, dividends and fees",
    "on their dates, the 'carry-over' line on the date of the",
    "card's first line, and the value of the shares still held",
    "at the 'Evaluate until' date, at the prices entered as",
    "prompted.",
    "",
    "'none': no rate lies between -100 % and 1,000,000 %.",
};
// x = ln(1 + r/100) at the ends of the range.
const double kHighestX = std::log1p(kHighestRate / 100.0);
// A rate of -100 % would be x = minus infinity, so the range stops at a finite x. exp(-36) is
// about 2.3e-16, which puts this end just above -100 %.
constexpr double kLowestX = -36.0;
// The scan's first cell and how its cells grow: each a quarter of its distance from 0 %.
constexpr double kFirstCell = 1e-3;
constexpr double kCellGrowth = 1.25;
// The narrowest bracket Brent's method is asked for near x = 0, where the relative one vanishes.
constexpr double kSmallestStep = 1e-18;

// The flows summed by date, in date order, as years from the first date and amounts; dates
// whose flows add up to nothing are left out.
struct Term {
  // While termsOf groups the flows this holds the date's serial number; its last loop turns that
  // into years.
  double years = 0.0;
  double amount = 0.0;
};

// Into terms, which is cleared first: a walk solves a rate for every card, and fresh vectors
// for each cost more than the solving.
void termsOf(std::span<const CashFlow> flows, std::vector<CashFlow>& sorted,
             std::vector<Term>& terms) {
  sorted.assign(flows.begin(), flows.end());
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const CashFlow& a, const CashFlow& b) { return a.date < b.date; });
  terms.clear();
  // The loop has no step of its own: the inner loop moves k on, at least once, because its first
  // test compares an entry's date with itself.
  for (std::size_t k = 0; k < sorted.size();) {
    double sum = 0.0;
    const Date date = sorted[k].date;
    for (; k < sorted.size() && sorted[k].date == date; ++k) {
      sum += sorted[k].amount;
    }
    // If the first date cancels out, the next one left becomes time 0. That only multiplies the
    // present value by a positive factor, so its zeros stay where they are.
    if (sum != 0.0) {
      terms.push_back({static_cast<double>(date.serial()), sum});
    }
  }
  if (!terms.empty()) {
    // Copied before the loop, because the first pass overwrites the front term with 0. A term 730
    // days after it becomes 2.0 years.
    const double first = terms.front().years;
    for (Term& term : terms) {
      term.years = (term.years - first) / kDaysPerYear;
    }
  }
}

int signOf(double value) {
  return (value > 0.0) - (value < 0.0);
}

// The present value at x, scaled so that the largest discount factor is 1, and the bounds on
// how many rates lie above and below x.
struct Look {
  double value = 0.0;
  int above = 0;
  int below = 0;
};

// Finds the rate for terms in rising date order with the first at 0 years, as termsOf leaves them.
// It keeps references only, so both vectors must outlive it, and look writes to the shared buffer
// although it is const.
class Solver {
public:
  Solver(const std::vector<Term>& terms, std::vector<double>& discounted)
      : m_terms(terms), m_discounted(discounted) {
    m_span = m_terms.empty() ? 0.0 : m_terms.back().years;
  }

  // exp(-x t) / exp(M(x)), M the largest exponent: -x times the last time for x below 0.
  double factor(double x, double years) const {
    // Without this scaling exp would overflow: at x = -36 a flow 30 years on has the exponent
    // 1080, and a double ends near 709. The scale is positive, so signs and zeros do not change.
    const double largest = x < 0.0 ? -x * m_span : 0.0;
    return std::exp(-x * years - largest);
  }

  double value(double x) const {
    double sum = 0.0;
    for (const Term& term : m_terms) {
      sum += term.amount * factor(x, term.years);
    }
    return sum;
  }

  Look look(double x) const {
    Look seen;
    m_discounted.resize(m_terms.size());
    for (std::size_t k = 0; k < m_terms.size(); ++k) {
      m_discounted[k] = m_terms[k].amount * factor(x, m_terms[k].years);
      seen.value += m_discounted[k];
    }
    // The sign changes of the running sums from the first flow on bound the number of zeros above
    // x; summed from the last flow back, they bound those below. For -100 then +110 at x = 0 the
    // sums are -100, 10 forward and 110, 10 backward: at most one rate above 0 % and none below.
    seen.above = signChanges(m_discounted.begin(), m_discounted.end());
    seen.below = signChanges(m_discounted.rbegin(), m_discounted.rend());
    return seen;
  }

  // The x of the zero within [a, b], where the value has opposite signs or is 0 at an end.
  double zeroBetween(double a, double b) const {
    double fa = value(a);
    double fb = value(b);
    if (fa == 0.0) {
      return a;
    }
    if (fb == 0.0) {
      return b;
    }
    // Brent's method: inverse quadratic interpolation and secant steps, kept inside the
    // bracket and falling back to bisection whenever they do not halve it fast enough.
    double c = a;
    double fc = fa;
    double d = b - a;
    double e = d;
    for (int step = 0; step < 200; ++step) {
      // b is the current estimate, a the one before it, and c the end on the other side of the
      // zero. When b lands on c's side, the zero lies between a and b, so a takes c's part.
      if (signOf(fb) == signOf(fc)) {
        c = a;
        fc = fa;
        d = b - a;
        e = d;
      }
      // Keeps b the end with the smaller value, since b is what gets returned.
      if (std::fabs(fc) < std::fabs(fb)) {
        a = b;
        b = c;
        c = a;
        fa = fb;
        fb = fc;
        fc = fa;
      }
      const double tolerance =
          2.0 * std::numeric_limits<double>::epsilon() * std::fabs(b) + kSmallestStep;
      const double half = 0.5 * (c - b);
      if (std::fabs(half) <= tolerance || fb == 0.0) {
        return b;
      }
      if (std::fabs(e) >= tolerance && std::fabs(fa) > std::fabs(fb)) {
        const double s = fb / fa;
        double p = 0.0;
        double q = 0.0;
        // With only two different points a secant step is all that can be formed; a third allows
        // the inverse quadratic one.
        if (a == c) {
          p = 2.0 * half * s;
          q = 1.0 - s;
        } else {
          const double r = fb / fc;
          const double t = fa / fc;
          p = s * (2.0 * half * t * (t - r) - (b - a) * (r - 1.0));
          q = (t - 1.0) * (r - 1.0) * (s - 1.0);
        }
        // The step is p / q. Its sign is moved into q, so that the test below can work with a p
        // that is not negative.
        if (p > 0.0) {
          q = -q;
        }
        p = std::fabs(p);
        // The interpolated step is taken only if it goes less than three quarters of the way to c
        // and is less than half the step before last; otherwise the bracket is halved.
        if (2.0 * p < std::min(3.0 * half * q - std::fabs(tolerance * q), std::fabs(e * q))) {
          e = d;
          d = p / q;
        } else {
          d = half;
          e = d;
        }
      } else {
        d = half;
        e = d;
      }
      a = b;
      fa = fb;
      // Moves by at least the tolerance, towards c, so that a tiny step cannot leave b standing
      // still.
      b += std::fabs(d) > tolerance ? d : (half > 0.0 ? tolerance : -tolerance);
      fb = value(b);
    }
    return b;
  }

  // The zero nearest to x = 0 on one side (direction +1 above, -1 below), or nothing.
  std::optional<double> nearestZero(int direction, const Look& atZero) const {
    const double end = direction > 0 ? kHighestX : kLowestX;
    double from = 0.0;
    Look here = atZero;
    for (double distance = kFirstCell;;) {
      const int bound = direction > 0 ? here.above : here.below;
      if (bound == 0) {
        return std::nullopt;
      }
      if (bound == 1) {
        // At most one zero beyond: there if the signs at the two ends differ.
        const double atEnd = value(end);
        if (atEnd == 0.0 || signOf(atEnd) != signOf(here.value)) {
          // When scanning downwards the second end is the smaller one; zeroBetween takes its ends
          // in either order.
          return zeroBetween(from, end);
        }
        return std::nullopt;
      }
      const double to = direction > 0 ? std::min(distance, end) : std::max(-distance, end);
      const Look there = look(to);
      // Several zeros may still lie ahead, so the scan goes cell by cell and stops at the first
      // change of sign, the one nearest to 0 %.
      if (there.value == 0.0 || signOf(there.value) != signOf(here.value)) {
        return zeroBetween(from, to);
      }
      if (to == end) {
        return std::nullopt;
      }
      from = to;
      here = there;
      // The cells end at 0.001, 0.00225, 0.0038125 and so on: fine near 0 %, yet the far end is
      // reached in few steps.
      distance = distance * kCellGrowth + kFirstCell;
    }
  }

  std::optional<double> rate() const {
    // A single amount other than 0 has no rate that makes it vanish, and with no terms every rate
    // would do.
    if (m_terms.size() < 2) {
      return std::nullopt;
    }
    const Look atZero = look(0.0);
    if (atZero.value == 0.0) {
      return 0.0;
    }
    const std::optional<double> above = nearestZero(+1, atZero);
    const std::optional<double> below = nearestZero(-1, atZero);
    const auto percent = [](double x) { return 100.0 * std::expm1(x); };
    if (above && below) {
      // Nearness is judged in per cent, not in x: x = 0.1 is 10.52 % and x = -0.105 is -9.97 %, so
      // the lower one wins although its x is farther from 0. On a tie the positive rate is taken.
      return percent(*above) <= -percent(*below) ? percent(*above) : percent(*below);
    }
    if (above) {
      return percent(*above);
    }
    if (below) {
      return percent(*below);
    }
    return std::nullopt;
  }

private:
  template <class It> static int signChanges(It first, It last) {
    int changes = 0;
    int sign = 0;
    double sum = 0.0;
    for (; first != last; ++first) {
      sum += *first;
      const int now = signOf(sum);
      // A running sum of 0 is passed over and the last sign kept: -5, 0, 3 counts one change, -5,
      // 0, -2 none.
      if (now != 0) {
        changes += sign != 0 && now != sign;
        sign = now;
      }
    }
    return changes;
  }

  const std::vector<Term>& m_terms;
  std::vector<double>& m_discounted;
  double m_span = 0.0;
};

std::optional<Date> lineDate(const CardLine& line, const DateMaker& dates) {
  if (line.kind == LineKind::CarryOver) {
    return std::nullopt;
  }
  return dates.make(line.day, line.month, line.year);
}

} // namespace

std::optional<double> rateOfReturn(std::span<const CashFlow> flows) {
  // Each thread keeps its own buffers, which hold their capacity from call to call.
  thread_local std::vector<CashFlow> sorted;
  thread_local std::vector<Term> terms;
  thread_local std::vector<double> discounted;
  termsOf(flows, sorted, terms);
  return Solver(terms, discounted).rate();
}

// Discounts to the earliest flow without the solver's scaling, so ratePercent has to be above -100
// for the base to be positive. At 25 % an amount of 100 due 365 days later adds 80. The magnitude
// sums the absolute amounts, a measure for how close to 0 the value is.
PresentValue presentValue(std::span<const CashFlow> flows, double ratePercent) {
  PresentValue pv;
  if (flows.empty()) {
    return pv;
  }
  const Date first =
      std::min_element(flows.begin(), flows.end(), [](const CashFlow& a, const CashFlow& b) {
        return a.date < b.date;
      })->date;
  const double base = 1.0 + ratePercent / 100.0;
  for (const CashFlow& flow : flows) {
    const double years = static_cast<double>(flow.date.serial() - first.serial()) / kDaysPerYear;
    const double discounted = flow.amount * std::pow(base, -years);
    pv.value += discounted;
    pv.magnitude += std::fabs(discounted);
  }
  return pv;
}

std::vector<CashFlow> cardFlows(const Card& card, const DateMaker& dates, Date until,
                                std::optional<double> heldValue) {
  std::vector<CashFlow> flows;
  cardFlows(card, dates, until, heldValue, flows);
  return flows;
}

void cardFlows(const Card& card, const DateMaker& dates, Date until,
               std::optional<double> heldValue, std::vector<CashFlow>& flows) {
  flows.clear();
  std::optional<Date> firstDated;
  // Looks for the first line in card order that gives a date, which need not be the earliest date
  // on the card.
  for (int k = 1; k <= card.zend && !firstDated; ++k) {
    firstDated = lineDate(card.line(k), dates);
  }
  for (int k = 1; k <= card.zend; ++k) {
    const CardLine& line = card.line(k);
    const double amount = static_cast<double>(toSingle(line.lineTotal));
    if (line.kind == LineKind::CarryOver) {
      // The carry-over line has no date of its own; on a card where no line gives one it is left
      // out.
      if (firstDated) {
        flows.push_back({*firstDated, amount});
      }
    } else if (const std::optional<Date> date = lineDate(line, dates)) {
      flows.push_back({*date, amount});
    }
  }
  // The held value alone is no investment to measure: a card without dated flows stays empty and
  // so adds nothing to the portfolio either.
  if (heldValue && !flows.empty()) {
    flows.push_back({until, *heldValue});
  }
}

void PortfolioFlows::add(std::span<const CashFlow> flows) {
  for (const CashFlow& flow : flows) {
    m_byDay[flow.date.serial()] += flow.amount;
  }
}

// The hash table gives its days in no set order, hence the sort. Each day occurs once, so there
// are no ties; days that sum to 0 stay in the list and are dropped only when a rate is solved.
std::vector<CashFlow> PortfolioFlows::byDate() const {
  std::vector<CashFlow> flows;
  flows.reserve(m_byDay.size());
  for (const auto& [day, amount] : m_byDay) {
    flows.push_back({Date::fromSerial(day), amount});
  }
  std::sort(flows.begin(), flows.end(),
            [](const CashFlow& a, const CashFlow& b) { return a.date < b.date; });
  return flows;
}

Result<PortfolioRate> walkReturns(PortfolioState& state, const RegionalSettings& settings,
                                  const HeldValue& heldValue, const CardSeen& seen) {
  // Summed by date in a hash table: a walk adds some ten flows a card to a few thousand dates.
  PortfolioFlows together;
  // Every card as the evaluations load it, lines included (the evaluation walk totals the
  // cards without loading their lines).
  const DateMaker dates(settings);
  // The callback can only answer Stop or Continue, so an error met inside it is carried out
  // through this variable and returned after the walk.
  std::optional<Error> failure;
  std::vector<CashFlow> flows;
  const Status walked = walkCards(state, [&](std::int32_t satz, const CardHeadRecord&) {
    state.card.satz = satz;
    const Result<TotalsFindings> loaded =
        loadCardAsEvaluated(state, dates, state.EvalFrom, state.EvalUntil);
    if (!loaded.ok()) {
      failure = loaded.error();
      return WalkStep::Stop;
    }
    const Card& card = state.card;
    std::optional<double> held;
    // Any share count other than 0 asks for a value, a negative one included.
    if (card.sumanz != 0) {
      Result<double> value = heldValue(card);
      if (!value.ok()) {
        failure = value.error();
        return WalkStep::Stop;
      }
      held = value.value();
    }
    cardFlows(card, dates, state.EvalUntil, held, flows);
    const std::optional<double> rate = rateOfReturn(flows);
    together.add(flows);
    // The third field repeats the condition under which cardFlows appended the held value. The
    // flows vector is refilled for the next card, so a receiver copies what it wants to keep, as
    // computeReturns does.
    seen(WalkedCard{card, flows, held && !flows.empty(), rate, loaded.value()});
    return WalkStep::Continue;
  });
  if (!walked.ok()) {
    return walked.error();
  }
  if (failure) {
    return *failure;
  }
  PortfolioRate portfolio;
  portfolio.flows = together.byDate();
  portfolio.rate = rateOfReturn(portfolio.flows);
  return portfolio;
}

Result<PortfolioReturns> computeReturns(PortfolioState& state, const RegionalSettings& settings,
                                        std::span<const ValuedStock> held) {
  PortfolioReturns returns;
  returns.until = state.EvalUntil;
  // Points to the next unused entry of held; it moves on only when an entry's card number matches,
  // so the list must hold just the cards with shares, in walk order.
  std::size_t nextHeld = 0;
  Result<PortfolioRate> portfolio = walkReturns(
      state, settings,
      [&](const Card& card) -> Result<double> {
        // The total value run met the same cards in the same order and valued every held one.
        if (nextHeld >= held.size() || held[nextHeld].card != card.cardNumber()) {
          return Error{kErrorDamagedFile, "the cards changed while the rates were computed"};
        }
        return static_cast<double>(held[nextHeld++].value);
      },
      [&](const WalkedCard& walked) {
        returns.cards.push_back(CardReturn{walked.card.cardNumber(),
                                           walked.card.title,
                                           {walked.flows.begin(), walked.flows.end()},
                                           walked.rate});
      });
  if (!portfolio.ok()) {
    return portfolio.error();
  }
  returns.flows = std::move(portfolio.value().flows);
  returns.rate = portfolio.value().rate;
  return returns;
}

ExplanationText returnsExplanation() {
  return ExplanationText{4, kReturnsExplanationLines};
}

std::string rateText(const std::optional<double>& rate, const RegionalSettings& settings) {
  return rate ? FormatValue(*rate, Pattern::Fixed, settings) + " %" : std::string("none");
}

std::string returnsHeading(std::string_view file, Date until, const RegionalSettings& settings) {
  return windowCaption(kReturnsWindowName, file) + "\n" +
         "Money-weighted rate of return per year as of " + formatShortDate(until, settings) + ":\n";
}

std::string returnsColumnHeads() {
  return padToColumns("Card- no.", 9, Alignment::Right) + "  " +
         padToColumns("Stock", 26, Alignment::Left) + padToColumns("Rate", 18, Alignment::Right) +
         "\n";
}

std::string returnsCardLine(std::int32_t card, std::string_view title,
                            const std::optional<double>& rate, const RegionalSettings& settings) {
  std::string text = windows1252ToUtf8(title);
  // For a title that is empty or all blanks the search gives npos, and npos + 1 wraps to 0, so the
  // whole text is erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return padToColumns(std::to_string(card), 9, Alignment::Right) + "  " +
         padToColumns(text, 26, Alignment::Left) +
         padToColumns(rateText(rate, settings), 18, Alignment::Right) + "\n";
}

std::string returnsPortfolioLine(const std::optional<double>& rate,
                                 const RegionalSettings& settings) {
  // 37 columns are the 9 of the card number, the 2 blanks and the 26 of the title, which puts the
  // portfolio's rate under those of the cards.
  return padToColumns("Portfolio", 37, Alignment::Left) +
         padToColumns(rateText(rate, settings), 18, Alignment::Right) + "\n";
}

std::string returnsText(std::string_view file, const PortfolioReturns& returns,
                        const RegionalSettings& settings) {
  // The heading already ends its line, so the added line break leaves an empty line before the
  // column heads.
  std::string text = returnsHeading(file, returns.until, settings) + "\n" + returnsColumnHeads();
  for (const CardReturn& card : returns.cards) {
    text += returnsCardLine(card.card, card.title, card.rate, settings);
  }
  return text + "\n" + returnsPortfolioLine(returns.rate, settings);
}

} // namespace zarvo
