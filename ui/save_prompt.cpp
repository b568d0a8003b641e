#include "ui/save_prompt.h"

#include "ui/shapes.h"
#include "ui/twips.h"
#include "ui/window_style.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPushButton>
#include <QWindow>

namespace zarvo::ui {

namespace {

constexpr double kWidth = 4575;
constexpr double kHeight = 2040;

} // namespace

SavePrompt::SavePrompt(QWidget* owner)
    : QDialog(owner), m_no(new QPushButton(QStringLiteral("No"), this)),
      m_cancel(new QPushButton(QStringLiteral("Cancel"), this)),
      m_yes(new QPushButton(QStringLiteral("Yes"), this)) {
  useFixedDialogFrame(*this);
  setWindowTitle(QStringLiteral("Save Changes ?"));
  setBackground(*this, kWindowGrey);
  setFont(programFont(9.75, FontWeight::Bold));

  auto* figure = new SunkenPanel(this, Qt::black);
  figure->setObjectName(QStringLiteral("Figur1"));
  placeChild(*figure, 240, 240, 4095, 855);
  makeLabel(this, "lbl1", QStringLiteral("Card has changed. "), 240, 360, 4095, 375, font(),
            Qt::AlignHCenter | Qt::AlignTop);
  makeLabel(this, "lbl2", QStringLiteral("Save card like this ?"), 240, 720, 4095, 375, font(),
            Qt::AlignHCenter | Qt::AlignTop);

  m_no->setObjectName(QStringLiteral("cmdNein"));
  placeChild(*m_no, 240, 1320, 1215, 495);
  m_cancel->setObjectName(QStringLiteral("cmdAbb"));
  placeChild(*m_cancel, 1680, 1320, 1215, 495);
  m_yes->setObjectName(QStringLiteral("cmdJa"));
  placeChild(*m_yes, 3120, 1320, 1215, 495);
  m_yes->setDefault(true);

  setTabOrder(m_yes, m_no);
  setTabOrder(m_no, m_cancel);

  connect(m_yes, &QPushButton::clicked, this, [this] { answer(SaveAnswer::Yes); });
  connect(m_no, &QPushButton::clicked, this, [this] { answer(SaveAnswer::No); });
  connect(m_cancel, &QPushButton::clicked, this, [this] { answer(SaveAnswer::Cancel); });

  setFixedSize(twipsSize(kWidth, kHeight));
  placeCentred(*this, kWidth, kHeight);
  m_yes->setFocus();
}

void SavePrompt::answer(SaveAnswer given) {
  if (m_answered) {
    return;
  }
  m_answered = true;
  // Hidden first, so that whatever the card window does next happens without the prompt.
  accept();
  Q_EMIT answered(given);
}

void SavePrompt::reject() {
  answer(SaveAnswer::Cancel);
}

void SavePrompt::closeEvent(QCloseEvent* event) {
  if (m_answered) {
    QDialog::closeEvent(event);
  } else {
    event->ignore();
  }
}

SavePrompt* askToSaveCard(QWidget& cardWindow) {
  auto* prompt = new SavePrompt(&cardWindow);
  prompt->setAttribute(Qt::WA_DeleteOnClose);
  // Modal to the card window, which takes no key, click or command while the prompt stands but
  // stays as it looks: a disabled window would grey the very card the user is asked to save.
  prompt->setWindowModality(Qt::WindowModal);
  prompt->show();
  prompt->raise();
  prompt->activateWindow();
  // A click on the card (or any window of the program) while the prompt stands gives that
  // window the keyboard, where no key can act: the keyboard goes back to the prompt, so that
  // Enter and Esc answer it.
  QObject::connect(qApp, &QGuiApplication::focusWindowChanged, prompt, [prompt](QWindow* focused) {
    if (focused != nullptr && focused != prompt->windowHandle() && prompt->isVisible()) {
      prompt->raise();
      prompt->activateWindow();
    }
  });
  return prompt;
}

} // namespace zarvo::ui
