// Printing a window from its description: the page origin, the frame and the title band, where
// each label's text lands for its alignment, what a caption prints as, which controls are
// left out, the printer-font fallback, and the job ended after every failure.
#include "card/print_form.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace zarvo {

// Readable primitives in failure messages.
void PrintTo(const Font& font, std::ostream* out) {
  *out << "'" << font.family << "' " << font.pointSize << (font.bold ? " bold" : "")
       << (font.italic ? " italic" : "") << (font.underline ? " underline" : "");
}
// GoogleTest finds these overloads by argument-dependent lookup, which searches zarvo but not the
// unnamed namespace inside it. They therefore have to stand out here, beside the types they print.
void PrintTo(const Point& point, std::ostream* out) {
  *out << "(" << point.x << ", " << point.y << ")";
}
void PrintTo(const Text& text, std::ostream* out) {
  *out << "Text \"" << text.text << "\" at ";
  PrintTo(text.position, out);
  *out << " in ";
  PrintTo(text.font, out);
}
// The pen's colour and style are not written, so two lines that differ only there fail with the
// same text on both sides.
void PrintTo(const Line& line, std::ostream* out) {
  *out << "Line ";
  PrintTo(line.from, out);
  *out << "-";
  PrintTo(line.to, out);
  *out << " width " << line.pen.width;
}
// Only the presence of a fill is shown, not its colour. The drawings below expect rectangles built
// without one, so the word "filled" in a failure already names the difference.
void PrintTo(const Rectangle& box, std::ostream* out) {
  *out << "Rectangle ";
  PrintTo(box.from, out);
  *out << "-";
  PrintTo(box.to, out);
  *out << " width " << box.pen.width << (box.fill ? " filled" : "");
}

namespace {

// A printer whose text is 10 twips wide per character and point and 20 twips high per point,
// so that every position on the page can be worked out by hand.
class FakeSurface final : public PrintingSurface {
public:
  // The call is recorded before the failure is returned, so a refused begin still shows in the
  // list. running then stays false and drawing is refused.
  Status begin() override {
    calls.push_back("begin");
    if (beginFailure) {
      return *beginFailure;
    }
    running = true;
    return okStatus();
  }
  // Recorded, and the job switched off, even when a failure is set. A test can thus tell a job
  // that ended badly from one that was not ended at all.
  Status end() override {
    calls.push_back("end");
    running = false;
    if (endFailure) {
      return *endFailure;
    }
    return okStatus();
  }
  Status newPage() override { return okStatus(); }

  Extent pageSize() const override { return page; }
  std::vector<std::string> fontFamilies() const override { return families; }
  // At 10.75 points a character is 107.5 twips wide; at 8.25 points it is 82.5 wide and 165 high.
  // The width counts bytes, so the sums hold for captions in plain ASCII.
  Extent measureText(std::string_view text, const Font& font) const override {
    return {static_cast<double>(text.size()) * font.pointSize * 10.0, font.pointSize * 20.0};
  }

  Status drawPrimitive(const Primitive& primitive) override {
    if (!running) {
      return Error{kPrinterErrorNumber, "No print job is running"};
    }
    // The limit is compared with the number already drawn: 0 refuses the first primitive, 2 lets
    // two through and refuses the third. A refused primitive is not added, so drawn.size() stays
    // the count that reached the page and later attempts fail too.
    if (failDrawingAt && drawn.size() == *failDrawingAt) {
      return Error{kPrinterErrorNumber, "The printer went off line"};
    }
    drawn.push_back(primitive);
    return okStatus();
  }

  Extent page{12000.0, 16000.0};
  std::vector<std::string> families{"Courier New", "Arial", "Times New Roman"};
  std::optional<Error> beginFailure;
  std::optional<Error> endFailure;
  std::optional<std::size_t> failDrawingAt;

  std::vector<std::string> calls;
  Drawing drawn;
  bool running = false;
};

// The frame, the band line, shapes, label borders and lines are all expected with this one pen.
// Even the FormLine that carries a 1 where the card window's has a 2 is drawn 2 wide.
constexpr Pen kPen{kBlack, 2.0, LineStyle::Solid};

Font arial(double size, bool bold = false) {
  Font font;
  font.family = "Arial";
  font.pointSize = size;
  font.bold = bold;
  return font;
}

// The family differs from that of arial(), so a label font passed on unchanged would fail the
// comparison. The expected sizes are one point larger than the label's: 9.75 becomes 10.75 and
// 13.5 becomes 14.5.
Font screenFont(double size, bool bold = false) {
  Font font;
  font.family = "Liberation Sans";
  font.pointSize = size;
  font.bold = bold;
  return font;
}

// Visibility and border keep FormLabel's defaults; tests that need a hidden or bordered label set
// them afterwards. The height of 255 shows only as the lower edge of a border, because the text
// stands at the label's top.
FormLabel label(double left, double top, double width, std::string caption,
                LabelAlignment alignment = LabelAlignment::Left, Font font = screenFont(9.75)) {
  FormLabel made;
  made.left = left;
  made.top = top;
  made.width = width;
  made.height = 255;
  made.caption = std::move(caption);
  made.alignment = alignment;
  made.font = std::move(font);
  return made;
}

// A 4000 x 2000 window on the 12000 x 16000 page stands at (4000, 2000); its controls begin
// 650 twips lower.
constexpr double kFormLeft = 4000;
// The left margin is half the spare width, (12000 - 4000) / 2 = 4000. The top one is (16000 - 2 *
// 2000) / 6 = 2000, so another form height moves the origin as well.
constexpr double kFormTop = 2000;
constexpr double kControlsTop = kFormTop + 650;

FormDescription smallForm(std::vector<FormControl> controls) {
  return FormDescription{4000, 2000, std::move(controls)};
}

// The primitives of the controls: what follows the frame, the band line and the heading.
Drawing controlPrimitives(const FormDescription& form, const FakeSurface& surface) {
  Drawing drawing = formDrawing(form, "Zarvo-Test", surface, "Arial");
  // This takes for granted that the drawing has at least three primitives and that the page
  // furniture comes first. If formDrawing changed that order, the tests using this helper would
  // compare the wrong ones.
  drawing.erase(drawing.begin(), drawing.begin() + 3);
  return drawing;
}

TEST(PrintForm, CardWindowPageFramesTheWindowUnderItsHeading) {
  FakeSurface surface;
  surface.page = {12000, 16170};
  // The card window's own layout: its title with an ampersand, the card number, a
  // right-aligned line total, the white grid and the line above the SHARES TOTAL row.
  FormLabel title = label(120, 0, 4575, "Smith && Sons", LabelAlignment::Left, screenFont(13.5));
  title.height = 375;
  title.font.bold = true;
  // Neither the white fill nor the border style comes back in the expected rectangle: a shape
  // prints as a bare outline. The grey shape without a border in the visibility test is drawn the
  // same way.
  FormShape grid{120, 600, 9135, 4335, BorderStyle::Single, kWhite, true};
  const FormDescription card{9375,
                             6585,
                             {title, label(8520, 0, 735, "*1", LabelAlignment::Right), grid,
                              label(7440, 600, 1575, "-1000,50", LabelAlignment::Right),
                              FormLine{{120, 5880}, {9240, 5880}, 2, true}}};
  const std::string heading = "Zarvo-Card - /DATA/DEPOT.ZRV";

  // The window stands at ((12000 - 9375) / 2, (16170 - 2 * 6585) / 6) = (1312.5, 500).
  const double x = 1312.5;
  const double y = 500;
  // The heading has 28 characters at 82.5 twips, 2310 in all, so it begins (9375 - 2310) / 2 =
  // 3532.5 twips in from the frame. Its height of 165 leaves 80 twips above it in the band of 325.
  const double headingWidth = 28 * 82.5;
  const Drawing expected{
      Rectangle{{x, y}, {x + 9375, y + 6585 + 80}, kPen},
      Line{{x, y + 325}, {x + 9375, y + 325}, kPen},
      Text{{x + (9375 - headingWidth) / 2, y + (325 - 165) / 2.0}, heading, arial(8.25)},
      Text{{x + 120, y + 650}, "Smith & Sons", arial(14.5, true)},
      Text{{x + 8520 + 735 - 2 * 107.5, y + 650}, "*1", arial(10.75)},
      Rectangle{{x + 120, y + 650 + 600}, {x + 120 + 9135, y + 650 + 600 + 4335}, kPen},
      Text{{x + 7440 + 1575 - 8 * 107.5, y + 650 + 600}, "-1000,50", arial(10.75)},
      Line{{x + 120, y + 650 + 5880}, {x + 9240, y + 650 + 5880}, kPen},
  };
  // Positions are compared without a tolerance. That works because the font sizes are multiples of
  // a quarter point, so widths such as 107.5 and their halves are exact in binary.
  EXPECT_EQ(formDrawing(card, heading, surface, "Arial"), expected);
}

TEST(PrintForm, LabelTextStandsByAlignmentAndMeasuredWidth) {
  struct Case {
    const char* name;
    FormLabel label;
    Text expected;
  };
  // Size 12 comes out as 13, and bold, italic and underline carry over. Courier New does not,
  // although the surface lists it: the family handed to formDrawing replaces the label's own.
  Font boldItalicUnderlined = screenFont(12, true);
  boldItalicUnderlined.family = "Courier New";
  boldItalicUnderlined.italic = true;
  boldItalicUnderlined.underline = true;
  Font expectedEmphasis = arial(13, true);
  expectedEmphasis.italic = true;
  expectedEmphasis.underline = true;
  // Text at 9.75 points prints at 10.75: 107.5 twips a character.
  const Case cases[] = {
      {"left", label(100, 200, 1500, "Line"), {{kFormLeft + 100, kControlsTop + 200}, "Line"}},
      {"right, flush with the cell's right edge",
       label(100, 200, 1500, "-1000,50", LabelAlignment::Right),
       {{kFormLeft + 100 + 1500 - 860, kControlsTop + 200}, "-1000,50"}},
      {"centred",
       label(100, 200, 1500, "%", LabelAlignment::Centre),
       {{kFormLeft + 100 + (1500 - 107.5) / 2, kControlsTop + 200}, "%"}},
      {"right, wider than its cell",
       label(100, 200, 200, "12345", LabelAlignment::Right),
       {{kFormLeft + 100 + 200 - 537.5, kControlsTop + 200}, "12345"}},
      {"doubled ampersand, measured as printed",
       label(0, 0, 1000, "A&&B", LabelAlignment::Right),
       {{kFormLeft + 1000 - 3 * 107.5, kControlsTop}, "A&B"}},
      {"emphasis of the label, in the printer's family",
       label(0, 0, 1000, "I", LabelAlignment::Left, boldItalicUnderlined),
       {{kFormLeft, kControlsTop}, "I", expectedEmphasis}},
  };
  FakeSurface surface;
  // Text wider than its cell is neither clipped nor moved. "12345" needs 537.5 twips in a cell of
  // 200, so it starts at 4000 + 100 + 200 - 537.5 = 3762.5, left of the window's frame.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Text expected = c.expected;
    // A case that names no font gets the common one here. An expected font equal to Font{}
    // therefore can't be tested through this table, since it would be replaced.
    if (expected.font == Font{}) {
      expected.font = arial(10.75);
    }
    EXPECT_EQ(controlPrimitives(smallForm({c.label}), surface), Drawing{expected});
  }
}

TEST(PrintForm, CaptionsPrintAsTheLabelShowsThem) {
  struct Case {
    const char* caption;
    const char* printed;
  };
  // A single mark before a letter disappears, while one at the very end stays. A run of two, three
  // or four marks is expected as one.
  const Case cases[] = {
      {"", ""},
      {"Smith && Sons", "Smith & Sons"},
      {"&&", "&"},
      {"&&&", "&"},
      {"A&&&&B", "A&B"},
      {"&Print Card", "Print Card"},
      {"R&&D &Co", "R&D Co"},
      {"&", "&"},
      {"ends in &", "ends in &"},
      {"no marks", "no marks"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    EXPECT_EQ(printedCaption(c.caption), c.printed);
  }
}

TEST(PrintForm, OnlyVisibleControlsPrintInListOrder) {
  FormLabel hidden = label(0, 0, 500, "hidden");
  hidden.visible = false;
  FormLabel borderedEmpty = label(300, 400, 1215, "");
  borderedEmpty.border = BorderStyle::Single;
  FormLabel bordered = label(300, 700, 1215, "OK", LabelAlignment::Centre);
  bordered.border = BorderStyle::Single;
  const FormLabel empty = label(0, 900, 500, "");
  const FormShape filledShape{10, 20, 300, 400, BorderStyle::None, Colour{192, 192, 192}, true};
  const FormShape hiddenShape{0, 0, 100, 100, BorderStyle::Single, std::nullopt, false};
  const FormLine line{{0, 1000}, {4000, 1000}, 1, true};
  const FormLine hiddenLine{{0, 1100}, {4000, 1100}, 2, false};

  // An empty caption gives no text primitive, so the bordered empty label leaves only its box and
  // the plain one nothing. For "OK" the box comes first, then the text, which is (1215 - 215) / 2
  // = 500 twips in.
  const FormDescription form = smallForm(
      {filledShape, hidden, line, borderedEmpty, hiddenLine, empty, hiddenShape, bordered});
  const double x = kFormLeft;
  const double y = kControlsTop;
  const Drawing expected{
      Rectangle{{x + 10, y + 20}, {x + 310, y + 420}, kPen},
      Line{{x, y + 1000}, {x + 4000, y + 1000}, kPen},
      Rectangle{{x + 300, y + 400}, {x + 1515, y + 655}, kPen},
      Rectangle{{x + 300, y + 700}, {x + 1515, y + 955}, kPen},
      Text{{x + 300 + (1215 - 215) / 2.0, y + 700}, "OK", arial(10.75)},
  };
  EXPECT_EQ(controlPrimitives(form, FakeSurface{}), expected);
}

// A family made with Arial's widths is as good as Arial; only without any of them does the
// user hear of it, before the job begins.
TEST(PrintForm, TakesAFamilyOfArialsWidthsOrTellsBeforeTheJob) {
  struct Case {
    const char* name;
    std::vector<std::string> families;
    std::string family;
    bool notice;
  };
  // Names have to match exactly: another case, a trailing space or a narrow variant does not
  // count. Arial wins even when Liberation Sans is listed before it.
  const Case cases[] = {
      {"Arial installed", {"Liberation Sans", "Courier New", "Arial"}, "Arial", false},
      {"Liberation Sans", {"DejaVu Sans", "Liberation Sans", "Arimo"}, "Liberation Sans", false},
      {"Arimo", {"Cousine", "Arimo"}, "Arimo", false},
      {"only look-alikes", {"Arial Narrow", "arial", "Arial ", "Liberation Sans Narrow"}, "", true},
      {"no fonts listed", {}, "", true},
  };
  const FormDescription form = smallForm({label(0, 0, 1000, "x")});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeSurface surface;
    surface.families = c.families;
    // The notice goes into the same list as begin and end, which is what proves that it comes
    // before begin.
    const PrintFormOutcome outcome =
        Sub_PrintFrm(surface, form, "Zarvo-Test", [&surface](std::string_view notice) {
          surface.calls.push_back(std::string(notice));
        });

    EXPECT_FALSE(outcome.errorReport);
    // Frame, band line, heading and label make four. The check is an ASSERT because the next lines
    // index into drawn.
    ASSERT_EQ(surface.drawn.size(), 4u);
    EXPECT_EQ(std::get<Text>(surface.drawn[2]).font.family, c.family) << "the heading";
    EXPECT_EQ(std::get<Text>(surface.drawn[3]).font.family, c.family) << "the label";
    std::vector<std::string> calls{"begin", "end"};
    if (c.notice) {
      calls.insert(calls.begin(), "Printer font 'Arial' not found. Using system font.");
    }
    EXPECT_EQ(surface.calls, calls);
  }
}

TEST(PrintForm, FailureIsReportedAndTheJobEnded) {
  struct Case {
    const char* name;
    std::optional<Error> beginFailure;
    std::optional<std::size_t> failDrawingAt;
    std::optional<Error> endFailure;
    const char* report;
    std::size_t drawn;
  };
  const Error noPrinter{kPrinterErrorNumber, "No default printer is installed"};
  const Error unfinished{kPrinterErrorNumber, "The printer could not finish the print job"};
  const Case cases[] = {
      {"no printer", noPrinter, std::nullopt, std::nullopt,
       "Sub_PrintFrm:  Error 482,  'No default printer is installed'", 0},
      {"driver error half-way", std::nullopt, 2, std::nullopt,
       "Sub_PrintFrm:  Error 482,  'The printer went off line'", 2},
      {"job not finished", std::nullopt, std::nullopt, unfinished,
       "Sub_PrintFrm:  Error 482,  'The printer could not finish the print job'", 4},
      {"the first failure is the one reported", std::nullopt, 0, unfinished,
       "Sub_PrintFrm:  Error 482,  'The printer went off line'", 0},
  };
  const FormDescription form = smallForm({label(0, 0, 1000, "x")});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeSurface surface;
    surface.beginFailure = c.beginFailure;
    surface.failDrawingAt = c.failDrawingAt;
    surface.endFailure = c.endFailure;
    // No notice callback is passed. The surface lists Arial by default, so none of these cases has
    // a notice to give.
    const PrintFormOutcome outcome = Sub_PrintFrm(surface, form, "Zarvo-Test");

    EXPECT_EQ(outcome.errorReport, std::optional<std::string>(c.report));
    // end is expected exactly once even when begin itself failed. In the last case end fails too,
    // yet the report keeps the drawing error that came first.
    EXPECT_EQ(surface.calls, (std::vector<std::string>{"begin", "end"}));
    EXPECT_EQ(surface.drawn.size(), c.drawn);
  }
}

} // namespace
} // namespace zarvo
