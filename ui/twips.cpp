/*
 * Converts layout measurements in twips to whole logical pixels and applies them to widgets, with
 * the rectangle, size and placement functions all rounding through twipsToPixels.
 */
#include "ui/twips.h"

#include <QWidget>

#include <cmath>

namespace zarvo::ui {

int twipsToPixels(double twips) {
  // Adding 0.5 before floor rounds halves upward below zero too: -22.5 twips is -1.5 pixels and
  // becomes -1.
  return static_cast<int>(std::floor(twips / kTwipsPerPixel + 0.5));
}

double pixelsToTwips(int pixels) {
  return static_cast<double>(pixels) * kTwipsPerPixel;
}

QRect twipsRect(double left, double top, double width, double height) {
  // Each value is rounded by itself, so edges can shift by a pixel: left 8 and width 8 end at 2,
  // though 16 twips is pixel 1.
  return {twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height)};
}

QSize twipsSize(double width, double height) {
  return {twipsToPixels(width), twipsToPixels(height)};
}

TwipsPoint CenterOnScreen(double width, double height) {
  return {(kReferenceWidthTwips - width) / 2.0, (kReferenceHeightTwips - height) / 2.0};
}

void placeWindow(QWidget& window, TwipsPoint outerTopLeft, double width, double height) {
  window.resize(twipsSize(width, height));
  // For a top-level window, move() positions the frame, not the client area.
  window.move(twipsToPixels(outerTopLeft.left), twipsToPixels(outerTopLeft.top));
}

void placeCentred(QWidget& window, double width, double height) {
  placeWindow(window, CenterOnScreen(width, height), width, height);
}

void placeChild(QWidget& child, double left, double top, double width, double height) {
  child.setGeometry(twipsRect(left, top, width, height));
}

} // namespace zarvo::ui
