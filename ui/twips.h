// Window geometry in twips, the unit every layout of the program is written in.
//
// A twip is 1/1440 inch; the layouts were drawn for a 640 x 480 screen at 15 twips per pixel.
// We convert at 15 twips per logical pixel, so that Qt's high-DPI scaling enlarges the whole
// layout on a dense screen and keeps its proportions.
//
// Windows are placed in that reference area of 9600 x 7200 twips whatever the real screen
// is: on a larger screen every window opens in its upper left 640 x 480 pixels, where the
// user expects it.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace zarvo::ui {

inline constexpr int kTwipsPerPixel = 15;
inline constexpr double kReferenceWidthTwips = 9600.0;
inline constexpr double kReferenceHeightTwips = 7200.0;

// Twips to logical pixels, rounded to the nearest pixel (half a pixel rounds up).
int twipsToPixels(double twips);
double pixelsToTwips(int pixels);

// A rectangle given in twips as left, top, width, height.
QRect twipsRect(double left, double top, double width, double height);
QSize twipsSize(double width, double height);

struct TwipsPoint {
  double left = 0.0;
  double top = 0.0;
  friend bool operator==(const TwipsPoint&, const TwipsPoint&) = default;
};

// Where a window of the given outer size opens: centred in the reference area. The result
// may have half twips; they are rounded when turned into pixels.
TwipsPoint CenterOnScreen(double width, double height);

// Places a top-level window at the given point with a client area of the given size. The
// layouts give every control's position from the top left of the client area and fit inside
// the size they give, so that size is kept for the client and the window decorations are added
// around it. The point is the frame's outer top-left corner for a window that has no native
// window yet, and the client area's for one that has. Whenever the window is shown, a frame
// that would stand beyond the top or the left edge of the screen is moved onto it.
void placeWindow(QWidget& window, TwipsPoint outerTopLeft, double width, double height);

// placeWindow at CenterOnScreen: how every window except the help window opens.
void placeCentred(QWidget& window, double width, double height);

// Puts a child widget at a rectangle given in twips from the top left of its parent.
void placeChild(QWidget& child, double left, double top, double width, double height);

} // namespace zarvo::ui
