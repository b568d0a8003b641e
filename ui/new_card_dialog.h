// The new-card dialog: asks for the title of a card that is about to be created.
//
// The title field takes only what a card can store: at most 26 characters, each one that
// Windows-1252 has, and never the character of code 255 (ÿ) in first place, because a
// stored title that starts with that byte marks a deleted card and the card would vanish from
// the file. OK hands the text over unchanged, blanks included; Cancel and Esc leave the title
// empty, which the main window reads as "no new card".
#pragma once

#include <QDialog>
#include <QValidator>

class QLineEdit;
class QPushButton;

namespace zarvo {
struct Card;
}

namespace zarvo::ui {

// Refuses any edit that would leave the field with a text a card title cannot be.
class CardTitleValidator final : public QValidator {
  Q_OBJECT
public:
  explicit CardTitleValidator(QObject* parent);
  State validate(QString& input, int& pos) const override;
};

// Whether the text may stand in a card's title field (see above).
bool isAcceptableCardTitle(const QString& text);

class NewCardDialog final : public QDialog {
  Q_OBJECT
public:
  // OK stores the typed title into the card; the card is not touched otherwise.
  NewCardDialog(Card& card, QWidget* parent);

private:
  void takeTitle();

  Card& m_card;
  QLineEdit* m_title;
  QPushButton* m_cancel;
  QPushButton* m_ok;
};

} // namespace zarvo::ui
