/*
 * A modal dialog paints an explanation directly onto its own surface and records the user's answer
 * in the shared state. confirmExplanation() runs the whole cycle: it builds the dialog, hands it
 * the lines, waits in exec() and reads the answer back from the state. accept() and reject() are
 * the two places that write this answer.
 */
#include "ui/explanation_dialog.h"

#include "core/portfolio_state.h"
#include "ui/path_text.h"
#include "ui/shapes.h"
#include "ui/twips.h"
#include "ui/window_style.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPushButton>

#include <string>

namespace zarvo::ui {

namespace {

constexpr double kWidth = 6780;
constexpr double kHeight = 4530;
const QColor kExplanationGreen{128, 255, 128};
constexpr double kPointSize = 9.75;

} // namespace

ExplanationDialog::ExplanationDialog(PortfolioState& state, QWidget* parent)
    : QDialog(parent), m_state(state) {
  setObjectName(QStringLiteral("frmAkStH"));
  useFixedDialogFrame(*this);
  setModal(true);
  setWindowTitle(pathText(state.MainCaption));
  setBackground(*this, kExplanationGreen);
  setFont(programFont(kPointSize, FontWeight::Regular));
  QPalette colours = palette();
  colours.setColor(QPalette::WindowText, Qt::black);
  setPalette(colours);

  auto* frame = new SunkenPanel(this);
  frame->setObjectName(QStringLiteral("shpH"));
  placeChild(*frame, 120, 120, 6495, 3615);

  m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
  m_cancel->setObjectName(QStringLiteral("cmdAbb"));
  placeChild(*m_cancel, 1920, 3840, 1215, 495);
  m_ok = new QPushButton(QStringLiteral("OK"), this);
  m_ok->setObjectName(QStringLiteral("cmdOK"));
  placeChild(*m_ok, 3600, 3840, 1215, 495);
  m_ok->setDefault(true);
  setTabOrder(m_cancel, m_ok);

  connect(m_ok, &QPushButton::clicked, this, &ExplanationDialog::accept);
  connect(m_cancel, &QPushButton::clicked, this, &ExplanationDialog::reject);

  setFixedSize(twipsSize(kWidth, kHeight));
  placeCentred(*this, kWidth, kHeight);
  m_ok->setFocus();
}

// Replaces any earlier text. The lines are converted from UTF-8 into own strings, so the caller's
// views need not outlive the call.
void ExplanationDialog::writeText(const ExplanationText& text) {
  m_column = text.column;
  m_lines.clear();
  for (const std::string_view line : text.lines) {
    m_lines.push_back(QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size())));
  }
  update();
}

// Columns count from 1 and lines from 0. With an average width of 7 and a height of 15 pixels,
// column 3 and index 2 give (14, 30).
QPoint ExplanationDialog::lineOrigin(int index) const {
  const QFontMetrics metrics(font());
  return {(m_column - 1) * metrics.averageCharWidth(), index * metrics.height()};
}

// The answer is stored before the base class ends exec() and sends its signals, so whoever reacts
// to them already finds it.
void ExplanationDialog::accept() {
  m_state.inputResult = kExplanationOk;
  QDialog::accept();
}

// QDialog also sends Esc and the closing of a visible dialog here, which is how those count as
// Cancel.
void ExplanationDialog::reject() {
  m_state.inputResult = kExplanationCancel;
  QDialog::reject();
}

void ExplanationDialog::paintEvent(QPaintEvent* event) {
  QDialog::paintEvent(event);
  QPainter painter(this);
  painter.setFont(font());
  painter.setPen(Qt::black);
  const QFontMetrics metrics(font());
  for (std::size_t index = 0; index < m_lines.size(); ++index) {
    // An empty line draws nothing but still uses up its index, so the lines below keep their
    // distance.
    if (m_lines[index].isEmpty()) {
      continue;
    }
    const QPoint origin = lineOrigin(static_cast<int>(index));
    // drawText() expects the baseline, not the top of the line: with a top of 30 and an ascent of
    // 12, the text is drawn at 42.
    painter.drawText(origin.x(), origin.y() + metrics.ascent(), m_lines[index]);
  }
}

bool confirmExplanation(PortfolioState& state, const ExplanationText& text, QWidget* parent) {
  ExplanationDialog dialog(state, parent);
  dialog.writeText(text);
  dialog.exec();
  return state.inputResult == kExplanationOk;
}

} // namespace zarvo::ui
