// The decorative shapes of the program's windows.
//
// A sunken panel is a white outline whose top and left edges are drawn over by a darker line,
// so the panel looks pressed into the window; the main and the info window use grey for that
// line, the save prompt black. A box is a filled rectangle with an outline, such as the white
// box behind the file name of the main window. Both are painted only: they take no focus and
// let mouse clicks through to whatever lies under them.
#pragma once

#include <QColor>
#include <QWidget>

class QPainter;

namespace zarvo::ui {

inline const QColor kPanelShadowGrey{128, 128, 128};

// Paints the sunken outline on the pixels at the rectangle's border.
void paintSunkenOutline(QPainter& painter, const QRect& rect, const QColor& shadow);

class SunkenPanel final : public QWidget {
  Q_OBJECT
public:
  explicit SunkenPanel(QWidget* parent, QColor shadow = kPanelShadowGrey);
  QColor shadow() const { return m_shadow; }

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  QColor m_shadow;
};

class OutlinedBox final : public QWidget {
  Q_OBJECT
public:
  OutlinedBox(QWidget* parent, QColor fill, QColor outline);

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  QColor m_fill;
  QColor m_outline;
};

} // namespace zarvo::ui
