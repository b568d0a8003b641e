// What the two walk windows, the sum statistics and the total value, share: a fixed window the
// user leaves only by its cancel button, Esc or the desktop, which stops the walk at once.
//
// Leaving is written once here: the walk stops (satz = -1 through the run, so that whatever is
// still pending reads nothing more), closed() tells the owner, which shows the next window
// before this one goes, and the window closes. Esc is the cancel button's key: it leaves only
// while the button is enabled, as a cancel button does, and Enter presses the button while it is
// the default one. For the sum statistics the button is enabled in both of its states, so Esc
// leaves while the cards are read and when the figures are done; the total value disables it
// while "Done" stands, so Esc does nothing during that pause and leaves again once it reads
// "Close".
#pragma once

#include "ui/services.h"

#include <QWidget>

class QPushButton;

namespace zarvo::ui {

class WalkWindow : public QWidget {
  Q_OBJECT
public:
  // The cancel button, Esc and the desktop: stops the walk and closes the window.
  void leave();

Q_SIGNALS:
  // The window has been left by its cancel button, Esc or the desktop.
  void closed();

protected:
  explicit WalkWindow(Services services);

  // Stops the window's own stepping (a timer, a pause) and cancels its run; called once, when
  // the window is left.
  virtual void stopRun() = 0;
  // The button Esc and Enter stand for; the window makes it.
  void setCancelButton(QPushButton& button);
  bool leaving() const { return m_leaving; }

  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

  Services m_services;

private:
  void stopAndAnnounce();

  QPushButton* m_cancelButton = nullptr;
  bool m_leaving = false;
};

} // namespace zarvo::ui
