// The printed portfolio summary: the list as a drawing on a printer's pages.
//
// The printout is the window on paper: the caption band of the window's width, the timestamp,
// the underlined heading with the file's path and one centred line per entry, in a fixed-pitch
// family so that the columns line up. It is composed as primitives, measured with the
// surface's own metrics, and a long list goes on numbered pages that repeat the heading.
#pragma once

#include "core/drawing.h"
#include "core/portfolio_state.h"
#include "core/printing_surface.h"
#include "core/regional_settings.h"
#include "core/result.h"
#include "evaluation/summary.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zarvo {

// The family the printout uses from the printer's families: the first of kSummaryPrintFamilies
// that one of them names exactly, otherwise the empty family (the printer's default font).
std::string summaryPrintFamily(const std::vector<std::string>& families);

// The printed summary as a drawing on the surface's pages, measured with its metrics: the
// band of the window's width centred on the page, a top margin of a twentieth of the page,
// the caption box with MainCaption, the timestamp, the underlined heading and one centred line
// per entry (summaryCopyLine). A line that would run into the bottom margin (as wide as the
// top one) goes on the next page.
Result<Drawing> composeSummaryPrintout(PortfolioState& state, const RegionalSettings& settings,
                                       const std::vector<SummaryEntry>& entries,
                                       const PrintingSurface& surface, std::string_view fontFamily,
                                       std::string_view timestamp);

// The whole print job: picks the family (calling fontMissing, before the job begins, when none
// of kSummaryPrintFamilies is installed), begins the job, draws the printout and ends the job,
// which is ended also after a failure. Gives the first failure.
Status printSummary(PortfolioState& state, const RegionalSettings& settings,
                    const std::vector<SummaryEntry>& entries, PrintingSurface& surface,
                    std::string_view timestamp, const std::function<void()>& fontMissing);

} // namespace zarvo
