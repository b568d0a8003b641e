// Running a file operation that may wait for another program, with the wait shown.
//
// A save or a removal waits a few seconds at most for a reader that holds the file (another
// Zarvo window, a zrvtool command). Run on the window's own thread, that wait would freeze the
// window: nothing repainted, clicks gathering up to act once it is over. So the operation runs
// on a thread of its own while the window's thread only repaints, under the hourglass, and
// every key, click and close request made meanwhile is dropped; the window takes input again
// once the answer is there. The operation must touch nothing of Qt, and nothing else may run
// on the program's state meanwhile: only painting does, and painting reads the widgets.
#pragma once

#include <functional>

namespace zarvo::ui {

void runShowingTheWait(const std::function<void()>& operation);

} // namespace zarvo::ui
