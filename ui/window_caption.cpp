/*
 * Moves the caption into MainCaption first, then titles the window from there, the argument being
 * spent.
 */
#include "ui/window_caption.h"

#include "core/portfolio_state.h"
#include "ui/path_text.h"

#include <QWidget>

namespace zarvo::ui {

void showCaption(QWidget& window, PortfolioState& state, std::string caption) {
  state.MainCaption = std::move(caption);
  window.setWindowTitle(pathText(state.MainCaption));
}

} // namespace zarvo::ui
