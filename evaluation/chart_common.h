// What the pie charts and the one-year chart share: the drawing area of the chart window,
// its type, and how a chart's walk over the file reports its progress.
//
// A chart is computed by one call that walks over the whole file (the one-year chart 13
// times). The chart window has to stay responsive meanwhile: it draws its progress bar and
// lets pending events run, and one of them may be its cancel button. So the call hands the
// share of the work done to a progress callback after every card; the window does its
// updating there and answers Stop to cancel, or it sets the program's own signal, the loaded
// card's satz = -1, which the walk notices at its next card. A cancelled chart comes back as
// nothing: the window has been closed and nothing more is to be drawn.
#pragma once

#include <functional>
#include <string>
#include <utility>

#include "core/date.h"
#include "core/drawing.h"
#include "core/portfolio_file.h"

namespace zarvo {

// The white drawing area of the chart window, in twips; every chart coordinate counts from
// its top left corner.
inline constexpr double kChartAreaWidth = 8535;
inline constexpr double kChartAreaHeight = 4215;

// The chart window's type, which its drawing area writes in: 9.75 points, bold. The family
// is the window's choice (the empty family is the device's default).
inline Font chartFont(std::string family = {}) {
  return Font{std::move(family), 9.75, true};
}

// Called after every card read with the share of the whole run done, 0 to 1.
using ChartProgress = std::function<WalkStep(double fraction)>;

} // namespace zarvo
