// A window's caption (core/window_caption.h) written once: into the title bar, decoded as the
// windows show a path, and into MainCaption, which heads the window's printouts.
#pragma once

#include <string>

class QWidget;

namespace zarvo {
struct PortfolioState;
}

namespace zarvo::ui {

void showCaption(QWidget& window, PortfolioState& state, std::string caption);

} // namespace zarvo::ui
