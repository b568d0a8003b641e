// The progress bar of the evaluation windows: a white box that fills from the left as the
// walk goes over the file, with the share walked written in its middle ("37%").
//
// What to draw comes from the evaluation layer (Sub_progress); the box only paints it. The bar
// takes the desktop's highlight colour, our stand-in for the colour of an active caption, and
// the part of the percentage that the bar covers is written in the highlight's text colour,
// so the figure stays readable however far the bar has grown.
//
// The box is a painted widget of its own type, not a plain one named like a shape, so that a
// printout of its window leaves it out as it leaves out buttons and input boxes.
#pragma once

#include "evaluation/evaluation_walk.h"

#include <QWidget>

#include <optional>

namespace zarvo::ui {

class ProgressBox final : public QWidget {
  Q_OBJECT
public:
  explicit ProgressBox(QWidget* parent);

  // The bar as Sub_progress made it; nothing leaves the box blank. Repaints only when the
  // bar changes, so that a window may hand it in after every card.
  void setBar(const std::optional<ProgressBar>& bar);
  const std::optional<ProgressBar>& bar() const { return m_bar; }

  // The area inside the box's border, where the bar and the text are drawn.
  QRect innerRect() const;

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  std::optional<ProgressBar> m_bar;
};

} // namespace zarvo::ui
