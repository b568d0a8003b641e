/*
 * Turns a window description into a Drawing and runs it through a PrintingSurface as one print
 * job. Sub_PrintFrm settles the font family once, then formDrawing composes each page and the
 * surface draws it before the next page is made. Positions depend on text widths the surface
 * measures, so a text must be measured in the very font it is drawn with. Coordinates start at the
 * frame's top left corner and move to their place on the page in a last shift.
 */
#include "card/print_form.h"

#include "core/error_report.h"

#include <algorithm>
#include <type_traits>

namespace zarvo {

namespace {

constexpr Pen kPrintPen{kBlack, kPrintLineWidth, LineStyle::Solid};

Rectangle outline(double left, double top, double width, double height) {
  return Rectangle{{left, top}, {left + width, top + height}, kPrintPen, std::nullopt};
}

Font printerFont(std::string_view family, double pointSize) {
  Font font;
  font.family = std::string(family);
  font.pointSize = pointSize;
  return font;
}

// With left 100, width 400 and a text 100 wide, Right starts it at 400 and Centre at 250. A text
// wider than its label starts left of the label in both cases.
double captionLeft(const FormLabel& label, double textWidth) {
  switch (label.alignment) {
  case LabelAlignment::Left:
    return label.left;
  case LabelAlignment::Right:
    return label.left + label.width - textWidth;
  case LabelAlignment::Centre:
    return label.left + (label.width - textWidth) / 2.0;
  }
  // Reached only by a value outside the enumerators, which is then placed as Left.
  return label.left;
}

void addLabel(Drawing& drawing, const FormLabel& label, const PrintingSurface& surface,
              std::string_view family) {
  Font font = printerFont(family, label.font.pointSize + kLabelPointIncrease);
  font.bold = label.font.bold;
  font.italic = label.font.italic;
  font.underline = label.font.underline;

  // The border comes before the test for an empty text, so a label without a caption still prints
  // its box.
  if (label.border == BorderStyle::Single) {
    drawing.push_back(outline(label.left, label.top, label.width, label.height));
  }
  std::string text = printedCaption(label.caption);
  if (text.empty()) {
    return;
  }
  // Measured in a statement of its own because the next one moves the text away.
  const double width = surface.measureText(text, font).width;
  drawing.push_back(Text{{captionLeft(label, width), label.top}, std::move(text), font});
}

void addControl(Drawing& drawing, const FormControl& control, const PrintingSurface& surface,
                std::string_view family) {
  std::visit(
      [&](const auto& item) {
        using Item = std::decay_t<decltype(item)>;
        if (!item.visible) {
          return;
        }
        if constexpr (std::is_same_v<Item, FormLabel>) {
          addLabel(drawing, item, surface, family);
        } else if constexpr (std::is_same_v<Item, FormLine>) {
          drawing.push_back(Line{item.from, item.to, kPrintPen});
        } else {
          // A new alternative in FormControl stops the build here until it gets a branch of its
          // own.
          static_assert(std::is_same_v<Item, FormShape>, "a form control is not printed");
          drawing.push_back(outline(item.left, item.top, item.width, item.height));
        }
      },
      control);
}

} // namespace

std::string printedCaption(std::string_view caption) {
  std::string text;
  text.reserve(caption.size());
  for (std::size_t i = 0; i < caption.size(); ++i) {
    const char c = caption[i];
    if (c == '&') {
      // Both neighbours are read from the caption, not from the output: in "A&&B" the first
      // ampersand stays and the second goes, giving "A&B". A single ampersand at the very end
      // marks nothing and is kept.
      const bool afterAmpersand = i > 0 && caption[i - 1] == '&';
      const bool beforeAmpersand = i + 1 < caption.size() && caption[i + 1] == '&';
      const bool marksAccessKey = !afterAmpersand && !beforeAmpersand && i + 1 < caption.size();
      if (afterAmpersand || marksAccessKey) {
        continue;
      }
    }
    text += c;
  }
  return text;
}

std::optional<std::string> printerFamilyOf(const PrintingSurface& surface) {
  const std::vector<std::string> families = surface.fontFamilies();
  // The outer loop runs over the wanted families, so their order decides and not the printer's: a
  // printer listing Arimo before Arial still gives Arial.
  for (std::string_view wanted : kPrinterFamilies) {
    if (std::find(families.begin(), families.end(), wanted) != families.end()) {
      return std::string(wanted);
    }
  }
  return std::nullopt;
}

Drawing formDrawing(const FormDescription& form, std::string_view heading,
                    const PrintingSurface& surface, std::string_view family) {
  Drawing drawing;
  drawing.push_back(outline(0.0, 0.0, form.width, form.height + kFrameExtraHeight));
  drawing.push_back(Line{{0.0, kTitleBandHeight}, {form.width, kTitleBandHeight}, kPrintPen});

  const Font headingFont = printerFont(family, kHeadingPointSize);
  const Extent headingSize = surface.measureText(heading, headingFont);
  drawing.push_back(
      Text{{(form.width - headingSize.width) / 2.0, (kTitleBandHeight - headingSize.height) / 2.0},
           std::string(heading),
           headingFont});

  // Kept apart from the frame and heading so that the shift by kControlsOffset moves the controls
  // alone; a label at top 100 lands at 750.
  Drawing controls;
  for (const FormControl& control : form.controls) {
    addControl(controls, control, surface, family);
  }
  shift(controls, 0.0, kControlsOffset);
  drawing.insert(drawing.end(), controls.begin(), controls.end());

  // Centred across the page and placed high on it: the frame's top lies a sixth of what is
  // left of the page's height when twice the window's height is taken from it, and at the
  // page's top for a form taller than half the page (a page of a long table).
  const Extent page = surface.pageSize();
  // A page 16800 high and a form 6000 high give (16800 - 12000) / 6 = 800.
  shift(drawing, (page.width - form.width) / 2.0,
        std::max(0.0, (page.height - 2.0 * form.height) / 6.0));
  return drawing;
}

PrintFormOutcome Sub_PrintFrm(PrintingSurface& surface, const FormDescription& form,
                              std::string_view mainCaption,
                              const std::function<void(std::string_view)>& fontMissing) {
  return Sub_PrintFrm(
      surface, 1, [&form](std::size_t) { return form; }, mainCaption, fontMissing);
}

PrintFormOutcome Sub_PrintFrm(PrintingSurface& surface, std::size_t pageCount,
                              const std::function<FormDescription(std::size_t)>& page,
                              std::string_view mainCaption,
                              const std::function<void(std::string_view)>& fontMissing) {
  PrintFormOutcome outcome;
  const auto fail = [&outcome](const Error& error) {
    // The first error wins, so a later failure of end() does not hide the cause.
    if (!outcome.errorReport) {
      outcome.errorReport = errorReportText(kPrintFormErrorPrefix, error);
    }
  };

  const std::optional<std::string> family = printerFamilyOf(surface);
  if (!family && fontMissing) {
    fontMissing(kPrinterFontMissing);
  }
  Status started = surface.begin();
  if (started.ok()) {
    for (std::size_t k = 0; k < pageCount; ++k) {
      // Three pages take two calls of newPage; the first is drawn straight after begin. If newPage
      // fails, page(k) is not called.
      Status drawn = k == 0 ? okStatus() : surface.newPage();
      if (drawn.ok()) {
        drawn = surface.draw(formDrawing(page(k), mainCaption, surface, family.value_or("")));
      }
      if (!drawn.ok()) {
        fail(drawn.error());
        break;
      }
    }
  } else {
    fail(started.error());
  }
  Status ended = surface.end();
  if (!ended.ok()) {
    fail(ended.error());
  }
  return outcome;
}

} // namespace zarvo
