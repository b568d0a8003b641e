// A window as the printout sees it, and printing it.
//
// describeWindow reads a real window into the plain description that Sub_PrintFrm prints:
// the labels, line controls and shapes of its inner area in the order of its control list,
// each with its geometry in twips, and whether it is shown. Everything else (input boxes,
// buttons, list boxes, the menu bar) is left out, so that a printout never shows an input
// field. Windows are recognised by what they are made of:
//
// - a label is a QLabel; its caption is the one the window keeps in the label's "caption"
//   property, with the layout's "&&" for an ampersand, or else the label's text with every
//   ampersand doubled, so that an ampersand it shows prints as one;
// - a line control is a QFrame drawn as a horizontal or vertical line, or a painted widget
//   named as the layouts name their lines ("lne1", "Linie1"): a thin bar whose long axis is
//   the line;
// - a shape is a sunken panel or an outlined box of ui/shapes.h, a QFrame with a box frame,
//   or a painted widget named as the layouts name their shapes ("shp1", "Figur1").
//
// The positions count from the top left of the inner area: a main window's central widget,
// below its menu bar, or the window itself. The outer size is that area with the caption and
// the menu band above it that the printout draws, each one title band high, so that the frame
// on paper encloses the controls as the window's frame does on the screen.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "card/print_form.h"
#include "ui/services.h"

class QWidget;

namespace zarvo {
class PrintingSurface;
}

namespace zarvo::ui {

// The area the window's layout counts from.
QWidget& clientArea(QWidget& window);
const QWidget& clientArea(const QWidget& window);

FormDescription describeWindow(const QWidget& window);

// "&Print Card" and the evaluation windows' "Print": prints the window on the default printer
// with MainCaption as its heading, under the hourglass pointer. Afterwards the fallback
// notice of a printer without Arial and the error report of a failed job are shown through
// the services' message boxes.
void printWindow(const QWidget& window, const Services& services, const std::string& jobName);

// The same on the given surface, a PDF file for instance, under the job name it was given.
void printWindow(const QWidget& window, const Services& services, PrintingSurface& surface);

// A window whose table takes several pages, as printWindow prints one: every page a form
// made by page (counted from 0) when its turn comes.
void printPages(std::size_t pageCount, const std::function<FormDescription(std::size_t)>& page,
                const Services& services, PrintingSurface& surface);

} // namespace zarvo::ui
