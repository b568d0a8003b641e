// What the walk windows (the sum statistics, the total value and the rates of return) share: a
// fixed grey window the user leaves only by its cancel button, Esc or the desktop, which stops
// the walk at once, and the pieces they are built of (the frame around the figures, the lines
// across it, the progress box and the cancel button under it).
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
#include "ui/window_style.h"

#include <QWidget>

#include <string_view>

class QFrame;
class QPushButton;

namespace zarvo::ui {

class ProgressBox;

// The measures of the walk windows, in twips.
inline constexpr double kWalkWindowWidth = 9030;
inline constexpr double kWalkWindowHeight = 5550;
inline constexpr double kWalkRowHeight = 255;

// The walk windows' font: 9.75 points, and 12 points for the headings.
QFont walkFont(FontWeight weight);
QFont walkHeadingFont();

class WalkWindow : public QWidget {
  Q_OBJECT
public:
  // The cancel button, Esc and the desktop: stops the walk and closes the window.
  void leave();

Q_SIGNALS:
  // The window has been left by its cancel button, Esc or the desktop.
  void closed();

protected:
  // A fixed border with a caption only, grey, in the walk windows' font; the window is left by
  // its own cancel button. Its size is fixed once its controls are made (fixSize).
  WalkWindow(Services services, const char* designName);

  // Stops the window's own stepping (a timer, a pause) and cancels its run; called once, when
  // the window is left.
  virtual void stopRun() = 0;

  // Centres the window at its size and keeps it so.
  void fixSize(double height = kWalkWindowHeight);
  // Shows the window centred and gives it the keyboard.
  void showCentred();

  // The frame around the figures, which lets the mouse through to them.
  QFrame& addFrame(double left, double top, double width, double height);
  // A black line across the frame, centred on top.
  QFrame& addLine(const char* designName, double left, double top, double width, int lineWidth);
  // The progress box under the frame.
  ProgressBox& addProgressBox(double left);
  // The cancel button under the frame, with the caption it has at the start; Esc and Enter stand
  // for it as said above.
  QPushButton& addCancelButton(std::string_view caption, double left);
  // The button Esc and Enter stand for, where the window makes it itself.
  void setCancelButton(QPushButton& button);
  bool leaving() const { return m_leaving; }

  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

  Services m_services;

private:
  void stopAndAnnounce();

  QPushButton* m_cancelButton = nullptr;
  double m_height = kWalkWindowHeight;
  bool m_leaving = false;
};

} // namespace zarvo::ui
