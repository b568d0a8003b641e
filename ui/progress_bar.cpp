/*
 * Paints a bordered white box with a bar and its text from the last bar handed in. setBar stores
 * the bar and asks for a repaint only when the picture would differ; paintEvent later lets the bar
 * place itself for the present size and font. Both work from innerRect, so comparison and painting
 * use the same width.
 */
#include "ui/progress_bar.h"

#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>

#include <cmath>

namespace zarvo::ui {

namespace {

const QColor kBoxWhite{255, 255, 255};
const QColor kBorderGrey{128, 128, 128};

QString textOf(const ProgressBar& bar) {
  return QString::fromUtf8(bar.text.data(), static_cast<qsizetype>(bar.text.size()));
}

// What a bar looks like in the box: two bars that differ by less than a pixel and write the
// same text look alike, and repainting for them would only cost time.
bool looksAlike(const std::optional<ProgressBar>& a, const std::optional<ProgressBar>& b,
                int innerWidth) {
  if (a.has_value() != b.has_value()) {
    return false;
  }
  if (!a) {
    return true;
  }
  const auto pixels = [innerWidth](const ProgressBar& bar) {
    // On an inner width of 200, fractions 0.371 and 0.372 give 74.2 and 74.4, both 74 pixels;
    // 0.373 gives 74.6, hence 75 and a repaint.
    return std::lround(bar.fraction * innerWidth);
  };
  return a->text == b->text && pixels(*a) == pixels(*b);
}

} // namespace

ProgressBox::ProgressBox(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("picbar"));
  // Qt then skips clearing the background, so paintEvent has to cover the whole widget, border and
  // inside, even without a bar.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void ProgressBox::setBar(const std::optional<ProgressBar>& bar) {
  if (looksAlike(m_bar, bar, innerRect().width())) {
    // Stored even without a repaint, so that bar() returns the latest one.
    m_bar = bar;
    return;
  }
  m_bar = bar;
  update();
}

QRect ProgressBox::innerRect() const {
  return rect().adjusted(1, 1, -1, -1);
}

void ProgressBox::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setPen(kBorderGrey);
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
  const QRect inner = innerRect();
  painter.fillRect(inner, kBoxWhite);
  if (!m_bar) {
    return;
  }

  const QString text = textOf(*m_bar);
  const QFontMetrics metrics(font());
  const ProgressBar::Placement place = m_bar->place(
      inner.width(), inner.height(), metrics.horizontalAdvance(text), metrics.height());
  const QPoint textTopLeft(inner.left() + static_cast<int>(place.textLeft),
                           inner.top() + static_cast<int>(place.textTop));
  const QRect textBox(textTopLeft, QSize(metrics.horizontalAdvance(text), metrics.height()));
  const QRect filled(inner.topLeft(), QSize(static_cast<int>(std::lround(place.barWidth)),
                                            static_cast<int>(std::lround(place.barHeight))));

  const QPalette& colours = palette();
  painter.setPen(Qt::black);
  painter.drawText(textBox, Qt::AlignLeft | Qt::AlignTop, text);
  painter.fillRect(filled, colours.color(QPalette::Active, QPalette::Highlight));
  // The text is written twice: black first, then, clipped to the bar just painted over it, in the
  // highlight's text colour. A bar ending inside a digit splits that digit's colour there.
  painter.setClipRect(filled);
  painter.setPen(colours.color(QPalette::Active, QPalette::HighlightedText));
  painter.drawText(textBox, Qt::AlignLeft | Qt::AlignTop, text);
}

} // namespace zarvo::ui
