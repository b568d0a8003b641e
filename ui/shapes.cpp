/*
 * Paints the sunken outline and two decorative widgets, each redrawn from its stored colours and
 * present size. The widgets share makeDecorative, which keeps them out of focus and mouse
 * handling.
 */
#include "ui/shapes.h"

#include <QPainter>

namespace zarvo::ui {

void paintSunkenOutline(QPainter& painter, const QRect& rect, const QColor& shadow) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setBrush(Qt::NoBrush);
  // Width 0 is a cosmetic pen, one pixel wide under any scaling of the painter.
  painter.setPen(QPen(Qt::white, 0));
  painter.drawRect(rect.adjusted(0, 0, -1, -1));
  // Drawn after the white rectangle, so the top right and bottom left corners take the shadow
  // colour too.
  painter.setPen(QPen(shadow, 0));
  painter.drawLine(rect.topLeft(), rect.topRight());
  painter.drawLine(rect.topLeft(), rect.bottomLeft());
  painter.restore();
}

namespace {

void makeDecorative(QWidget& widget) {
  widget.setAttribute(Qt::WA_TransparentForMouseEvents);
  widget.setFocusPolicy(Qt::NoFocus);
}

} // namespace

SunkenPanel::SunkenPanel(QWidget* parent, QColor shadow) : QWidget(parent), m_shadow(shadow) {
  makeDecorative(*this);
}

void SunkenPanel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  paintSunkenOutline(painter, rect(), m_shadow);
}

OutlinedBox::OutlinedBox(QWidget* parent, QColor fill, QColor outline)
    : QWidget(parent), m_fill(fill), m_outline(outline) {
  makeDecorative(*this);
}

void OutlinedBox::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setPen(QPen(m_outline, 0));
  painter.setBrush(m_fill);
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

} // namespace zarvo::ui
