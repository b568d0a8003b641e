/*
 * Checks the geometry helpers behind drawings: palette lookup by index, moving a finished list of
 * primitives, and mapping chart values to twips. The expected results are worked out by hand from
 * the inputs.
 */
#include "core/drawing.h"

#include <gtest/gtest.h>

namespace zarvo {
namespace {

TEST(Drawing, PaletteColoursWrapModulo16) {
  struct Case {
    int index;
    Colour colour;
  };
  // Negative indexes wrap upwards, so -1 is colour 15 and -16 is colour 0; a bare C++ remainder
  // would stay negative for -1.
  const Case cases[] = {
      {0, {0, 0, 0}},       {1, {0, 0, 128}},      {6, {128, 128, 0}},  {7, {192, 192, 192}},
      {8, {128, 128, 128}}, {12, {255, 0, 0}},     {14, {255, 255, 0}}, {15, {255, 255, 255}},
      {16, {0, 0, 0}},      {-1, {255, 255, 255}}, {-16, {0, 0, 0}},    {31, {255, 255, 255}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(paletteColour(c.index), c.colour);
  }
}

TEST(Drawing, ShiftMovesEveryPrimitive) {
  Drawing drawing{
      Text{{1, 2}, "a"},           Line{{3, 4}, {5, 6}},     Rectangle{{7, 8}, {9, 10}},
      Sector{{11, 12}, 100, 0, 1}, Bitmap{{13, 14}, 20, 30}, PageBreak{},
  };
  // Both points of a line or rectangle move, while a sector's and a bitmap's other numbers stay as
  // they are.
  shift(drawing, 100, -0.5);
  const Drawing expected{
      Text{{101, 1.5}, "a"},
      Line{{103, 3.5}, {105, 5.5}},
      Rectangle{{107, 7.5}, {109, 9.5}},
      Sector{{111, 11.5}, 100, 0, 1},
      Bitmap{{113, 13.5}, 20, 30},
      PageBreak{},
  };
  EXPECT_EQ(drawing, expected);
}

TEST(Drawing, UserScaleWithUpwardValueAxis) {
  // A chart area of 8535 x 4215 twips with months from -20 to 150 across and values from
  // 440 at the top edge down to -40 at the bottom edge.
  const UserScale scale{-20, 440, 150, -40, 8535, 4215};
  struct Case {
    double x;
    double y;
    Point twips;
  };
  // Zero lies 20 of 170 units from the left and 440 of 480 below the top. The last case is the
  // exact middle of both axes.
  const Case cases[] = {
      {-20, 440, {0, 0}},
      {150, -40, {8535, 4215}},
      {0, 0, {20.0 / 170 * 8535, 440.0 / 480 * 4215}},
      {65, 200, {8535.0 / 2, 4215.0 / 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
    const Point p = scale.toTwips(c.x, c.y);
    EXPECT_NEAR(p.x, c.twips.x, 1e-9);
    EXPECT_NEAR(p.y, c.twips.y, 1e-9);
  }
  EXPECT_LT(scale.toTwipsY(400), scale.toTwipsY(0)) << "larger values stand higher";
}

} // namespace
} // namespace zarvo
