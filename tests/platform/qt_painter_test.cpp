/*
 * Paints small drawings onto white in-memory images and checks the pixels that come out. A test
 * builds a Drawing in twips, render() turns it into a QImage through paintDrawing(), and the
 * expectations either probe chosen pixels with at() or measure the box of ink with inkBounds(). At
 * the reference scale an expected pixel is the twip coordinate divided by 15. White counts as
 * "nothing painted" throughout, so a probe that looks for ink needs a colour other than white.
 */
#include "platform/qt_painter.h"

#include "gui_application.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRect>

#include <numbers>

#include <gtest/gtest.h>

namespace zarvo {
namespace {

// The reference screen: 15 twips per pixel.
constexpr double kWindowScale = 1.0 / 15.0;
constexpr double kPi = std::numbers::pi;

// The scale alone decides how large the drawing should come out. dotsPerInch merely changes the
// resolution recorded in the image, so that a test can show that it has no influence on the
// result.
QImage render(const Drawing& drawing, int width, int height, double scale = kWindowScale,
              int dotsPerInch = 96) {
  QImage image(width, height, QImage::Format_RGB32);
  // QImage stores whole dots per metre, and adding 0.5 before the cast rounds to the nearest: 96 /
  // 0.0254 = 3779.5 becomes 3780.
  const int dotsPerMetre = static_cast<int>(dotsPerInch / 0.0254 + 0.5);
  image.setDotsPerMeterX(dotsPerMetre);
  image.setDotsPerMeterY(dotsPerMetre);
  // A new QImage holds uninitialised pixels, so it must be filled before anything is painted or
  // compared with white.
  image.fill(Qt::white);
  QPainter painter(&image);
  paintDrawing(painter, drawing, scale);
  // Painting must be finished before the image leaves the function, because the painter would
  // otherwise still be active on it.
  painter.end();
  return image;
}

QColor at(const QImage& image, int x, int y) {
  return image.pixelColor(x, y);
}

QColor qcolour(Colour colour) {
  return QColor(colour.red, colour.green, colour.blue);
}

// The smallest rectangle holding every pixel that is not white.
QRect inkBounds(const QImage& image) {
  // A default QRect is null and united() with it gives the other rectangle, so the first ink pixel
  // starts the box. An all-white image returns the null rectangle, which callers test with
  // isNull().
  QRect bounds;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (image.pixel(x, y) != qRgb(255, 255, 255)) {
        bounds = bounds.united(QRect(x, y, 1, 1));
      }
    }
  }
  return bounds;
}

class QtPainter : public GuiTest {};

TEST_F(QtPainter, FilledRectangleWithOutline) {
  const Colour red = paletteColour(12);
  // Corners given bottom-right first: a box may be given from either corner.
  const Drawing drawing{Rectangle{{1500, 1500}, {150, 150}, Pen{kBlack, 1}, red},
                        Rectangle{{1800, 150}, {2400, 600}, Pen{paletteColour(9), 1}, {}}};
  // In pixels the filled box runs from (10, 10) to (100, 100) and the open one from (120, 10) to
  // (160, 40), so the probe at (140, 25) lies in the middle of the open box.
  const QImage image = render(drawing, 200, 120);

  EXPECT_EQ(at(image, 55, 55), qcolour(red)) << "inside";
  EXPECT_EQ(at(image, 10, 55), QColor(Qt::black)) << "left edge at 150 twips = 10 px";
  EXPECT_EQ(at(image, 55, 100), QColor(Qt::black)) << "bottom edge at 1500 twips = 100 px";
  EXPECT_EQ(at(image, 5, 5), QColor(Qt::white)) << "outside";
  EXPECT_EQ(at(image, 140, 25), QColor(Qt::white)) << "an unfilled box stays open";
  EXPECT_EQ(at(image, 120, 25), qcolour(paletteColour(9))) << "its outline in its colour";
}

TEST_F(QtPainter, SectorTurnsCounterClockwiseFromTheRight) {
  // A circle of radius 100 px around (150, 150); probes in the middle of each quadrant.
  struct Probe {
    const char* name;
    int x;
    int y;
  };
  // Each probe is 50 px across and 50 px up or down from the centre, about 71 px away, so it is
  // well inside the radius and far from the quadrant borders. Image y grows downwards, so the
  // upper probes have the smaller y.
  const Probe probes[] = {{"upper right", 200, 100},
                          {"upper left", 100, 100},
                          {"lower left", 100, 200},
                          {"lower right", 200, 200}};
  struct Case {
    const char* name;
    double start;
    double end;
    bool filled[4]; // upper right, upper left, lower left, lower right
  };
  // Angles are in radians, and pi/2 points up on the screen. An end below the start runs on
  // through zero: 3pi/2 to pi/2 covers lower right and upper right. A start of 5pi/2 means the
  // same as pi/2, and equal angles mean the full disc, not an empty sector.
  const Case cases[] = {
      {"first quadrant", 0.0, kPi / 2, {true, false, false, false}},
      {"top to left", kPi / 2, kPi, {false, true, false, false}},
      {"three quadrants", kPi / 2, 2 * kPi, {false, true, true, true}},
      {"across the x axis", 3 * kPi / 2, kPi / 2, {true, false, false, true}},
      {"beyond a whole turn", kPi / 2 + 2 * kPi, kPi, {false, true, false, false}},
      {"equal angles: the whole disc", kPi / 2, kPi / 2, {true, true, true, true}},
  };
  const Colour fill = paletteColour(14);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Drawing drawing{Sector{{2250, 2250}, 1500, c.start, c.end, fill, Pen{}}};
    const QImage image = render(drawing, 300, 300);
    for (int i = 0; i < 4; ++i) {
      SCOPED_TRACE(probes[i].name);
      EXPECT_EQ(at(image, probes[i].x, probes[i].y),
                c.filled[i] ? qcolour(fill) : QColor(Qt::white));
    }
    // The rim is at x = 250, so this probe at 255 is 5 px outside it.
    EXPECT_EQ(at(image, 150 + 100 + 5, 150), QColor(Qt::white)) << "nothing beyond the radius";
  }
}

TEST_F(QtPainter, SectorOutlinesItsRadii) {
  // From the top to the left: both radii are black lines from the centre.
  const Drawing drawing{Sector{{1500, 1500}, 1200, kPi / 2, kPi, kWhite, Pen{kBlack, 1}}};
  const QImage image = render(drawing, 200, 200);
  EXPECT_EQ(at(image, 100, 50), QColor(Qt::black)) << "radius up";
  EXPECT_EQ(at(image, 50, 100), QColor(Qt::black)) << "radius left";
  EXPECT_EQ(at(image, 150, 100), QColor(Qt::white)) << "no radius to the right";
}

TEST_F(QtPainter, LineWidthCountsDevicePixelsAndDotsLeaveGaps) {
  // Counts each pixel that is not pure white, so partly covered edge pixels count as well.
  const auto inkInColumn = [](const QImage& image, int x) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
      count += image.pixel(x, y) != qRgb(255, 255, 255) ? 1 : 0;
    }
    return count;
  };
  const auto inkInRow = [](const QImage& image, int y, int from, int to) {
    int count = 0;
    for (int x = from; x < to; ++x) {
      count += image.pixel(x, y) != qRgb(255, 255, 255) ? 1 : 0;
    }
    return count;
  };

  // The line lies at y = 20 px from x = 10 to x = 190. Four device pixels of width may touch a
  // fifth row when edges are smoothed, hence the upper limit of 5. A width read as twips would be
  // about a quarter of a pixel and fail.
  const QImage wide = render({Line{{150, 300}, {2850, 300}, Pen{kBlack, 4}}}, 200, 40);
  const int thickness = inkInColumn(wide, 100);
  EXPECT_GE(thickness, 4);
  EXPECT_LE(thickness, 5);

  const QImage solid = render({Line{{150, 300}, {2850, 300}, Pen{kBlack, 1}}}, 200, 40);
  const QImage dotted =
      render({Line{{150, 300}, {2850, 300}, Pen{kBlack, 1, LineStyle::Dotted}}}, 200, 40);
  // Columns 20 to 179 stay clear of both line ends, so a solid line must ink all 160 of them. The
  // dotted line gets a wide range, because the exact dot pattern does not matter here, just that
  // there are both dots and gaps.
  const int solidInk = inkInRow(solid, 20, 20, 180);
  const int dottedInk = inkInRow(dotted, 20, 20, 180);
  EXPECT_EQ(solidInk, 160);
  EXPECT_GT(dottedInk, 20);
  EXPECT_LT(dottedInk, 120);
}

TEST_F(QtPainter, TextStandsAtItsAnchor) {
  // Anchor at (150, 100) px; the ink must lie on the named side of it.
  struct Case {
    const char* name;
    HorizontalAnchor horizontal;
    VerticalAnchor vertical;
  };
  const Case cases[] = {
      {"top left", HorizontalAnchor::Left, VerticalAnchor::Top},
      {"centred", HorizontalAnchor::Centre, VerticalAnchor::Centre},
      {"bottom right", HorizontalAnchor::Right, VerticalAnchor::Bottom},
  };
  const Colour red = paletteColour(12);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Font font;
    font.pointSize = 24;
    font.bold = true;
    // "HHHH" has no descenders and nearly straight sides, so its ink stays close to the edges of
    // the text box. At 24 pt the font is 480 twips, or 32 px, high.
    const Drawing drawing{Text{{2250, 1500}, "HHHH", font, red, c.horizontal, c.vertical}};
    const QImage image = render(drawing, 300, 200);
    const QRect ink = inkBounds(image);
    ASSERT_FALSE(ink.isNull());
    switch (c.horizontal) {
    case HorizontalAnchor::Left:
      EXPECT_GE(ink.left(), 150);
      // The 6 px leave room for the blank space a font puts beside its letters; the right anchor
      // allows the same.
      EXPECT_LE(ink.left(), 156);
      break;
    case HorizontalAnchor::Centre:
      EXPECT_NEAR((ink.left() + ink.right()) / 2.0, 150, 4);
      break;
    case HorizontalAnchor::Right:
      EXPECT_LE(ink.right(), 150);
      EXPECT_GE(ink.right(), 144);
      break;
    }
    switch (c.vertical) {
    case VerticalAnchor::Top:
      EXPECT_GT(ink.top(), 100);
      EXPECT_LT(ink.top(), 115) << "capitals start a little below the top of the line";
      break;
    case VerticalAnchor::Centre:
      EXPECT_LT(ink.top(), 100);
      EXPECT_GT(ink.bottom(), 100);
      break;
    case VerticalAnchor::Bottom:
      EXPECT_LT(ink.bottom(), 100);
      break;
    }
    // Smoothed glyph edges blend the text colour with white, so the test asks for one pixel of
    // pure red rather than for red everywhere.
    bool sawTextColour = false;
    for (int y = ink.top(); y <= ink.bottom() && !sawTextColour; ++y) {
      for (int x = ink.left(); x <= ink.right() && !sawTextColour; ++x) {
        sawTextColour = at(image, x, y) == qcolour(red);
      }
    }
    EXPECT_TRUE(sawTextColour);
  }
}

TEST_F(QtPainter, TextSizeFollowsTheScaleNotTheDeviceResolution) {
  Font font;
  font.pointSize = 12;
  const Drawing drawing{Text{{150, 150}, "Portfolio", font}};
  const int atReference = inkBounds(render(drawing, 400, 100)).width();
  // If the painter sized text by the device resolution, 300 dpi would make it about three times as
  // wide as at 96 dpi.
  const int onDenseImage = inkBounds(render(drawing, 400, 100, kWindowScale, 300)).width();
  // The canvas doubles along with the scale so that the larger text is not cut off, which would
  // falsify its width.
  const int doubled = inkBounds(render(drawing, 800, 200, 2 * kWindowScale)).width();
  // 12 pt is 16 px at 15 twips per pixel; nine letters of a sans font are a good 70 px.
  EXPECT_GT(atReference, 50);
  EXPECT_LT(atReference, 110);
  EXPECT_NEAR(onDenseImage, atReference, 3);
  EXPECT_NEAR(doubled, 2 * atReference, 6);
}

TEST_F(QtPainter, BitmapFillsItsBox) {
  const std::uint32_t red = 0xFFFF0000;
  const std::uint32_t green = 0xFF00FF00;
  const std::uint32_t blue = 0xFF0000FF;
  const std::uint32_t black = 0xFF000000;
  // The box covers 10 to 50 px both ways, so each of the four pixels becomes a 20 px block with
  // the seams at 30. Pixels are 0xAARRGGBB, row by row from the top: red and green above, blue and
  // black below. The probes at 15 and 45 keep away from the seams.
  Bitmap bitmap{{150, 150}, 600, 600, 2, 2, {red, green, blue, black}};
  const QImage image = render({bitmap}, 80, 80);
  EXPECT_EQ(at(image, 15, 15), QColor(255, 0, 0));
  EXPECT_EQ(at(image, 45, 15), QColor(0, 255, 0));
  EXPECT_EQ(at(image, 15, 45), QColor(0, 0, 255));
  EXPECT_EQ(at(image, 45, 45), QColor(0, 0, 0));
  EXPECT_EQ(at(image, 5, 5), QColor(Qt::white));

  // Three pixels are left for a 2 by 2 bitmap. The whole bitmap must be dropped, so not even the
  // three present may leave ink.
  bitmap.pixels.pop_back();
  EXPECT_TRUE(inkBounds(render({bitmap}, 80, 80)).isNull()) << "a short pixel list is skipped";
}

} // namespace
} // namespace zarvo
