#include "ui/waiting.h"

#include "ui/wait_cursor.h"

#include <QApplication>
#include <QEvent>
#include <QObject>

#include <chrono>
#include <future>

namespace zarvo::ui {

namespace {

// Drops the user's input to every window of the program while it exists.
class InputDropper final : public QObject {
public:
  InputDropper() { qApp->installEventFilter(this); }
  ~InputDropper() override { qApp->removeEventFilter(this); }
  InputDropper(const InputDropper&) = delete;
  InputDropper& operator=(const InputDropper&) = delete;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::Close:
      return true;
    default:
      return QObject::eventFilter(watched, event);
    }
  }
};

} // namespace

void runShowingTheWait(const std::function<void()>& operation) {
  const WaitCursor hourglass;
  const InputDropper dropper;
  std::future<void> answer = std::async(std::launch::async, operation);
  // Most operations are over at once; a wait for the lock repaints about once a frame.
  while (answer.wait_for(std::chrono::milliseconds(15)) != std::future_status::ready) {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  }
  // What the user typed or clicked during the wait is dropped, not acted on now.
  QCoreApplication::processEvents();
  answer.get();
}

} // namespace zarvo::ui
