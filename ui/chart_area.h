// The chart window's drawing area: a white picture box that shows a Drawing.
//
// The charts are computed as drawings by the evaluation layer; this widget only paints the
// current one at the window's 15 twips per pixel, with the same painter that prints them and
// that zrvtool uses for its pictures, so the screen, the paper and the picture agree. It keeps
// what it was last given until it is given something else, as a picture box keeps its output.
#pragma once

#include "core/drawing.h"

#include <QImage>
#include <QWidget>

namespace zarvo::ui {

class ChartArea final : public QWidget {
  Q_OBJECT
public:
  explicit ChartArea(QWidget* parent);

  // Shows the drawing instead of the one before. The repaint is left to the event loop, so a
  // caller that replaces the drawing often within a frame paints it only once.
  void setDrawing(Drawing drawing);
  void clear();
  const Drawing& drawing() const { return m_drawing; }

  // The area as it shows now, white with the drawing, one pixel per logical pixel of the area.
  QImage picture() const;

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  Drawing m_drawing;
};

} // namespace zarvo::ui
