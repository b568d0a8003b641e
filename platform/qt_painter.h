// The one painter of drawings.
//
// Windows, printer pages and images all show a Drawing through these functions, so that a
// chart on the screen and the same chart on paper are the same strokes. The caller says how
// many device pixels a twip is (a window at the reference 15 twips per pixel: 1/15; a printer:
// its resolution / 1440); coordinates are scaled by it, line widths stay device dots and font
// sizes follow the scale, so a text keeps its size relative to the geometry on every device.
// The painter's render hints are the caller's choice.
#pragma once

#include "core/drawing.h"

#include <QFont>

class QPainter;
class QPaintDevice;

namespace zarvo {

// The Qt font for a font description on a device at the given scale. Measuring and painting
// both use it, so a text measured for centring is set at exactly the measured size.
QFont toQFont(const Font& font, double twipsToDevice, const QPaintDevice& device);

// Draws the primitive with the painter; a PageBreak draws nothing, since a page is the
// printer's business.
void paintPrimitive(QPainter& painter, const Primitive& primitive, double twipsToDevice);

// Draws the primitives in order.
void paintDrawing(QPainter& painter, const Drawing& drawing, double twipsToDevice);

} // namespace zarvo
