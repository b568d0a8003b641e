/*
 * Keeps one Drawing and paints it through a single helper for both the screen and the copied
 * image. setDrawing only requests a repaint, while picture paints at once from the stored drawing.
 */
#include "ui/chart_area.h"

#include "platform/qt_painter.h"
#include "ui/twips.h"

#include <QPainter>

#include <utility>

namespace zarvo::ui {

namespace {

constexpr double kTwipsToPixels = 1.0 / kTwipsPerPixel;

void paintArea(QPainter& painter, const QSize& size, const Drawing& drawing) {
  // Every pixel must be filled first: WA_OpaquePaintEvent stops Qt from clearing the widget, and a
  // new QImage starts uninitialised.
  painter.fillRect(QRect(QPoint(0, 0), size), Qt::white);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  paintDrawing(painter, drawing, kTwipsToPixels);
}

} // namespace

ChartArea::ChartArea(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("pic1"));
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::NoFocus);
}

void ChartArea::setDrawing(Drawing drawing) {
  m_drawing = std::move(drawing);
  update();
}

void ChartArea::clear() {
  setDrawing({});
}

QImage ChartArea::picture() const {
  QImage image(size(), QImage::Format_RGB32);
  QPainter painter(&image);
  paintArea(painter, size(), m_drawing);
  return image;
}

void ChartArea::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  paintArea(painter, size(), m_drawing);
}

} // namespace zarvo::ui
