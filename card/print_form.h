// Printing a window as it stands on the screen.
//
// Sub_PrintFrm prints any window of the program from a plain description of it: its outer
// size and, in the order of its control list, its labels, line controls and shapes. It knows
// nothing of cards; the card window and the sum statistics window are printed alike, and a
// window hides what it does not want on paper (buttons, a decorative frame) before it is
// described. Input fields and buttons are not part of a description at all.
//
// One print job makes one page (a window with a long table makes several, each like it): a frame of
// the window's size, a title band with MainCaption centred in it, and every visible control at its
// place below the band, in the printer font (Arial, or a family made with Arial's widths, where the
// printer has one) with the label's size, emphasis, alignment and border. Where a text goes depends
// on how wide the printer sets it, so the page is composed against the printing surface's
// measurements, and the result is a Drawing that a test can check without a printer.
//
// The fallback notice when the printer has none of those families is handed to the window before
// the job begins; the error report of a failed job comes back as a value, for the window to show
// in its message box. The job is ended in every case, also after a failure.
#pragma once

#include "core/drawing.h"
#include "core/printing_surface.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace zarvo {

inline constexpr char kPrintFormErrorPrefix[] = "Sub_PrintFrm:  Error";
inline constexpr char kPrinterFamily[] = "Arial";
// The families that set a text exactly as wide as Arial does, so that every label keeps the
// room it has on the screen; the first one the printer has is taken, without a notice.
inline constexpr std::array<std::string_view, 3> kPrinterFamilies = {"Arial", "Liberation Sans",
                                                                     "Arimo"};
inline constexpr char kPrinterFontMissing[] = "Printer font 'Arial' not found. Using system font.";

// The band at the top of the frame that holds the heading.
inline constexpr double kTitleBandHeight = 325.0;
// The controls count from the top of the window's inner area; on paper they stand two band
// heights below the frame's top, where the window's caption and menu bar would be.
inline constexpr double kControlsOffset = 2.0 * kTitleBandHeight;
// The frame reaches this far below the window's height, for its lower border.
inline constexpr double kFrameExtraHeight = 80.0;
// Every line of the printout, frame, borders, lines and shapes, in device dots.
inline constexpr double kPrintLineWidth = 2.0;
// The heading's size; a label prints one point larger than it is on the screen.
inline constexpr double kHeadingPointSize = 8.25;
inline constexpr double kLabelPointIncrease = 1.0;

enum class LabelAlignment { Left, Right, Centre };
enum class BorderStyle { None, Single };

// Geometry in twips from the top left of the window's inner area.
struct FormLabel {
  double left = 0.0;
  double top = 0.0;
  double width = 0.0;
  double height = 0.0;
  // As the layout writes it: "&&" for an ampersand, "&" before an access key. UTF-8.
  std::string caption{};
  LabelAlignment alignment = LabelAlignment::Left;
  BorderStyle border = BorderStyle::None;
  // The label's font on the screen. On paper only its size and emphasis count, since the
  // printout sets every text in the one printer font.
  Font font{};
  bool visible = true;

  friend bool operator==(const FormLabel&, const FormLabel&) = default;
};

struct FormLine {
  Point from{};
  Point to{};
  // The line's width on the screen, in dots; on paper every line is kPrintLineWidth.
  double width = 1.0;
  bool visible = true;

  friend bool operator==(const FormLine&, const FormLine&) = default;
};

// A rectangle shape. On paper it is an outline only, whatever its border and fill on the
// screen.
struct FormShape {
  double left = 0.0;
  double top = 0.0;
  double width = 0.0;
  double height = 0.0;
  BorderStyle border = BorderStyle::Single;
  std::optional<Colour> fill{};
  bool visible = true;

  friend bool operator==(const FormShape&, const FormShape&) = default;
};

using FormControl = std::variant<FormLabel, FormLine, FormShape>;

struct FormDescription {
  // The window's outer size in twips.
  double width = 0.0;
  double height = 0.0;
  // In the order of the window's control list, which is the order they are printed in.
  std::vector<FormControl> controls{};

  friend bool operator==(const FormDescription&, const FormDescription&) = default;
};

// The text a caption prints as. Scanning from the left, an ampersand that follows an
// ampersand is dropped, so "&&" prints as one "&" (and any longer run of them as one too); a
// lone "&" in front of another character marks the access key and is dropped as well, so
// that the paper shows what the label shows.
std::string printedCaption(std::string_view caption);

// The family the printout uses: the first of kPrinterFamilies that the printer lists under
// exactly that name, otherwise nothing, which is the printer's default font.
std::optional<std::string> printerFamilyOf(const PrintingSurface& surface);

// The page for the form with the heading in the given family (empty: the printer's default),
// placed on the surface's page and measured with its fonts.
Drawing formDrawing(const FormDescription& form, std::string_view heading,
                    const PrintingSurface& surface, std::string_view family);

struct PrintFormOutcome {
  // The error report of a failed job: prefix, number and text, for an error message box.
  std::optional<std::string> errorReport{};

  friend bool operator==(const PrintFormOutcome&, const PrintFormOutcome&) = default;
};

// Prints the form as one job on the surface, with MainCaption as the heading, and ends the
// job whatever happened. Without a family of Arial's widths, fontMissing gets the fallback
// notice (for a message box with the information icon) before the job begins.
PrintFormOutcome Sub_PrintFrm(PrintingSurface& surface, const FormDescription& form,
                              std::string_view mainCaption,
                              const std::function<void(std::string_view)>& fontMissing = {});

// The same for a window whose contents take several pages: one job, a form on every page
// (made by page, counted from 0, when its turn comes, so that a long table is never held as
// forms all at once), each with the frame and the title band with MainCaption. A form taller
// than half the page stands at the page's top.
PrintFormOutcome Sub_PrintFrm(PrintingSurface& surface, std::size_t pageCount,
                              const std::function<FormDescription(std::size_t)>& page,
                              std::string_view mainCaption,
                              const std::function<void(std::string_view)>& fontMissing = {});

} // namespace zarvo
