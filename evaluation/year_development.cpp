#include "evaluation/year_development.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <utility>

#include "card/card_totals.h"
#include "card/card_view.h"
#include "core/display_columns.h"
#include "core/error_report.h"
#include "core/file_format.h"
#include "core/number_reading.h"
#include "core/stored_card.h"
#include "core/value_format.h"

namespace zarvo {
namespace {

constexpr float kLargestSingle = std::numeric_limits<float>::max();

// Stored into an axis end: rounded to single, an overflow held at the largest single so that
// the axes stay finite.
float axisSingle(double value) {
  return toSingle(
      std::clamp(value, -static_cast<double>(kLargestSingle), static_cast<double>(kLargestSingle)));
}

double powerOfTen(int exponent) {
  return std::pow(10.0, exponent);
}

// The whole-number part, cut towards zero, of a grid index bounded as the scaling bounds it.
int gridIndex(double value) {
  return static_cast<int>(std::clamp(std::trunc(value), -1000.0, 1000.0));
}

// A series value where the chart draws it; a value that is not a finite number (a damaged
// file) is drawn on the axis end it runs towards, NaN on the zero line.
double plotted(double value, const AxisScale& axes) {
  if (std::isnan(value)) {
    return 0.0;
  }
  return std::clamp(value, static_cast<double>(axes.minimum), static_cast<double>(axes.maximum));
}

// The last date whose lines a sample takes: the sample date itself; for the first of a month
// beyond the calendar's end (January 10000) every line, which lies on or before 31 December
// 9999. Nothing for a sample no line can lie before or on, or where no date can be built.
std::optional<Date> sampleUntil(const YearSample& sample) {
  if (sample.date) {
    return sample.date;
  }
  if (sample.month.year > Date::kMaxYear) {
    return kLastDate;
  }
  return std::nullopt;
}

// What a sample takes of a card, copied out of the card once for all the samples that keep the
// same lines: the samples' sums are floats as the card's totals are, and adding straight from
// the card would read its totals again after every stored sum.
struct SampleFigures {
  std::int16_t sumanz = 0;
  float cardTotal = 0.0f;
  float sumDividends = 0.0f;

  explicit SampleFigures(const Card& card)
      : sumanz(card.sumanz), cardTotal(card.cardTotal), sumDividends(card.sumDividends) {}
};

// The samples' sums during the walk, one place per period (SlotPeriods), given to the samples
// when it ends: each period's sums in a row of their own, so that adding a card to the periods
// that keep the same lines is one short loop.
struct PeriodSums {
  std::array<float, SlotPeriods::kMaxPeriods> investment{};
  std::array<float, SlotPeriods::kMaxPeriods> earnings{};
  std::array<float, SlotPeriods::kMaxPeriods> dividends{};

  // Adds the card to periods from..end - 1: a held card to the investment and the dividends,
  // a complete one to the earnings, a card whose count a damaged file makes negative nowhere.
  // Each sum and figure is a float, and a float added to or taken from another in double and
  // rounded to a float gives the float result itself, bit for bit (a double holds more than
  // twice a float's digits, and an overflow becomes an infinity either way).
  void add(std::size_t from, std::size_t end, const SampleFigures& card) {
    if (card.sumanz > 0) {
      for (std::size_t p = from; p < end; ++p) {
        investment[p] -= card.cardTotal;
        dividends[p] += card.sumDividends;
      }
    } else if (card.sumanz == 0) {
      for (std::size_t p = from; p < end; ++p) {
        earnings[p] += card.cardTotal;
      }
    }
  }
};

} // namespace

std::array<SampleMonth, kSampleCount> yeardevSampleMonths(Date until) {
  std::array<SampleMonth, kSampleCount> months{};
  int month = until.month() + 1;
  int year = until.year() - 1;
  for (SampleMonth& sample : months) {
    if (month > 12) {
      month = 1;
      ++year;
    }
    sample = SampleMonth{month, year};
    ++month;
  }
  return months;
}

void AxisRange::include(double value) {
  // Ten times a large amount can lie beyond the single range even where the amount does not;
  // stored, it would be infinite, and scaling an infinite axis by tens never ends.
  if (!std::isfinite(toSingle(value))) {
    return;
  }
  if (value > static_cast<double>(maximum)) {
    maximum = toSingle(value);
  }
  if (value < static_cast<double>(minimum)) {
    minimum = toSingle(value);
  }
}

void AxisRange::include(const YearSample& sample) {
  include(static_cast<double>(sample.investment));
  include(kSeriesEnlargement * sample.earnings);
  include(kSeriesEnlargement * sample.dividends);
}

AxisScale scaleAxes(const AxisRange& range) {
  AxisScale axes;
  float top = range.maximum;
  int exponent = 0;
  while (top > 10.0f) {
    top = toSingle(static_cast<double>(top) / 10.0);
    ++exponent;
  }
  axes.maximum = axisSingle(std::floor(static_cast<double>(top) + 1.0) * powerOfTen(exponent));
  axes.grid = powerOfTen(exponent);
  axes.gridExponent = exponent;

  float bottom = range.minimum;
  exponent = 0;
  while (std::fabs(bottom) > 10.0f) {
    bottom = toSingle(static_cast<double>(bottom) / 10.0);
    ++exponent;
  }
  axes.minimum = axisSingle(std::floor(static_cast<double>(bottom)) * powerOfTen(exponent));
  if (powerOfTen(exponent) > axes.grid) {
    axes.grid = powerOfTen(exponent);
    axes.gridExponent = exponent;
  }
  return axes;
}

UserScale yeardevUserScale(const AxisScale& axes) {
  const double top = axes.maximum;
  const double bottom = axes.minimum;
  const double margin = 0.1 * (top - bottom);
  return UserScale{kUserLeft,       top + margin,    kUserRight,
                   bottom - margin, kChartAreaWidth, kChartAreaHeight};
}

TableRow printZoneRow(std::string_view lead, const std::vector<std::string>& items) {
  TableRow row;
  if (!lead.empty()) {
    row.push_back(TableCell{0, std::string(lead)});
  }
  int column = static_cast<int>(displayColumns(lead));
  for (const std::string& item : items) {
    column = (column / kPrintZoneColumns + 1) * kPrintZoneColumns;
    if (!item.empty()) {
      row.push_back(TableCell{column, item});
    }
    column += static_cast<int>(displayColumns(item));
  }
  return row;
}

TableRow yeardevHeadingRow() {
  std::vector<std::string> items{""};
  for (const std::string_view heading : kTableHeadings) {
    items.emplace_back(heading);
  }
  return printZoneRow("", items);
}

TableRow yeardevSampleRow(const YearSample& sample, const RegionalSettings& settings) {
  const auto fixed = [&settings](float value) {
    return FormatValue(static_cast<double>(value), Pattern::Fixed, settings);
  };
  return printZoneRow("     - " + formatShortDate(sample.date, settings),
                      {fixed(sample.investment), fixed(sample.earnings), fixed(sample.dividends)});
}

std::vector<TableRow> yeardevTable(const std::vector<YearSample>& samples,
                                   const RegionalSettings& settings) {
  std::vector<TableRow> rows{TableRow{}, yeardevHeadingRow()};
  for (const YearSample& sample : samples) {
    rows.push_back(yeardevSampleRow(sample, settings));
  }
  return rows;
}

Drawing tableDrawing(const std::vector<TableRow>& rows, const Font& font) {
  Drawing drawing;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    for (const TableCell& cell : rows[r]) {
      drawing.push_back(
          Text{{cell.column * kTableColumnWidth, static_cast<double>(r) * kTableLineHeight},
               cell.text,
               font});
    }
  }
  return drawing;
}

std::string monthLabel(int month, int year) {
  const int lastTwo = ((year % 100) + 100) % 100;
  return std::to_string(month) + "/" + (lastTwo < 10 ? "0" : "") + std::to_string(lastTwo);
}

std::string gridValueLabel(int i, int exponent) {
  const std::string sign = i < 0 ? "-" : " ";
  if (i == 0) {
    return sign + "0";
  }
  const std::int64_t magnitude = i < 0 ? -static_cast<std::int64_t>(i) : i;
  return sign + std::to_string(magnitude) + std::string(static_cast<std::size_t>(exponent), '0');
}

Font labelFontToFit(const std::vector<std::string>& labels, const Font& font, double room) {
  // The widths of a face with Arial's metrics, in ems: every digit 0.556, the minus sign 0.333,
  // the blank 0.278; a twentieth more keeps a bold face and rounding on the safe side.
  double widest = 0.0;
  for (const std::string& label : labels) {
    double ems = 0.0;
    for (const char c : label) {
      ems += c == '-' ? 0.333 : c == ' ' ? 0.278 : 0.556;
    }
    widest = std::max(widest, ems * 1.05);
  }
  Font fitted = font;
  constexpr double kTwipsPerPoint = 20.0;
  if (widest > 0.0 && widest * font.pointSize * kTwipsPerPoint > room) {
    fitted.pointSize = room / (widest * kTwipsPerPoint);
  }
  return fitted;
}

std::array<double, 3> spreadEndLabels(std::array<double, 3> centres, double height, double top,
                                      double bottom) {
  std::array<std::size_t, 3> order{0, 1, 2};
  std::sort(order.begin(), order.end(),
            [&centres](std::size_t a, std::size_t b) { return centres[a] < centres[b]; });
  // Downwards from the highest, each at least a line below the one above it; then, where that
  // pushed the lowest past the bottom, upwards again from there.
  for (std::size_t k = 1; k < order.size(); ++k) {
    centres[order[k]] = std::max(centres[order[k]], centres[order[k - 1]] + height);
  }
  const double lowest = bottom - height / 2.0;
  if (centres[order.back()] > lowest) {
    centres[order.back()] = lowest;
    for (std::size_t k = order.size() - 1; k > 0; --k) {
      centres[order[k - 1]] = std::min(centres[order[k - 1]], centres[order[k]] - height);
    }
  }
  const double highest = top + height / 2.0;
  if (centres[order.front()] < highest) {
    centres[order.front()] = highest;
    for (std::size_t k = 1; k < order.size(); ++k) {
      centres[order[k]] = std::max(centres[order[k]], centres[order[k - 1]] + height);
    }
  }
  return centres;
}

Drawing yeardevChartDrawing(const std::array<YearSample, kSampleCount>& samples,
                            const AxisScale& axes, Date until, const Font& font) {
  const UserScale scale = yeardevUserScale(axes);
  const double top = axes.maximum;
  const double bottom = axes.minimum;
  const double tick = (top - bottom) / 40.0;
  const Pen solid{kBlack, 1.0, LineStyle::Solid};
  const Pen dotted{kBlack, 1.0, LineStyle::Dotted};
  Drawing drawing;
  const auto line = [&](double x1, double y1, double x2, double y2, const Pen& pen) {
    drawing.push_back(Line{scale.toTwips(x1, y1), scale.toTwips(x2, y2), pen});
  };

  drawing.push_back(
      Rectangle{scale.toTwips(0, top), scale.toTwips(kLastMonthX, bottom), solid, std::nullopt});
  line(0, 0, kLastMonthX, 0, solid);
  for (int i = 1; i <= 12; ++i) {
    const double x = kMonthSpacing * i;
    line(x, bottom, x, bottom + tick, solid);
    line(x, top, x, top - tick, solid);
  }
  const int firstGrid = gridIndex(bottom / axes.grid);
  const int lastGrid = gridIndex(top / axes.grid);
  for (int i = firstGrid; i <= lastGrid; ++i) {
    line(0, i * axes.grid, kLastMonthX, i * axes.grid, dotted);
  }

  int month = until.month();
  int year = until.year() - 1;
  for (int i = 0; i <= 12; i += 2) {
    drawing.push_back(
        Text{scale.toTwips(kMonthSpacing * i - 4, bottom - tick), monthLabel(month, year), font});
    month += 2;
    if (month > 12) {
      month -= 12;
      ++year;
    }
  }
  // The labels end two units left of the value axis; what lies left of that is their room.
  std::vector<std::string> valueLabels;
  for (int i = firstGrid; i <= lastGrid; ++i) {
    valueLabels.push_back(gridValueLabel(i, axes.gridExponent));
  }
  const double labelRoom = scale.toTwips(-2, 0).x - scale.toTwips(kUserLeft, 0).x;
  const Font valueFont = labelFontToFit(valueLabels, font, labelRoom);
  for (int i = firstGrid; i <= lastGrid; ++i) {
    drawing.push_back(Text{scale.toTwips(-2, i * axes.grid),
                           valueLabels[static_cast<std::size_t>(i - firstGrid)], valueFont, kBlack,
                           HorizontalAnchor::Right, VerticalAnchor::Centre});
  }

  struct Series {
    std::array<double, kSampleCount> values;
    Colour colour;
    std::string_view name;
  };
  std::array<Series, 3> series{{
      {{}, paletteColour(kInvestmentColour), kInvestmentSeriesName},
      {{}, paletteColour(kEarningsColour), kEarningsSeriesName},
      {{}, paletteColour(kDividendsColour), kDividendsSeriesName},
  }};
  for (std::size_t k = 0; k < samples.size(); ++k) {
    series[0].values[k] = plotted(samples[k].investment, axes);
    series[1].values[k] = plotted(kSeriesEnlargement * samples[k].earnings, axes);
    series[2].values[k] = plotted(kSeriesEnlargement * samples[k].dividends, axes);
  }
  for (std::size_t i = 1; i < static_cast<std::size_t>(kSampleCount); ++i) {
    for (const Series& one : series) {
      line(kMonthSpacing * static_cast<double>(i - 1), one.values[i - 1],
           kMonthSpacing * static_cast<double>(i), one.values[i],
           Pen{one.colour, kSeriesLineWidth, LineStyle::Solid});
    }
  }
  // The names stand at the ends of their lines, moved apart where ends lie closer than a line.
  std::array<double, 3> centres{};
  for (std::size_t k = 0; k < series.size(); ++k) {
    centres[k] = scale.toTwips(kLastMonthX + 1, series[k].values[kSampleCount - 1]).y;
  }
  // They stay between the frame's top and bottom lines: below the bottom line stand the month
  // labels, the last of which reaches into the names' column.
  const double lineHeight = font.pointSize * 20.0 * 1.15;
  centres = spreadEndLabels(centres, lineHeight, scale.toTwips(0, top).y - lineHeight / 2.0,
                            scale.toTwips(0, bottom).y + lineHeight / 2.0);
  for (std::size_t k = 0; k < series.size(); ++k) {
    drawing.push_back(Text{{scale.toTwips(kLastMonthX + 1, 0).x, centres[k]},
                           std::string(series[k].name),
                           font,
                           series[k].colour,
                           HorizontalAnchor::Left,
                           VerticalAnchor::Centre});
  }
  return drawing;
}

Result<std::optional<YearDevelopment>> Sub_yeardev(PortfolioState& state,
                                                   const RegionalSettings& settings,
                                                   const YeardevObserver& observer,
                                                   const Font& font) {
  YearDevelopment result;
  result.until = state.EvalUntil;
  const std::array<SampleMonth, kSampleCount> months = yeardevSampleMonths(result.until);
  std::array<std::optional<Date>, kSampleCount> untils{};
  bool anyUntil = false;
  for (std::size_t k = 0; k < result.samples.size(); ++k) {
    YearSample& sample = result.samples[k];
    sample.month = months[k];
    sample.date = MakeDate(1, sample.month.month, sample.month.year, settings);
    untils[k] = sampleUntil(sample);
    anyUntil = anyUntil || untils[k].has_value();
  }
  const auto showTable = [&](const std::vector<YearSample>& done) {
    if (observer.tableChanged) {
      observer.tableChanged(tableDrawing(yeardevTable(done, settings), font));
    }
  };
  showTable({});

  if (state.lesatz > 0 && anyUntil) {
    const Result<std::int64_t> last = lastWalkPosition(state);
    if (!last.ok()) {
      return last.error();
    }
    const std::int64_t lastPosition = last.value();
    const DateMaker dates(settings);
    const bool plainDates = dates.readsPlainNumbers();
    // The periods of the samples that have a date, compared with each card's slots at once,
    // and the sample of each.
    SlotPeriods periods;
    std::array<std::size_t, kSampleCount> sampleOf{};
    for (std::size_t k = 0; k < untils.size(); ++k) {
      if (untils[k]) {
        sampleOf[periods.size()] = k;
        periods.add(SlotPeriod(kFirstDate, *untils[k]));
      }
    }
    // The walk loads the totals of its cards, not their lines.
    state.card.lines = {};
    StoredCard stored;
    PeriodSums sums;
    for (std::int64_t position = kRecordsPerCard; position <= lastPosition;
         position += kRecordsPerCard) {
      const auto satz = static_cast<std::int32_t>(position);
      state.card.satz = satz;
      // Dates read from the numbers are made straight from the records as read.
      const Result<bool> read = plainDates ? readStoredCardBytes(*state.file, satz, stored)
                                           : readStoredCard(*state.file, satz, dates, stored);
      if (!read.ok()) {
        return read.error();
      }
      if (!read.value()) {
        continue;
      }
      // Most cards keep the same lines at every sample date, or change once or twice in the
      // year: the card is totalled once for each run of periods that keep the same lines.
      std::array<SlotSet, SlotPeriods::kMaxPeriods> withinEach{};
      std::size_t slots = stored.busySlots;
      if (plainDates) {
        slots = slotsOfUsedRecords(stored);
        periods.plainSlotsWithin(stored, slots, withinEach);
      } else {
        periods.slotsWithin(stored, withinEach);
      }
      for (std::size_t p = 0; p < periods.size();) {
        const SlotSet within = withinEach[p];
        static_cast<void>(sumCardAsEvaluated(stored, slots, within, state.card));
        std::size_t end = p + 1;
        while (end < periods.size() && withinEach[end] == within) {
          ++end;
        }
        sums.add(p, end, SampleFigures(state.card));
        p = end;
      }
      if (observer.progress &&
          observer.progress(static_cast<double>(satz) / static_cast<double>(state.lesatz)) ==
              WalkStep::Stop) {
        state.card.satz = -1;
      }
      if (state.card.satz == -1) {
        return std::optional<YearDevelopment>{};
      }
    }
    for (std::size_t p = 0; p < periods.size(); ++p) {
      YearSample& sample = result.samples[sampleOf[p]];
      sample.investment = sums.investment[p];
      sample.earnings = sums.earnings[p];
      sample.dividends = sums.dividends[p];
    }
  }

  for (const YearSample& sample : result.samples) {
    result.range.include(sample);
  }
  result.axes = scaleAxes(result.range);
  const std::vector<YearSample> done(result.samples.begin(), result.samples.end());
  result.table = yeardevTable(done, settings);
  showTable(done);
  result.drawing = yeardevChartDrawing(result.samples, result.axes, result.until, font);
  return std::optional<YearDevelopment>{std::move(result)};
}

} // namespace zarvo
