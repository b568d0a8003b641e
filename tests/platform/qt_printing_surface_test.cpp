/*
 * Checks the printing surface by running PDF jobs and reading back the file, by comparing its page
 * and text measures with computed twips, and by calling it out of order. A job goes from begin()
 * through drawing to end(), while page size, text measures and font families are asked for without
 * a running job. samplePrintout() relies on that: it lays out a whole page from the surface's own
 * measurements before anything is drawn. The font list is compared with what the fc-list command
 * reports, as a second source independent of Qt's own list.
 */
#include "platform/qt_printing_surface.h"

#include "gui_application.h"

#include <QPrinterInfo>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <numbers>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace zarvo {
namespace {

constexpr double kPi = std::numbers::pi;

// A file that cannot be opened gives an empty string, which the caller notices by its size check.
// Binary mode keeps the bytes as they are.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool contains(const std::vector<std::string>& list, const std::string& item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

// Every family name fontconfig gives its scalable fonts; a font with several names
// ("DejaVu Sans,DejaVu Sans Condensed") has its first one in `firstNames`. Empty when
// fc-list cannot be run.
struct FontconfigFamilies {
  std::set<std::string> allNames;
  std::set<std::string> firstNames;
};

FontconfigFamilies listFontconfigFamilies() {
  FontconfigFamilies result;
  // The doubled backslash hands \n to fc-list itself, which then ends each font's names with a
  // line break. Error output is discarded, so a missing command just yields no text and both sets
  // stay empty.
  FILE* pipe = popen("fc-list --format '%{family}\\n' :scalable=true 2>/dev/null", "r");
  if (pipe == nullptr) {
    return result;
  }
  std::string output;
  char buffer[4096];
  // A block may end in the middle of a line, so the output is collected completely before it is
  // split. fread() returns 0 at the end of the output.
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
    output.append(buffer, n);
  }
  pclose(pipe);
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream names(line);
    bool first = true;
    for (std::string name; std::getline(names, name, ',');) {
      result.allNames.insert(name);
      if (first) {
        result.firstNames.insert(name);
        first = false;
      }
    }
  }
  return result;
}

// A page that uses every primitive the printouts and charts need, in the layout of the
// printed summary: a caption band centred on the page, a date, an underlined heading and
// fixed-pitch list lines, then a small pie with its legend, a dotted grid line, and a second
// page.
Drawing samplePrintout(const PrintingSurface& surface, const std::string& listFamily) {
  constexpr double bandWidth = 8295;
  const Extent page = surface.pageSize();
  // On A4, about 11906 twips wide, this leaves a margin of some 1805 twips on either side. The
  // other rows are placed relative to the same band.
  const double left = (page.width - bandWidth) / 2;
  const double top = page.height / 20;
  Drawing drawing;

  Font caption;
  const std::string title = "Zarvo-Portfolio Summary - /HOME/USER/DEPOT.ZRV";
  const Extent titleSize = surface.measureText(title, caption);
  drawing.push_back(Rectangle{{left, top}, {left + bandWidth, top + 325}, Pen{kBlack, 2}, {}});
  drawing.push_back(
      Text{{left + (bandWidth - titleSize.width) / 2, top + (325 - titleSize.height) / 2},
           title,
           caption});

  Font list{listFamily, 13};
  // From here on y is the running top of the next row, moved down by measured heights so that the
  // layout follows the font actually used.
  double y = top + 325 + titleSize.height;
  drawing.push_back(Text{{left, y}, "05.03.1995 14:30:00", list});
  y += 2 * surface.measureText("X", list).height;

  // The style is set before measuring, because bold can change the width that the centring below
  // depends on.
  list.bold = true;
  list.underline = true;
  const std::string heading = "/HOME/USER/DEPOT.ZRV      "
                              " Shares  "
                              "\u20AC/Share ";
  const Extent headingSize = surface.measureText(heading, list);
  drawing.push_back(Text{{left + (bandWidth - headingSize.width) / 2, y}, heading, list});
  y += 2 * headingSize.height;
  list.underline = false;
  // Title in 26 columns, shares in 6, price or (total) in 12: 44 columns.
  for (const char* line : {"Alpha Mining                   5      -12.50",
                           "Beta Brewery                         (250.00",
                           "Gamma \u00C4pfel & S\u00F6hne          120    -3456.78"}) {
    // Each line is centred by its own width. In a fixed-pitch font the 44-column lines are equally
    // wide, so they share one left edge and their columns line up.
    const Extent size = surface.measureText(line, list);
    drawing.push_back(Text{{left + (bandWidth - size.width) / 2, y}, line, list});
    y += size.height;
  }

  const Point centre{left + 2100, y + 2400};
  // The shares add up to 1, so the sectors close the circle. The first runs from pi/2 to 3pi/2,
  // the left half, and the last ends at 5pi/2, which means the surface has to cope with angles
  // beyond a whole turn.
  const double shares[] = {0.5, 0.25, 0.15, 0.10};
  double start = kPi / 2;
  Font legend;
  legend.bold = true;
  for (int i = 0; i < 4; ++i) {
    const double end = start + shares[i] * 2 * kPi;
    const Colour fill = paletteColour(14 - i);
    drawing.push_back(Sector{centre, 1800, start, end, fill, Pen{kBlack, 1}});
    // Rows are 230 twips apart and the colour boxes 200 high, which leaves 30 between them. The
    // pie's top is at y + 600, so the legend starts just below that level.
    const double row = y + 600 + 230 * (i + 1);
    drawing.push_back(Rectangle{{left + 4500, row}, {left + 4700, row + 200}, Pen{}, fill});
    drawing.push_back(Text{{left + 5000, row}, std::to_string(25 * (4 - i)) + " %", legend});
    start = end;
  }
  // The pie ends 1800 below its centre, so the grid line keeps 300 twips of distance from it.
  const double gridY = centre.y + 2100;
  drawing.push_back(
      Line{{left, gridY}, {left + bandWidth, gridY}, Pen{paletteColour(9), 1, LineStyle::Dotted}});
  drawing.push_back(Line{{left, gridY + 200}, {left + bandWidth, gridY + 200}, Pen{kBlack, 4}});
  drawing.push_back(PageBreak{});
  drawing.push_back(Text{{left, top}, "Second page", caption});
  return drawing;
}

class QtPrintingSurfaceTest : public GuiTest {};

TEST_F(QtPrintingSurfaceTest, PrintsADrawingIntoAPdfFile) {
  // Left in the temporary folder, so that a developer can look at the page.
  const std::string path = ::testing::TempDir() + "zarvo_printing_surface.pdf";
  // A file left by an earlier run could otherwise satisfy the checks below even if this run wrote
  // nothing.
  std::remove(path.c_str());
  auto surface = QtPrintingSurface::forPdfFile(path);
  const std::vector<std::string> families = surface->fontFamilies();
  // The family is chosen from the surface's own list, so the test also runs on a machine without
  // this font.
  const std::string listFamily = contains(families, "Liberation Mono") ? "Liberation Mono" : "";

  ASSERT_TRUE(surface->begin().ok());
  const Status drawn = surface->draw(samplePrintout(*surface, listFamily));
  // The job is ended before either status is asserted, since a failing ASSERT leaves the test at
  // once and would skip end().
  const Status ended = surface->end();
  ASSERT_TRUE(drawn.ok()) << drawn.error().text;
  ASSERT_TRUE(ended.ok()) << ended.error().text;

  const std::string pdf = readFile(path);
  ASSERT_GT(pdf.size(), 2000u);
  EXPECT_EQ(pdf.substr(0, 4), "%PDF");
  // The page tree of a PDF stores its number of pages under /Count, and %%EOF marks the end of a
  // completed file.
  EXPECT_NE(pdf.find("/Count 2"), std::string::npos) << "the page break makes two pages";
  EXPECT_NE(pdf.find("%%EOF"), std::string::npos) << "the document was finished";
}

TEST_F(QtPrintingSurfaceTest, PdfPageIsA4InTwips) {
  auto surface = QtPrintingSurface::forPdfFile(::testing::TempDir() + "zarvo_unused.pdf");
  const Extent page = surface->pageSize();
  // Millimetres become inches and then twips, 1440 to the inch: 210 mm is about 11905.5 and 297 mm
  // about 16837.8. The scale below corresponds to 600 dots per inch.
  EXPECT_NEAR(page.width, 210 / 25.4 * 1440, 1.0);
  EXPECT_NEAR(page.height, 297 / 25.4 * 1440, 1.0);
  EXPECT_DOUBLE_EQ(surface->twipsToDevice(), 600.0 / 1440.0);
}

TEST_F(QtPrintingSurfaceTest, MeasuresTextInTwips) {
  auto surface = QtPrintingSurface::forPdfFile(::testing::TempDir() + "zarvo_unused.pdf");
  if (!contains(surface->fontFamilies(), "Liberation Mono")) {
    GTEST_SKIP() << "needs the Liberation Mono font (fonts-liberation)";
  }
  // Liberation Mono advances 0.6 em per character: at 13.5 pt = 270 twips that is 162.
  const Font mono{"Liberation Mono", 13.5, true};
  struct Case {
    const char* text;
    double width;
  };
  // The empty text has no width but is still expected to have the full line height, as the height
  // checks below run for it too.
  const Case cases[] = {{"", 0}, {"M", 162}, {"0123456789", 1620}, {"(250.00)", 8 * 162}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const Extent size = surface->measureText(c.text, mono);
    // The tolerance is 1 % plus 3 twips. One device dot at 600 dpi is 2.4 twips, so the fixed part
    // covers rounding to a dot, even for the empty text.
    EXPECT_NEAR(size.width, c.width, 0.01 * c.width + 3);
    EXPECT_GT(size.height, 270 * 1.0);
    EXPECT_LT(size.height, 270 * 1.3);
  }
  // 6.75 pt is 135 twips, and 0.6 of that is 81.
  const Extent small = surface->measureText("M", Font{"Liberation Mono", 6.75});
  EXPECT_NEAR(small.width, 81, 3) << "half the size, half the width";
}

TEST_F(QtPrintingSurfaceTest, MissingDefaultPrinterFailsToBegin) {
  if (!QPrinterInfo::availablePrinters().isEmpty()) {
    GTEST_SKIP() << "this machine has a printer";
  }
  // Creating the surface succeeds even without a printer; the failure is reported by begin().
  // Drawing afterwards must fail too, because no job was started.
  auto surface = QtPrintingSurface::forDefaultPrinter();
  const Status begun = surface->begin();
  ASSERT_FALSE(begun.ok());
  EXPECT_EQ(begun.error(), (Error{kPrinterErrorNumber, "No default printer is installed"}));
  EXPECT_FALSE(surface->drawPrimitive(Line{}).ok());
  EXPECT_TRUE(surface->end().ok()) << "ending after a failed begin is harmless";
}

TEST_F(QtPrintingSurfaceTest, JobRulesAreReportedAsPrinterErrors) {
  // The folder does not exist, so the file cannot be created. The error text has to name the path,
  // so that the user can tell which file was meant.
  const std::string unwritable = "/nonexistent-zarvo-folder/summary.pdf";
  auto broken = QtPrintingSurface::forPdfFile(unwritable);
  const Status begun = broken->begin();
  ASSERT_FALSE(begun.ok());
  EXPECT_EQ(begun.error().number, kPrinterErrorNumber);
  EXPECT_NE(begun.error().text.find(unwritable), std::string::npos) << begun.error().text;
  EXPECT_TRUE(broken->end().ok());

  auto surface = QtPrintingSurface::forPdfFile(::testing::TempDir() + "zarvo_twice.pdf");
  EXPECT_EQ(surface->drawPrimitive(Text{}).error().text, "No print job is running");
  EXPECT_EQ(surface->newPage().error().text, "No print job is running");
  ASSERT_TRUE(surface->begin().ok());
  EXPECT_EQ(surface->begin().error().text, "A print job is already running");
  // The refused second begin() must leave the first job running, so drawing and ending still
  // succeed here.
  EXPECT_TRUE(surface->drawPrimitive(PageBreak{}).ok());
  EXPECT_TRUE(surface->end().ok());
  EXPECT_TRUE(surface->end().ok()) << "a second end has nothing to do";
}

TEST_F(QtPrintingSurfaceTest, FontFamiliesAreTheInstalledOnes) {
  const FontconfigFamilies fontconfig = listFontconfigFamilies();
  if (fontconfig.firstNames.empty()) {
    GTEST_SKIP() << "fc-list is not available";
  }
  auto surface = QtPrintingSurface::forPdfFile(::testing::TempDir() + "zarvo_unused.pdf");
  const std::vector<std::string> families = surface->fontFamilies();

  // A set drops repeated names, so it is smaller than the list when a family is listed twice.
  const std::set<std::string> distinct(families.begin(), families.end());
  EXPECT_EQ(distinct.size(), families.size()) << "each family once";
  // The two loops check opposite directions. A listed family may carry any name fontconfig knows,
  // but just the first name of each font is required to be listed, so a secondary name such as
  // "DejaVu Sans Condensed" may be absent.
  for (const std::string& family : families) {
    EXPECT_TRUE(fontconfig.allNames.count(family) == 1)
        << family << " is not a family fontconfig knows";
  }
  for (const std::string& family : fontconfig.firstNames) {
    EXPECT_TRUE(contains(families, family)) << family << " is installed but not listed";
  }
  // Fontconfig substitutes these for any request; they are not fonts of their own.
  for (const char* generic : {"Sans Serif", "Serif", "Monospace"}) {
    // A real font could bear one of these names, and then it may rightly be listed.
    if (fontconfig.allNames.count(generic) == 0) {
      EXPECT_FALSE(contains(families, generic)) << generic;
    }
  }
  // The summary prefers "Courier New" and a form "Arial"; with a metric look-alike installed in
  // their place, the list must still say that they are missing.
  for (const char* wanted : {"Courier New", "Arial"}) {
    // The comparison works both ways: an installed font must be listed, and a missing one must not
    // be, even if a request for it would be answered with a substitute.
    EXPECT_EQ(contains(families, wanted), fontconfig.allNames.count(wanted) == 1) << wanted;
  }
}

} // namespace
} // namespace zarvo
