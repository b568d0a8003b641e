#include "platform/qt_painter.h"

#include <QColor>
#include <QFontMetricsF>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <type_traits>

namespace zarvo {
namespace {

constexpr double kTwipsPerPoint = 20.0;

QColor toQColor(Colour colour) {
  return QColor(colour.red, colour.green, colour.blue);
}

QPointF toDevice(Point point, double twipsToDevice) {
  return QPointF(point.x * twipsToDevice, point.y * twipsToDevice);
}

QPen toQPen(const Pen& pen) {
  QPen result(toQColor(pen.colour));
  result.setWidthF(std::max(pen.width, 1.0));
  switch (pen.style) {
  case LineStyle::Solid:
    result.setStyle(Qt::SolidLine);
    result.setCapStyle(Qt::RoundCap);
    result.setJoinStyle(Qt::RoundJoin);
    break;
  case LineStyle::Dotted:
    // Flat ends keep the dots apart; square ones would grow them into dashes.
    result.setStyle(Qt::DotLine);
    result.setCapStyle(Qt::FlatCap);
    break;
  }
  return result;
}

double degrees(double radians) {
  return radians * 180.0 / std::numbers::pi;
}

// How far the sector turns counter-clockwise from its start to its end, in (0, 2 pi].
double sweepOf(const Sector& sector) {
  constexpr double turn = 2.0 * std::numbers::pi;
  double sweep = std::fmod(sector.endAngle - sector.startAngle, turn);
  if (sweep <= 0.0) {
    sweep += turn;
  }
  return sweep;
}

void paintText(QPainter& painter, const Text& text, double twipsToDevice) {
  const QFont font = toQFont(text.font, twipsToDevice, *painter.device());
  const QFontMetricsF metrics(font, painter.device());
  const QString content = QString::fromStdString(text.text);
  const QPointF anchor = toDevice(text.position, twipsToDevice);

  double left = anchor.x();
  switch (text.horizontal) {
  case HorizontalAnchor::Left:
    break;
  case HorizontalAnchor::Centre:
    left -= metrics.horizontalAdvance(content) / 2.0;
    break;
  case HorizontalAnchor::Right:
    left -= metrics.horizontalAdvance(content);
    break;
  }
  double top = anchor.y();
  switch (text.vertical) {
  case VerticalAnchor::Top:
    break;
  case VerticalAnchor::Centre:
    top -= metrics.lineSpacing() / 2.0;
    break;
  case VerticalAnchor::Bottom:
    top -= metrics.lineSpacing();
    break;
  }

  painter.setFont(font);
  painter.setPen(toQColor(text.colour));
  // A date of a right-to-left locale holds right-to-left marks ("24<RLM>/12<RLM>/2026"): laid out
  // from the left its day would stand before the year. It is read in its own direction, as the
  // windows' labels show it, and still begins at its anchor.
  painter.setLayoutDirection(content.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
  painter.drawText(QPointF(left, top + metrics.ascent()), content);
}

void paintLine(QPainter& painter, const Line& line, double twipsToDevice) {
  painter.setPen(toQPen(line.pen));
  painter.drawLine(toDevice(line.from, twipsToDevice), toDevice(line.to, twipsToDevice));
}

void paintRectangle(QPainter& painter, const Rectangle& rectangle, double twipsToDevice) {
  painter.setPen(toQPen(rectangle.pen));
  if (rectangle.fill) {
    painter.setBrush(toQColor(*rectangle.fill));
  } else {
    painter.setBrush(Qt::NoBrush);
  }
  painter.drawRect(
      QRectF(toDevice(rectangle.from, twipsToDevice), toDevice(rectangle.to, twipsToDevice))
          .normalized());
}

void paintSector(QPainter& painter, const Sector& sector, double twipsToDevice) {
  const QPointF centre = toDevice(sector.centre, twipsToDevice);
  const double radius = sector.radius * twipsToDevice;
  const QRectF circle(centre.x() - radius, centre.y() - radius, 2.0 * radius, 2.0 * radius);

  // Qt's angles, like ours, turn counter-clockwise on the page from three o'clock.
  QPainterPath path;
  path.moveTo(centre);
  path.arcTo(circle, degrees(sector.startAngle), degrees(sweepOf(sector)));
  path.closeSubpath();

  painter.setPen(toQPen(sector.outline));
  painter.setBrush(toQColor(sector.fill));
  painter.drawPath(path);
}

void paintBitmap(QPainter& painter, const Bitmap& bitmap, double twipsToDevice) {
  if (bitmap.pixelWidth <= 0 || bitmap.pixelHeight <= 0 ||
      bitmap.pixels.size() != static_cast<std::size_t>(bitmap.pixelWidth) *
                                  static_cast<std::size_t>(bitmap.pixelHeight)) {
    return;
  }
  // The pixels are 0xAARRGGBB words, which is what ARGB32 holds in memory on every byte order.
  const QImage image(reinterpret_cast<const uchar*>(bitmap.pixels.data()), bitmap.pixelWidth,
                     bitmap.pixelHeight, bitmap.pixelWidth * 4, QImage::Format_ARGB32);
  const QPointF topLeft = toDevice(bitmap.topLeft, twipsToDevice);
  painter.drawImage(
      QRectF(topLeft.x(), topLeft.y(), bitmap.width * twipsToDevice, bitmap.height * twipsToDevice),
      image);
}

} // namespace

QFont toQFont(const Font& font, double twipsToDevice, const QPaintDevice& device) {
  QFont result;
  if (!font.family.empty()) {
    result.setFamily(QString::fromStdString(font.family));
  }
  // Qt sets a point size at the device's own resolution; this size makes the text as many
  // device pixels high as its twips are at the drawing's scale, whatever the device claims.
  const double devicePixels = font.pointSize * kTwipsPerPoint * twipsToDevice;
  result.setPointSizeF(devicePixels * 72.0 / device.logicalDpiY());
  result.setBold(font.bold);
  result.setItalic(font.italic);
  result.setUnderline(font.underline);
  result.setStrikeOut(font.strikeout);
  return result;
}

void paintPrimitive(QPainter& painter, const Primitive& primitive, double twipsToDevice) {
  painter.save();
  std::visit(
      [&painter, twipsToDevice](const auto& item) {
        using Item = std::decay_t<decltype(item)>;
        if constexpr (std::is_same_v<Item, Text>) {
          paintText(painter, item, twipsToDevice);
        } else if constexpr (std::is_same_v<Item, Line>) {
          paintLine(painter, item, twipsToDevice);
        } else if constexpr (std::is_same_v<Item, Rectangle>) {
          paintRectangle(painter, item, twipsToDevice);
        } else if constexpr (std::is_same_v<Item, Sector>) {
          paintSector(painter, item, twipsToDevice);
        } else if constexpr (std::is_same_v<Item, Bitmap>) {
          paintBitmap(painter, item, twipsToDevice);
        } else {
          static_assert(std::is_same_v<Item, PageBreak>, "paintPrimitive misses a primitive");
        }
      },
      primitive);
  painter.restore();
}

void paintDrawing(QPainter& painter, const Drawing& drawing, double twipsToDevice) {
  for (const Primitive& primitive : drawing) {
    paintPrimitive(painter, primitive, twipsToDevice);
  }
}

} // namespace zarvo
