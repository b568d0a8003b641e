// The card window's controls: made on its client area and laid out as the card form has them
// (card/card_form.h), with the fixed headings and captions of the layout besides.
//
// The labels follow the old caption rule of the layouts: a caption marks an access key with
// "&" and writes a literal ampersand as "&&". A label shows the caption with that rule applied
// and keeps the caption itself in its "caption" property, so that whatever reads the window's
// labels later (a printout) sees the same text as the layout.
#pragma once

#include "card/card_form.h"
#include "card/card_view.h"
#include "core/card.h"
#include "ui/card_input.h"

#include <QString>

#include <array>

class QLabel;
class QLineEdit;
class QWidget;

namespace zarvo::ui {

// The text a label shows for a caption: "&&" is one ampersand, and an "&" before any other
// character only marks it as the access key and is not shown.
QString shownCaption(const QString& caption);

// The caption the label was given, with its access-key marks; its text is shownCaption of it.
QString captionOf(const QLabel& label);

// Gives the label its caption and shows it by the caption rule.
void setLabelCaption(QLabel& label, const QString& caption);

// The design name of an element of a control array: "lblS(11)", "mnuZk(3)".
QString indexedName(const char* arrayName, int index);

// A box of the form where the input boxes are placed.
BoxPlace boxPlace(const FormBox& box);

// The controls a card's texts go into, and the two yellow boxes, hidden.
struct CardFormControls {
  QLabel* lblT = nullptr;
  QLabel* lblsz = nullptr;
  QLabel* lblpd = nullptr;
  std::array<std::array<QLabel*, kMaxLines>, kCardColumnCount> cells{};
  std::array<QLabel*, kTotalsCells> lblS{};
  QLineEdit* txtIn = nullptr;
  QLineEdit* txtT = nullptr;
};

// Makes every control of the form on the client area: the head row, the column headings
// with the currency unit, the 18 line rows in their box, the TOTALS block and the input boxes.
CardFormControls buildCardForm(QWidget* client, const QString& currencyUnit);

} // namespace zarvo::ui
