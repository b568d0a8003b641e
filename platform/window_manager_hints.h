// What a window asks the window manager to offer on its frame.
//
// The program's windows have a fixed size, and none of them may be maximised. The dialogs
// (the info, help, explanation, new-card and save-prompt windows) are answered, not put
// away, so they offer no minimise either. The windows that stand for the program while the
// main window is hidden (the summary, the card and the evaluation windows) may be minimised
// through the window manager's menu or keys, without a button of their own, and keep their
// place in the taskbar to be brought back from it.
//
// Qt's window flags cannot say "move only": a frame without minimise, maximise and close
// buttons leaves every function to the window manager. So the functions are set on the X
// window itself, in the Motif hints every X window manager reads. On any other platform
// (the offscreen one of the tests) the request does nothing.
#pragma once

class QWidget;

namespace zarvo {

enum class WindowRole {
  Dialog,        // moved only
  ProgramWindow, // moved and minimised
};

// Asks for the functions of the role; makes the widget's native window if it has none yet.
void askWindowManagerFor(QWidget& window, WindowRole role);

} // namespace zarvo
