#include "card/yield.h"

#include <cmath>
#include <optional>

#include "card/card_form.h"
#include "card/card_totals.h"
#include "card/line_editing.h"
#include "core/date_parser.h"
#include "core/number_reading.h"
#include "core/value_format.h"

namespace zarvo {

namespace {

constexpr int kDateElement = 11;
constexpr int kPriceElement = 13;

constexpr std::string_view kBalanceCaption = "BALANCE with sale on";

int firstDatedLine(const Card& card) {
  return card.line(1).kind == LineKind::CarryOver ? 2 : 1;
}

int sign(double value) {
  return (value > 0) - (value < 0);
}

// The date days after date, or nothing beyond the last date there is.
std::optional<Date> daysAfter(Date date, int days) {
  if (date.serial() > kLastDate.serial() - days) {
    return std::nullopt;
  }
  return Date::fromSerial(date.serial() + days);
}

// A price the balance can be made of: not 0 after rounding, and finite (an answer like 1e999
// reads as infinity).
bool isTakenPrice(float price) {
  return price != 0.0f && std::isfinite(price);
}

} // namespace

std::int32_t dayCount360(int day, int month, int year) {
  return 360 * (year - 1) + 30 * (month - 1) + day;
}

YieldDayCounts yieldDayCounts(const Card& card) {
  YieldDayCounts t{};
  const int first = firstDatedLine(card);
  for (int i = first; i <= card.zend; ++i) {
    const CardLine& line = card.line(i);
    t[static_cast<std::size_t>(i)] = dayCount360(line.day, line.month, line.year);
    if (i > first && t[static_cast<std::size_t>(i)] == t[static_cast<std::size_t>(i - 1)] &&
        line.day != card.line(i - 1).day) {
      --t[static_cast<std::size_t>(i - 1)];
    }
  }
  if (card.line(1).kind == LineKind::CarryOver) {
    t[1] = t[2];
  }
  return t;
}

YieldFigures calculateYield(const Card& card, const YieldDayCounts& t, int last) {
  const auto at = [&t](int i) { return t[static_cast<std::size_t>(i)]; };

  // c(i): the balance after line i, the carry-over line included.
  std::array<double, kMaxLines + 2> balanceAfter{};
  for (int i = 1; i <= card.zend; ++i) {
    balanceAfter[static_cast<std::size_t>(i)] =
        balanceAfter[static_cast<std::size_t>(i - 1)] + card.line(i).lineTotal;
  }

  YieldFigures figures;
  figures.balance =
      toSingle(static_cast<double>(card.sumCarry) + card.sumPurchases + card.sumSales +
               card.sumDividends + card.sumanz * static_cast<double>(card.salePrice));

  for (int i = 2; i <= last; ++i) {
    const double held = balanceAfter[static_cast<std::size_t>(i - 1)];
    figures.averageCapital =
        toSingle(figures.averageCapital + held * static_cast<double>(at(i) - at(i - 1)));
  }

  figures.days = at(last) - at(1);
  const double b = figures.balance;
  if (figures.days == 0) {
    figures.yieldPa = toSingle(sign(b) * kYieldLimit);
    return figures;
  }
  figures.averageCapital = toSingle(figures.averageCapital / static_cast<double>(figures.days));
  const double a = figures.averageCapital;

  // Money is invested while A is negative; at or above 0 nothing was at stake, and a result
  // is only a profit or a loss.
  if (a >= 0 && b > 0) {
    figures.yieldPa = toSingle(kYieldLimit);
    return figures;
  }
  if (a >= 0 && b < 0) {
    figures.yieldPa = toSingle(-kYieldLimit);
    return figures;
  }
  if (a == 0 && b == 0) {
    figures.yieldPa = 0.0f;
    return figures;
  }
  const float perAnnum = toSingle((b / std::fabs(a)) * (360.0 / figures.days));
  figures.yieldPa = toSingle(roundPercentage(perAnnum));
  return figures;
}

YieldRun Sub_yield(Card& card, const RegionalSettings& settings, const Clock& clock) {
  YieldRun run(card, settings, clock);
  run.start();
  return run;
}

void YieldRun::start() {
  Card& card = *m_card;
  // The totals in hand are current for every card a command left; recounting them tells a
  // share count that the 16-bit field could only hold cut to its limit.
  const TotalsFindings totals = Sub_totals(card);
  if (card.sumanz < 0) {
    m_stage = YieldStage::Refused;
    m_refusal = kNegativeSharesError;
    return;
  }
  if (totals.sharesClamped) {
    m_stage = YieldStage::Refused;
    m_refusal = kShareCountOverflowError;
    return;
  }

  // The totals have counted the lines. Lines from a damaged file can stand out of date order,
  // and the day counts need them in it.
  Sub_sortlines(card, *m_settings);
  m_t = yieldDayCounts(card);

  if (card.sumanz == 0) {
    card.changed = 1;
    card.saleDay = -1;
    m_last = card.zend;
    finish();
    return;
  }
  m_last = card.zend + 1;
  askSaleDate();
}

void YieldRun::answer(std::string_view text) {
  if (m_stage != YieldStage::Asking || text.empty()) {
    return;
  }
  switch (m_prompt.question) {
  case YieldQuestion::SaleDate:
    takeSaleDate(text);
    break;
  case YieldQuestion::SalePrice:
    takeSalePrice(text);
    break;
  }
}

void YieldRun::askSaleDate() {
  m_prompt = YieldPrompt{};
  m_prompt.question = YieldQuestion::SaleDate;
  m_prompt.element = kDateElement;
  m_prompt.left = totalsCellPlace(kDateElement).left;
  m_prompt.top = totalsCellPlace(kDateElement).top;
  m_prompt.widthTwips = kLineBoxWidth;
  m_prompt.defaultText = defaultSaleDate();
  m_prompt.cells = {{10, std::string(kBalanceCaption)}};
}

void YieldRun::askSalePrice() {
  const Card& card = *m_card;
  const std::string saleDate = formatShortDate(
      MakeDate(card.saleDay, card.saleMonth, card.saleYear, *m_settings), *m_settings);
  m_prompt = YieldPrompt{};
  m_prompt.question = YieldQuestion::SalePrice;
  m_prompt.element = kPriceElement;
  m_prompt.left = totalsCellPlace(kPriceElement).left;
  m_prompt.top = totalsCellPlace(kPriceElement).top;
  m_prompt.widthTwips = kYieldPriceBoxWidth;
  m_prompt.defaultText =
      FormatValue(std::fabs(static_cast<double>(card.effAvgPrice)), Pattern::Fixed, *m_settings);
  m_prompt.cells = {
      {10, std::string(kBalanceCaption)}, {kDateElement, saleDate}, {12, "for"}, {14, "/share"}};
}

// Today when that is past the last line, else the first day after it that the 360-day count
// tells apart from it: the day after, or two days after the 31st, whose next day counts the
// same.
std::string YieldRun::defaultSaleDate() const {
  const Card& card = *m_card;
  const Date today = m_clock->today();
  const CardLine& last = card.line(card.zend);
  const std::optional<Date> lastDate = MakeDate(last.day, last.month, last.year, *m_settings);
  if (!lastDate) {
    return formatShortDate(today, *m_settings);
  }
  const int step = last.day == 31 ? 2 : 1;
  const std::optional<Date> threshold = daysAfter(*lastDate, step - 1);
  if (threshold && today > *threshold) {
    return formatShortDate(today, *m_settings);
  }
  const std::optional<Date> proposal = daysAfter(*lastDate, step);
  return proposal ? formatShortDate(*proposal, *m_settings) : std::string();
}

void YieldRun::takeSaleDate(std::string_view text) {
  Card& card = *m_card;
  if (text == kCancelAnswer) {
    card.saleDay = 0;
    m_stage = YieldStage::Cancelled;
    return;
  }
  const std::optional<Date> date = parseDate(text, *m_settings);
  if (!date) {
    m_rejection = YieldRejection::NotADate;
    askSaleDate();
    return;
  }
  // A sale the 360-day count cannot place after the last line would give a period that ends
  // before it; such a date never reaches the card.
  const std::int32_t saleCount = dayCount360(date->day(), date->month(), date->year());
  if (saleCount <= m_t[static_cast<std::size_t>(card.zend)]) {
    m_rejection = YieldRejection::NotAfterLastLine;
    askSaleDate();
    return;
  }
  card.saleDay = static_cast<std::int16_t>(date->day());
  card.saleMonth = static_cast<std::int16_t>(date->month());
  card.saleYear = static_cast<std::int16_t>(date->year());
  m_t[static_cast<std::size_t>(m_last)] = saleCount;
  m_rejection = YieldRejection::None;
  askSalePrice();
}

void YieldRun::takeSalePrice(std::string_view text) {
  Card& card = *m_card;
  if (text == kCancelAnswer) {
    card.saleDay = 0;
    card.saleMonth = 0;
    card.saleYear = 0;
    card.yieldPa = 0.0f;
    m_stage = YieldStage::Cancelled;
    return;
  }
  const double typed = readLeadingNumber(text, m_settings->decimalSeparator());
  const float price = toSingle(std::fabs(roundPrice(typed)));
  if (!isTakenPrice(price)) {
    m_rejection = YieldRejection::PriceRoundsToNothing;
    askSalePrice();
    return;
  }
  card.salePrice = price;
  m_rejection = YieldRejection::None;
  finish();
}

void YieldRun::finish() {
  Card& card = *m_card;
  m_figures = calculateYield(card, m_t, m_last);
  card.yieldPa = m_figures.yieldPa;
  (void)Sub_totals(card);
  m_stage = YieldStage::Finished;
}

} // namespace zarvo
