#include "evaluation/summary_print.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>

#include "core/code_points.h"
#include "core/display_columns.h"
#include "core/value_format.h"

namespace zarvo {
namespace {

constexpr double kCaptionPointSize = 8.25;
constexpr double kListPointSize = 13;

constexpr std::string_view kLeftOut = "\u2026";

// The longest end of the text that takes at most width columns.
std::string_view lastColumns(std::string_view text, std::size_t width) {
  std::size_t start = 0;
  while (start < text.size() && displayColumns(text.substr(start)) > width) {
    start += decodeUtf8(text, start).length;
  }
  return text.substr(start);
}

// The path in count columns, blank-padded: whole where it fits; otherwise the middle of its
// folders is left out, "…" in its place, so that the file name is still read on paper; a file
// name that alone takes the field loses the middle of the whole path instead.
std::string pathInField(std::string_view path, std::size_t count) {
  if (displayColumns(path) <= count) {
    return padToColumns(path, count, Alignment::Left);
  }
  const std::size_t slash = path.rfind('/');
  std::string_view tail = slash == std::string_view::npos ? std::string_view() : path.substr(slash);
  // The name with its slash, after "…" and at least one column of the folders.
  if (tail.empty() || displayColumns(tail) + 2 > count) {
    tail = lastColumns(path, (count - 1) / 2);
  }
  std::string field(cutToColumns(path, count - 1 - displayColumns(tail)));
  field += kLeftOut;
  field += tail;
  return fitToColumns(field, count, Alignment::Left);
}

// The caption as it fits in the band: whole, or with the middle of its path left out, so that
// it stays inside its box and still names the file.
std::string captionInBand(const std::string& caption, const PrintingSurface& surface,
                          const Font& font) {
  constexpr double kMargin = 60;
  const double room = kSummaryWindowWidth - 2 * kMargin;
  if (surface.measureText(caption, font).width <= room) {
    return caption;
  }
  for (std::size_t columns = displayColumns(caption); columns > 10; --columns) {
    std::string fitted = pathInField(caption, columns - 1);
    while (!fitted.empty() && fitted.back() == ' ') {
      fitted.pop_back();
    }
    if (surface.measureText(fitted, font).width <= room) {
      return fitted;
    }
  }
  return caption;
}

// Where the next printed line goes, as the printer's current position moves: each line moves
// it down by the line's height, and the left edge is the band's.
class PrintCursor {
public:
  PrintCursor(Drawing& drawing, const PrintingSurface& surface, Font font)
      : m_drawing(drawing), m_surface(surface), m_font(std::move(font)) {
    const Extent page = surface.pageSize();
    m_left = (page.width - kSummaryWindowWidth) / 2.0;
    m_top = page.height / 20.0;
    m_bottom = page.height - m_top;
  }

  Font& font() { return m_font; }
  double left() const { return m_left; }
  double top() const { return m_top; }

  // Prints text with its top left at x in the band and y below the band's top.
  void printAt(double x, double y, std::string text) {
    const Extent size = m_surface.measureText(text, m_font);
    m_drawing.push_back(Text{{m_left + x, m_top + y}, std::move(text), m_font});
    m_y = y + size.height;
  }
  void printLeft(std::string text) { printAt(0.0, m_y, std::move(text)); }
  void printCentred(std::string text) {
    const Extent size = m_surface.measureText(text, m_font);
    breakPageBefore(size.height);
    printAt((kSummaryWindowWidth - size.width) / 2.0, m_y, std::move(text));
  }
  void printEmptyLine() { m_y += m_surface.measureText("", m_font).height; }

  // The heading line, with the font it is printed in: every continuation page starts with it
  // again, below its page number, so that a page taken on its own still says what its columns
  // are.
  void printHeading(std::string heading) {
    m_heading = heading;
    m_headingFont = m_font;
    printCentred(std::move(heading));
  }

private:
  // A line that would reach into the bottom margin starts the next page, at the top margin.
  void breakPageBefore(double height) {
    if (m_y > 0.0 && m_top + m_y + height > m_bottom) {
      m_drawing.push_back(PageBreak{});
      m_y = 0.0;
      ++m_page;
      startContinuationPage();
    }
  }

  void startContinuationPage() {
    const Font body = m_font;
    m_font.bold = false;
    m_font.underline = false;
    std::string number = "- " + std::to_string(m_page) + " -";
    const Extent size = m_surface.measureText(number, m_font);
    printAt((kSummaryWindowWidth - size.width) / 2.0, m_y, std::move(number));
    printEmptyLine();
    if (!m_heading.empty()) {
      m_font = m_headingFont;
      const Extent heading = m_surface.measureText(m_heading, m_font);
      printAt((kSummaryWindowWidth - heading.width) / 2.0, m_y, m_heading);
      printEmptyLine();
    }
    m_font = body;
  }

  Drawing& m_drawing;
  const PrintingSurface& m_surface;
  Font m_font;
  double m_left = 0.0;
  double m_top = 0.0;
  double m_bottom = 0.0;
  double m_y = 0.0;
  int m_page = 1;
  std::string m_heading;
  Font m_headingFont;
};

} // namespace

std::string summaryPrintFamily(const std::vector<std::string>& families) {
  for (std::string_view wanted : kSummaryPrintFamilies) {
    if (std::find(families.begin(), families.end(), wanted) != families.end()) {
      return std::string(wanted);
    }
  }
  return std::string();
}

Result<Drawing> composeSummaryPrintout(PortfolioState& state, const RegionalSettings& settings,
                                       const std::vector<SummaryEntry>& entries,
                                       const PrintingSurface& surface, std::string_view fontFamily,
                                       std::string_view timestamp) {
  Drawing drawing;
  Font font;
  font.family = std::string(fontFamily);
  font.pointSize = kCaptionPointSize;
  PrintCursor cursor(drawing, surface, font);

  drawing.push_back(
      Rectangle{{cursor.left(), cursor.top()},
                {cursor.left() + kSummaryWindowWidth, cursor.top() + kSummaryCaptionBandHeight},
                Pen{kBlack, 2.0}});
  const std::string captionText = captionInBand(state.MainCaption, surface, cursor.font());
  const Extent caption = surface.measureText(captionText, cursor.font());
  cursor.printAt((kSummaryWindowWidth - caption.width) / 2.0,
                 (kSummaryCaptionBandHeight - caption.height) / 2.0, captionText);
  cursor.printEmptyLine();

  cursor.font().pointSize = kListPointSize;
  cursor.printLeft(std::string(timestamp));
  cursor.printEmptyLine();

  cursor.font().bold = true;
  cursor.font().underline = true;
  std::string heading = pathInField(state.CurrentFile, kTitleSize) + " Shares  " +
                        isolatedForLine(state.CurrencyUnit) + "/Share ";
  if (state.infoPanelShown) {
    heading += " Last purchase";
  }
  cursor.printHeading(std::move(heading));
  cursor.printEmptyLine();
  cursor.font().underline = false;

  for (const SummaryEntry& entry : entries) {
    Result<std::string> line = summaryCopyLine(state, settings, entry);
    if (!line.ok()) {
      return line.error();
    }
    cursor.printCentred(std::move(line.value()));
  }
  return drawing;
}

Status printSummary(PortfolioState& state, const RegionalSettings& settings,
                    const std::vector<SummaryEntry>& entries, PrintingSurface& surface,
                    std::string_view timestamp, const std::function<void()>& fontMissing) {
  std::string family = summaryPrintFamily(surface.fontFamilies());
  if (family.empty()) {
    if (fontMissing) {
      fontMissing();
    }
    // The list's columns line up only in a fixed-pitch font: the system's stands in for the
    // missing one, where the printer's proportional default would leave them ragged.
    family = surface.fixedPitchFamily();
  }
  Status begun = surface.begin();
  if (!begun.ok()) {
    (void)surface.end();
    return begun;
  }
  Result<Drawing> drawing =
      composeSummaryPrintout(state, settings, entries, surface, family, timestamp);
  if (!drawing.ok()) {
    (void)surface.end();
    return drawing.error();
  }
  Status drawn = surface.draw(drawing.value());
  Status ended = surface.end();
  if (!drawn.ok()) {
    return drawn;
  }
  return ended;
}

} // namespace zarvo
