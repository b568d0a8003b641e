// The explanation dialog: what an evaluation is about to compute, shown before it starts, with
// OK to go on and Cancel to leave it.
//
// The text is written onto the dialog's surface line by line, each text line beginning at the
// evaluation's print column (counted in average character widths of the dialog's font) and
// each line one font height below the one before, from the top left corner of the dialog.
// Sum statistics and total value share the dialog and bring their own text.
//
// The answer goes into the shared answer text: " 1" for OK (Enter), " 2" for Cancel (Esc). A
// dialog closed any other way counts as Cancel, so the evaluation never starts behind the
// user's back. The caption is MainCaption as the caller left it; the dialog does not change it.
#pragma once

#include "evaluation/evaluation_walk.h"

#include <QDialog>
#include <QString>

#include <vector>

class QPushButton;

namespace zarvo {
struct PortfolioState;
}

namespace zarvo::ui {

class ExplanationDialog final : public QDialog {
  Q_OBJECT
public:
  ExplanationDialog(PortfolioState& state, QWidget* parent = nullptr);

  // Clears the surface and writes the text.
  void writeText(const ExplanationText& text);

  // Where a line's text begins, in pixels from the dialog's top left corner.
  QPoint lineOrigin(int index) const;

  void accept() override;
  void reject() override;

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  PortfolioState& m_state;
  QPushButton* m_ok = nullptr;
  QPushButton* m_cancel = nullptr;
  int m_column = 1;
  std::vector<QString> m_lines;
};

// Shows the dialog modally with the text and returns once it has been answered; true for OK.
// The answer is also left in the shared answer text.
bool confirmExplanation(PortfolioState& state, const ExplanationText& text, QWidget* parent);

} // namespace zarvo::ui
