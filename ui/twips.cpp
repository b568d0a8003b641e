#include "ui/twips.h"

#include <QEvent>
#include <QMetaObject>
#include <QPointer>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace zarvo::ui {

namespace {

constexpr const char* kFrameKeeperName = "frameOnScreen";

// Moves a window whose frame stands beyond the top or the left edge of its screen back onto it,
// each time it is shown, once the window manager has put its frame around it: before that, the
// frame's size is not known. A window whose frame is on the screen is not moved.
class FrameOnScreen final : public QObject {
public:
  explicit FrameOnScreen(QWidget& window) : QObject(&window), m_window(&window) {
    setObjectName(QString::fromLatin1(kFrameKeeperName));
  }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == m_window) {
      if (event->type() == QEvent::Show) {
        m_shown = true;
      } else if (event->type() == QEvent::Paint && m_shown) {
        // The first paint comes after the window manager has framed the window. The move waits
        // until the paint is over.
        m_shown = false;
        QMetaObject::invokeMethod(this, &FrameOnScreen::keepOnScreen, Qt::QueuedConnection);
      }
    }
    return QObject::eventFilter(watched, event);
  }

private:
  void keepOnScreen() {
    if (!m_window || !m_window->isVisible() || m_window->screen() == nullptr) {
      return;
    }
    const QRect area = m_window->screen()->availableGeometry();
    const QRect frame = m_window->frameGeometry();
    const QPoint shift(std::max(0, area.left() - frame.left()),
                       std::max(0, area.top() - frame.top()));
    if (!shift.isNull()) {
      m_window->move(m_window->pos() + shift);
    }
  }

  QPointer<QWidget> m_window;
  bool m_shown = false;
};

} // namespace

int twipsToPixels(double twips) {
  // Adding 0.5 before floor rounds halves upward below zero too: -22.5 twips is -1.5 pixels and
  // becomes -1.
  return static_cast<int>(std::floor(twips / kTwipsPerPixel + 0.5));
}

double pixelsToTwips(int pixels) {
  return static_cast<double>(pixels) * kTwipsPerPixel;
}

QRect twipsRect(double left, double top, double width, double height) {
  // Each value is rounded by itself, so edges can shift by a pixel: left 8 and width 8 end at 2,
  // though 16 twips is pixel 1.
  return {twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height)};
}

QSize twipsSize(double width, double height) {
  return {twipsToPixels(width), twipsToPixels(height)};
}

TwipsPoint CenterOnScreen(double width, double height) {
  return {(kReferenceWidthTwips - width) / 2.0, (kReferenceHeightTwips - height) / 2.0};
}

void placeWindow(QWidget& window, TwipsPoint outerTopLeft, double width, double height) {
  window.resize(twipsSize(width, height));
  // Before the window has its native window, move() positions the frame. A window that has one
  // already (every window that asks the window manager for its functions makes it at once) has
  // its client area put at the point, since the frame's size is not known yet, and the frame
  // is added around it: near the top of the screen its caption would stand above the screen.
  window.move(twipsToPixels(outerTopLeft.left), twipsToPixels(outerTopLeft.top));
  if (window.findChild<QObject*>(QString::fromLatin1(kFrameKeeperName),
                                 Qt::FindDirectChildrenOnly) == nullptr) {
    window.installEventFilter(new FrameOnScreen(window));
  }
}

void placeCentred(QWidget& window, double width, double height) {
  placeWindow(window, CenterOnScreen(width, height), width, height);
}

void placeChild(QWidget& child, double left, double top, double width, double height) {
  child.setGeometry(twipsRect(left, top, width, height));
}

} // namespace zarvo::ui
