/*
 * Asks for a card title and writes it into the caller's card on OK. The validator applies
 * isAcceptableCardTitle to the user's edits in the field, so takeTitle only has to convert the
 * text to Windows-1252 bytes. The dialog keeps a reference to the card, which must therefore
 * outlive it.
 */
#include "ui/new_card_dialog.h"

#include "core/card.h"
#include "ui/twips.h"
#include "ui/window_style.h"
#include "ui/windows1252.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace zarvo::ui {

namespace {

// In twips, 1440 to the inch: at 96 pixels per inch the dialog measures 313 by 111 pixels.
constexpr double kWidth = 4695;
constexpr double kHeight = 1665;
constexpr QChar kDeletedMark{0x00FF};

} // namespace

bool isAcceptableCardTitle(const QString& text) {
  if (text.size() > static_cast<qsizetype>(kTitleLength)) {
    return false;
  }
  // The mark matters in first place only. The empty test protects front(), which needs at least
  // one character.
  if (!text.isEmpty() && text.front() == kDeletedMark) {
    return false;
  }
  for (const QChar character : text) {
    if (!isTypableTitleCharacter(character)) {
      return false;
    }
  }
  return true;
}

CardTitleValidator::CardTitleValidator(QObject* parent) : QValidator(parent) {}

QValidator::State CardTitleValidator::validate(QString& input, int&) const {
  // There is no Intermediate state, because typing more never repairs a refused text. Deletions
  // are checked as well: with "aÿ" in the field, removing the "a" is refused, since "ÿ" would then
  // stand first.
  return isAcceptableCardTitle(input) ? Acceptable : Invalid;
}

NewCardDialog::NewCardDialog(Card& card, QWidget* parent)
    : QDialog(parent), m_card(card), m_title(new QLineEdit(this)),
      m_cancel(new QPushButton(QStringLiteral("Cancel"), this)),
      m_ok(new QPushButton(QStringLiteral("OK"), this)) {
  useFixedDialogFrame(*this);
  setWindowTitle(QStringLiteral("Create New Card"));
  setBackground(*this, kWindowGrey);
  setFont(programFont(9.75, FontWeight::Bold));

  makeLabel(this, "lblNKa", QStringLiteral("Card title (26 characters max.):"), 120, 120, 4575, 255,
            font());

  m_title->setObjectName(QStringLiteral("txtNKa"));
  placeChild(*m_title, 120, 480, 4455, 360);
  m_title->setMaxLength(static_cast<int>(kTitleLength));
  m_title->setValidator(new CardTitleValidator(m_title));
  setFieldBackground(*m_title, kInputYellow);
  setTextColour(*m_title, Qt::black);

  m_cancel->setObjectName(QStringLiteral("cmdAbb"));
  placeChild(*m_cancel, 120, 1080, 1215, 495);
  m_ok->setObjectName(QStringLiteral("cmdOK"));
  placeChild(*m_ok, 3360, 1080, 1215, 495);
  m_ok->setDefault(true);

  connect(m_ok, &QPushButton::clicked, this, &NewCardDialog::takeTitle);
  // Esc reaches reject() as well, which is what the Cancel button does.
  connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

  setTabOrder(m_title, m_cancel);
  setTabOrder(m_cancel, m_ok);

  setFixedSize(twipsSize(kWidth, kHeight));
  placeCentred(*this, kWidth, kHeight);
  m_title->setFocus();
}

void NewCardDialog::takeTitle() {
  // The validator lets no character in that Windows-1252 cannot store.
  if (const auto bytes = toWindows1252(m_title->text())) {
    m_card.title = *bytes;
  }
  // Ends the dialog, so the title has to be stored before it. An empty title is accepted too.
  accept();
}

} // namespace zarvo::ui
