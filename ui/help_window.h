// The help window: one of the two help pages, read-only, with a button that switches to the
// other page.
//
// The caller names the page in the shared answer ("1" or "2") and shows the window modally;
// while it is open the answer holds the page shown, and it is empty once the window has
// closed. The window opens at the top right of the reference area, beside the window that
// opened it, so that the user can read the help and still see that window.
#pragma once

#include "ui/help_texts.h"

#include <QDialog>
#include <QPlainTextEdit>

#include <optional>

class QPushButton;

namespace zarvo {
struct PortfolioState;
}

namespace zarvo::ui {

// The page text: the user reads and scrolls but cannot change it, and Left and Right do not
// move the caret.
class HelpPageView final : public QPlainTextEdit {
  Q_OBJECT
public:
  explicit HelpPageView(QWidget* parent);

protected:
  void keyPressEvent(QKeyEvent* event) override;
};

class HelpWindow final : public QDialog {
  Q_OBJECT
public:
  HelpWindow(PortfolioState& state, QWidget* parent);

  std::optional<HelpPage> page() const { return m_page; }

  // Esc: the Close button is also the cancel button.
  void reject() override;

protected:
  void closeEvent(QCloseEvent* event) override;

private:
  void showPage(HelpPage page);
  void switchPage();
  void closeHelp();

  PortfolioState& m_state;
  std::optional<HelpPage> m_page;
  QPushButton* m_seeAlso;
  QPushButton* m_close;
  HelpPageView* m_text;
};

// Opens the help window modally on the page and returns when it has been closed.
void showHelp(PortfolioState& state, HelpPage page, QWidget* parent);

} // namespace zarvo::ui
