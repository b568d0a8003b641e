#include "evaluation/pie_chart.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstddef>

#include "card/card_totals.h"
#include "card/card_view.h"
#include "core/number_reading.h"
#include "core/portfolio_file.h"
#include "core/value_format.h"
#include "core/window_caption.h"
#include "core/windows1252.h"
#include "evaluation/evaluation_walk.h"

namespace zarvo {
namespace {

// Built from the program's constant, so the wrap in pieSlices and the start angle share one
// rounding of the circle.
constexpr double kTurn = 2.0 * kPieCircleConstant;
// Where the first slice starts: the top of the circle.
constexpr double kFirstStartAngle = kPieCircleConstant / 2.0;
// An end angle of exactly 0 is moved off the axis by this much.
constexpr double kZeroEndAngle = 0.00001;

constexpr Point kDatePosition{100, 150};
constexpr Point kHeadingPosition{4200, 150};

std::size_t at(int place) {
  return static_cast<std::size_t>(place);
}

// The contribution of the card the walk has just loaded (lines from..until, totals done),
// or nothing when the chart does not take it. The dividends count within the walk's period;
// the share count that decides whether the card is held counts from the earliest date, so a
// card is totalled a second time unless the period already starts there.
std::optional<float> contributionOfLoadedCard(PortfolioState& state, EvaluationWalk& walk,
                                              PieKind kind, Date from, Date until) {
  const float periodDividends = state.card.sumDividends;
  if (from != kFirstDate) {
    static_cast<void>(walk.totalAgainWithin(kFirstDate, until));
  }
  const Card& card = state.card;
  if (card.sumanz < 0) {
    return std::optional<float>{};
  }
  std::optional<float> contribution;
  switch (kind) {
  case PieKind::Investment:
    if (card.sumanz != 0 && card.cardTotal <= 0.0f) {
      contribution = card.cardTotal;
    }
    break;
  case PieKind::Earnings:
    if (card.sumanz == 0 && card.cardTotal >= 0.0f) {
      contribution = card.cardTotal;
    }
    break;
  case PieKind::Dividends:
    if (card.sumanz != 0 && periodDividends >= 0.0f) {
      contribution = periodDividends;
    }
    break;
  }
  if (contribution && !std::isfinite(*contribution)) {
    contribution.reset();
  }
  return contribution;
}

} // namespace

std::string_view pieKindCode(PieKind kind) {
  switch (kind) {
  case PieKind::Investment:
    return "tti";
  case PieKind::Earnings:
    return "tte";
  case PieKind::Dividends:
    return "ttd";
  }
  return {};
}

std::optional<PieKind> pieKindFromCode(std::string_view code) {
  // Compares against pieKindCode itself, so the two directions cannot disagree. A new kind has to
  // be added to this list to be recognised; the match is exact, including case.
  for (const PieKind kind : {PieKind::Investment, PieKind::Earnings, PieKind::Dividends}) {
    if (code == pieKindCode(kind)) {
      return kind;
    }
  }
  return std::nullopt;
}

std::string_view pieChartName(PieKind kind) {
  switch (kind) {
  case PieKind::Investment:
    return kInvestmentPieWindowName;
  case PieKind::Earnings:
    return kEarningsPieWindowName;
  case PieKind::Dividends:
    return kDividendsPieWindowName;
  }
  return {};
}

std::string_view pieHeadingCaption(PieKind kind) {
  switch (kind) {
  case PieKind::Investment:
    return "CURRENT INVESTMENTS:";
  case PieKind::Earnings:
    return "TOTAL EARNINGS:";
  case PieKind::Dividends:
    return "CURRENT YEAR DIVIDENDS:";
  }
  return {};
}

Date pieEvalFrom(PieKind kind, Date evalUntil, const RegionalSettings& settings) {
  switch (kind) {
  case PieKind::Investment:
  case PieKind::Earnings:
    // With this start, contributionOfLoadedCard finds the walk's own reading sufficient and does
    // not read the card again.
    return kFirstDate;
  case PieKind::Dividends:
    if (const std::optional<Date> made = MakeDate(1, 1, evalUntil.year(), settings)) {
      return *made;
    }
    return *Date::fromYmd(evalUntil.year(), 1, 1);
  }
  return kFirstDate;
}

void RankedTable::add(float contribution, const std::string& title) {
  chartTotal = toSingle(static_cast<double>(chartTotal) + contribution);
  const float magnitude = std::fabs(contribution);
  // Most contributions of a large file take no place: with the places in order, place 15
  // alone says so, instead of every place.
  int i = m_inOrder && magnitude <= std::fabs(rankValue[at(kRankedPlaces)]) ? kRankedPlaces + 1 : 1;
  while (i <= kRankedPlaces && magnitude <= std::fabs(rankValue[at(i)])) {
    ++i;
  }
  m_inOrder = m_inOrder && !std::isnan(contribution);
  const bool tableFull = rankValue[at(kRankedPlaces)] != 0.0f;
  if (i > kRankedPlaces) {
    rankValue[0] = toSingle(static_cast<double>(rankValue[0]) + contribution);
    if (tableFull) {
      ++restCount;
    }
    return;
  }
  // The entry of place 15 leaves the table for REST; those from i on move down one place.
  rankValue[0] = toSingle(static_cast<double>(rankValue[0]) + rankValue[at(kRankedPlaces)]);
  if (tableFull) {
    ++restCount;
  }
  for (int j = kRankedPlaces; j > i; --j) {
    rankValue[at(j)] = rankValue[at(j - 1)];
    rankName[at(j)] = rankName[at(j - 1)];
  }
  rankValue[at(i)] = contribution;
  rankName[at(i)] = title;
  if (m_filled < kRankedPlaces) {
    ++m_filled;
  }
}

std::vector<PieSlice> pieSlices(const RankedTable& table, const RegionalSettings& settings) {
  std::vector<PieSlice> slices;
  // Guards the division below: without any contribution, or with only zeros, the shares would be
  // NaN.
  if (table.chartTotal == 0.0f) {
    return slices;
  }
  double start = kFirstStartAngle;
  for (int n = 1; n <= kRankedPlaces + 1; ++n) {
    PieSlice slice;
    slice.place = n <= kRankedPlaces ? n : 0;
    slice.row = slice.place == 0 ? kRestLegendRow : slice.place;
    // Place 1 gets colour 14 and place 15 gets colour 0. REST has 15, so the 16 slices never share
    // a palette number.
    slice.colour = slice.place == 0 ? kRestColour : (15 - slice.place) % 16;
    // The magnitude is taken after dividing, so an investment of -250 in a total of -1000 gives
    // 0.25, just as positive amounts would.
    const double quotient = std::fabs(static_cast<double>(table.rankValue[at(slice.place)]) /
                                      static_cast<double>(table.chartTotal));
    slice.share = toSingle(quotient);
    slice.startAngle = start;
    double end = start;
    if (quotient >= 1.0) {
      // The whole chart in one slice: a full turn brings the end back to the start, and
      // equal angles make the whole disc.
      slice.legendRow = true;
    } else {
      end = start + quotient * kTurn;
      // Keeps angles within one turn. Shares of 0.25 and 0.75 run from a quarter turn to a half,
      // then from a half to 1.25 turns, which wraps back to a quarter.
      if (end > kTurn) {
        end -= kTurn;
      }
      if (end == 0.0) {
        end = kZeroEndAngle;
      }
      // An empty place has share 0 and ends where it starts, so it gets no legend row. The same
      // holds for REST while its sum is 0, even if restCount is not.
      slice.legendRow = start != end;
    }
    slice.endAngle = end;
    // A thin slice still advances the angle, so the slices after it keep their true positions and
    // a narrow gap stays in the circle.
    slice.sector = slice.legendRow && static_cast<double>(slice.share) > kSmallestSectorShare;
    slice.percent = FormatValue(static_cast<double>(slice.share), Pattern::Percent, settings);
    slice.text = slice.place == 0 ? "REST  (" + std::to_string(table.restCount) + ")"
                                  : windows1252ToUtf8(table.rankName[at(slice.place)]);
    slices.push_back(slice);
    start = end;
  }
  return slices;
}

double legendEms(std::string_view text) {
  // The widths of a face with Arial's metrics, in ems, by the kind of character, a little on the
  // wide side for the bold face; a UTF-8 continuation byte adds nothing.
  double ems = 0.0;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // The lead byte of a multi-byte character is counted below at the width of a capital, so an
    // accented letter adds one width, not two.
    if (byte >= 0x80 && byte < 0xC0) {
      continue;
    }
    // The order of the tests matters: M and W must be matched before the general test for
    // capitals, which would count them too narrow. "AM" comes to (0.72 + 0.89) * 1.05, about 1.69
    // ems.
    if (c == ' ' || c == '.' || c == ',' || c == '\'' || c == 'i' || c == 'l' || c == 'j') {
      ems += 0.28;
    } else if (c == '%' || c == 'm' || c == 'w' || c == 'M' || c == 'W') {
      ems += 0.89;
    } else if (std::isupper(byte) || byte >= 0xC0 || c == '&') {
      ems += 0.72;
    } else {
      ems += 0.58;
    }
  }
  return ems * 1.05;
}

LegendLayout layOutLegend(const std::vector<PieSlice>& slices, const Font& font) {
  double percentEms = 0.0;
  double textEms = 0.0;
  for (const PieSlice& slice : slices) {
    if (slice.legendRow) {
      percentEms = std::max(percentEms, legendEms(slice.percent));
      textEms = std::max(textEms, legendEms(slice.text));
    }
  }
  constexpr double kTwipsPerPoint = 20.0;
  LegendLayout layout{font, kLegendTextLeft};
  const auto textLeftAt = [&](double points) {
    return std::max(kLegendTextLeft,
                    kLegendPercentLeft + percentEms * points * kTwipsPerPoint + kLegendGap);
  };
  const auto fits = [&](double points) {
    return textLeftAt(points) + textEms * points * kTwipsPerPoint <=
           kChartAreaWidth - kLegendRightMargin;
  };
  double points = font.pointSize;
  while (points > kSmallestLegendPoints && !fits(points)) {
    points -= 0.25;
  }
  layout.font.pointSize = points;
  layout.textLeft = textLeftAt(points);
  layout.textEms =
      (kChartAreaWidth - kLegendRightMargin - layout.textLeft) / (points * kTwipsPerPoint);
  return layout;
}

std::string fittedLegendText(std::string_view text, double maxEms) {
  if (legendEms(text) <= maxEms) {
    return std::string(text);
  }
  // Whole characters are taken off the end: a UTF-8 sequence is never cut.
  std::size_t end = text.size();
  while (end > 0) {
    do {
      --end;
    } while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0u) == 0x80u);
    std::string cut(text.substr(0, end));
    while (!cut.empty() && cut.back() == ' ') {
      cut.pop_back();
    }
    cut += kLegendEllipsis;
    if (legendEms(cut) <= maxEms) {
      return cut;
    }
  }
  return std::string(kLegendEllipsis);
}

Font headingFont(std::string_view heading, const Font& font) {
  constexpr double kTwipsPerPoint = 20.0;
  const double room = kChartAreaWidth - kLegendRightMargin - kHeadingPosition.x;
  Font fitted = font;
  while (fitted.pointSize > kSmallestLegendPoints &&
         legendEms(heading) * fitted.pointSize * kTwipsPerPoint > room) {
    fitted.pointSize -= 0.25;
  }
  return fitted;
}

PieChart composePieChart(PieKind kind, const RankedTable& table, Date from, Date until,
                         const RegionalSettings& settings, const Font& font) {
  PieChart chart;
  chart.kind = kind;
  chart.from = from;
  chart.until = until;
  chart.table = table;
  chart.dateText = formatShortDate(until, settings);
  chart.heading =
      std::string(pieHeadingCaption(kind)) + "   " +
      FormatValue(std::fabs(static_cast<double>(table.chartTotal)), Pattern::Currency, settings);
  chart.slices = pieSlices(table, settings);

  Drawing& drawing = chart.drawing;
  drawing.push_back(Text{kDatePosition, chart.dateText, font});
  drawing.push_back(Text{kHeadingPosition, chart.heading, headingFont(chart.heading, font)});
  const Pen outline{kBlack, 1.0};
  const LegendLayout legend = layOutLegend(chart.slices, font);
  for (const PieSlice& slice : chart.slices) {
    const Colour fill = paletteColour(slice.colour);
    if (slice.sector) {
      drawing.push_back(
          Sector{kPieCentre, kPieRadius, slice.startAngle, slice.endAngle, fill, outline});
    }
    if (slice.legendRow) {
      const double top = kLegendRowHeight + kLegendRowHeight * slice.row;
      drawing.push_back(Rectangle{{kLegendSquareLeft, top},
                                  {kLegendSquareLeft + kLegendSquareSize, top + kLegendSquareSize},
                                  outline,
                                  fill});
      drawing.push_back(Text{{kLegendPercentLeft, top}, slice.percent, legend.font});
      drawing.push_back(
          Text{{legend.textLeft, top}, fittedLegendText(slice.text, legend.textEms), legend.font});
    }
  }
  return chart;
}

Result<std::optional<PieChart>> Sub_topten(PortfolioState& state, const RegionalSettings& settings,
                                           PieKind kind, const ChartProgress& progress,
                                           const Font& font) {
  const Date from = state.EvalFrom;
  const Date until = state.EvalUntil;
  RankedTable table;
  // The slices take a card's sums alone.
  EvaluationWalk walk(state, settings, CardFigures::SumsOnly);
  if (from != kFirstDate) {
    // The share count of every card from the earliest date, in the pass of the period's own.
    walk.totalAlsoWithin(kFirstDate, until);
  }
  const Result<WalkOutcome> walked = walk.walkToEnd([&] {
    const std::optional<float> contribution =
        contributionOfLoadedCard(state, walk, kind, from, until);
    if (contribution) {
      table.add(*contribution, state.card.title);
    }
    // A stop ends the walk at once, before another card is read.
    if (progress && progress(walk.fraction()) == WalkStep::Stop) {
      walk.cancel();
    }
  });
  if (!walked.ok()) {
    return walked.error();
  }
  if (walked.value() == WalkOutcome::Cancelled) {
    return std::optional<PieChart>{};
  }
  return std::optional<PieChart>{composePieChart(kind, table, from, until, settings, font)};
}

} // namespace zarvo
