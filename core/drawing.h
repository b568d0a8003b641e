// Drawing as data.
//
// The printouts (a form, the portfolio summary) and the charts are worked out as an ordered
// list of primitives, a Drawing, instead of being painted while they are computed. A test can
// then check what would be drawn, this text at that point, this sector in that colour, without
// a display or a printer; and one small painter in the platform layer draws the same list on a
// window, on a printer page or into an image, so the screen and the paper cannot disagree.
//
// Coordinates are twips (1/1440 inch), the unit of every window layout, as doubles: centring
// a text gives half twips, and user coordinates (UserScale) give fractions. They count from the
// top left of the area drawn on, x to the right and y downwards; on a printer that is the
// top left of the page's printable area. Line widths are not twips but dots of the device, as
// the classic drawing width is: a chart line of width 4 is four pixels on the window, and a
// printed line of width 2 stays a fine line on a high-resolution printer. Texts are UTF-8.
//
// Every field has a default, so that a primitive can be written with its leading fields only.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

namespace zarvo {

struct Colour {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;

  friend bool operator==(const Colour&, const Colour&) = default;
};

inline constexpr Colour kBlack{0, 0, 0};
inline constexpr Colour kWhite{255, 255, 255};

// The 16 colours of the classic desktop palette, by number: 0 black, 1 dark blue, 2 dark
// green, 3 dark cyan, 4 dark red, 5 dark magenta, 6 brown, 7 light grey, 8 dark grey, 9 blue,
// 10 green, 11 cyan, 12 red, 13 magenta, 14 yellow, 15 white.
inline constexpr std::array<Colour, 16> kPalette{{
    {0, 0, 0},
    {0, 0, 128},
    {0, 128, 0},
    {0, 128, 128},
    {128, 0, 0},
    {128, 0, 128},
    {128, 128, 0},
    {192, 192, 192},
    {128, 128, 128},
    {0, 0, 255},
    {0, 255, 0},
    {0, 255, 255},
    {255, 0, 0},
    {255, 0, 255},
    {255, 255, 0},
    {255, 255, 255},
}};

// A palette colour by number. The number is taken modulo 16 (a negative one too), because the
// pie chart counts its colours down from the top of the palette and wraps.
constexpr Colour paletteColour(int index) {
  const int wrapped = ((index % 16) + 16) % 16;
  return kPalette[static_cast<std::size_t>(wrapped)];
}

struct Font {
  std::string family{}; // empty: the device's default font, the fallback when a family is missing
  double pointSize = 8.25;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strikeout = false;

  friend bool operator==(const Font&, const Font&) = default;
};

struct Point {
  double x = 0.0;
  double y = 0.0;

  friend bool operator==(const Point&, const Point&) = default;
};

enum class LineStyle { Solid, Dotted };

struct Pen {
  Colour colour = kBlack;
  double width = 1.0; // dots of the device, at least one is drawn
  LineStyle style = LineStyle::Solid;

  friend bool operator==(const Pen&, const Pen&) = default;
};

// Which point of the text's box the position names. Left and Top make it the text's top left
// corner, where the classic printer's CurrentX and CurrentY stand when it prints; the other
// anchors let a chart centre or right-align a label although only the device can measure it.
enum class HorizontalAnchor { Left, Centre, Right };
enum class VerticalAnchor { Top, Centre, Bottom };

// One line of text, drawn without a background.
struct Text {
  Point position{};
  std::string text{};
  Font font{};
  Colour colour = kBlack;
  HorizontalAnchor horizontal = HorizontalAnchor::Left;
  VerticalAnchor vertical = VerticalAnchor::Top;

  friend bool operator==(const Text&, const Text&) = default;
};

struct Line {
  Point from{};
  Point to{};
  Pen pen{};

  friend bool operator==(const Line&, const Line&) = default;
};

// A box between two opposite corners, given in either order; the outline is always drawn.
struct Rectangle {
  Point from{};
  Point to{};
  Pen pen{};
  std::optional<Colour> fill{}; // nothing: the box is not filled

  friend bool operator==(const Rectangle&, const Rectangle&) = default;
};

// A filled slice of a circle with both radii and its arc outlined. Angles are radians,
// counter-clockwise from the positive x axis as seen on the page (so pi/2 is straight up, as
// y grows downwards). The slice runs counter-clockwise from the start to the end angle, across
// the positive x axis when the end is the smaller; equal angles give the whole disc, which is
// what a pie of a single slice needs.
struct Sector {
  Point centre{};
  double radius = 0.0;
  double startAngle = 0.0;
  double endAngle = 0.0;
  Colour fill = kWhite;
  Pen outline{};

  friend bool operator==(const Sector&, const Sector&) = default;
};

// A picture stretched over a box, for printing a window as an image. Pixels are row by row
// from the top, each 0xAARRGGBB; a bitmap whose pixel count does not match its size is
// skipped.
struct Bitmap {
  Point topLeft{};
  double width = 0.0;
  double height = 0.0;
  int pixelWidth = 0;
  int pixelHeight = 0;
  std::vector<std::uint32_t> pixels{};

  friend bool operator==(const Bitmap&, const Bitmap&) = default;
};

// The end of a printed page: what follows goes on the next one. A window or an image has a
// single page and ignores it. The end of the document is not an item of the list but the
// printing surface's end(), because it must happen also when drawing failed half-way.
struct PageBreak {
  friend bool operator==(const PageBreak&, const PageBreak&) = default;
};

using Primitive = std::variant<Text, Line, Rectangle, Sector, Bitmap, PageBreak>;
using Drawing = std::vector<Primitive>;

// Moves every primitive of a drawing by (dx, dy) twips: a chart computed for its own drawing
// area is printed somewhere else on the page, a form's controls below its title band.
inline void shift(Drawing& drawing, double dx, double dy) {
  const auto move = [dx, dy](Point& point) {
    point.x += dx;
    point.y += dy;
  };
  for (Primitive& primitive : drawing) {
    std::visit(
        [&move](auto& item) {
          using Item = std::decay_t<decltype(item)>;
          if constexpr (std::is_same_v<Item, Text>) {
            move(item.position);
          } else if constexpr (std::is_same_v<Item, Line> || std::is_same_v<Item, Rectangle>) {
            move(item.from);
            move(item.to);
          } else if constexpr (std::is_same_v<Item, Sector>) {
            move(item.centre);
          } else if constexpr (std::is_same_v<Item, Bitmap>) {
            move(item.topLeft);
          } else {
            static_assert(std::is_same_v<Item, PageBreak>, "shift misses a primitive");
          }
        },
        primitive);
  }
}

// User coordinates of a drawing area, as a picture box's scale sets them: the area's left,
// top, right and bottom edges take the given values, so a chart computes in months and
// amounts and converts to twips only when it adds a primitive. Top greater than bottom makes
// y grow upwards, as on a chart's value axis.
struct UserScale {
  double left = 0.0;
  double top = 0.0;
  double right = 1.0;
  double bottom = 1.0;
  double areaWidth = 0.0; // twips
  double areaHeight = 0.0;

  double toTwipsX(double x) const { return (x - left) / (right - left) * areaWidth; }
  double toTwipsY(double y) const { return (y - top) / (bottom - top) * areaHeight; }
  Point toTwips(double x, double y) const { return {toTwipsX(x), toTwipsY(y)}; }
};

} // namespace zarvo
