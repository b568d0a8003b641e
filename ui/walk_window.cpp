#include "ui/walk_window.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPushButton>

namespace zarvo::ui {

WalkWindow::WalkWindow(Services services) : m_services(services) {}

void WalkWindow::setCancelButton(QPushButton& button) {
  m_cancelButton = &button;
  connect(&button, &QPushButton::clicked, this, &WalkWindow::leave);
}

void WalkWindow::leave() {
  if (m_leaving) {
    return;
  }
  stopAndAnnounce();
  close();
}

void WalkWindow::stopAndAnnounce() {
  m_leaving = true;
  stopRun();
  // The next window is shown before this one goes, so that the program always has one.
  Q_EMIT closed();
}

void WalkWindow::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  if (m_cancelButton != nullptr && key == Qt::Key_Escape) {
    if (m_cancelButton->isEnabled()) {
      m_cancelButton->click();
    }
    return;
  }
  if (m_cancelButton != nullptr && (key == Qt::Key_Return || key == Qt::Key_Enter) &&
      m_cancelButton->isDefault() && m_cancelButton->isEnabled()) {
    m_cancelButton->click();
    return;
  }
  QWidget::keyPressEvent(event);
}

void WalkWindow::closeEvent(QCloseEvent* event) {
  // Closed from the desktop: as the cancel button.
  if (!m_leaving) {
    stopAndAnnounce();
  }
  event->accept();
}

} // namespace zarvo::ui
