/*
 * Builds the card form's widgets on a client area from fixed positions in twips and hands back
 * pointers to those whose contents change later. buildCardForm runs one creator per region, and
 * each fills its part of the same CardFormControls. Labels are made by addLabel, which sets their
 * caption through setLabelCaption, so the raw caption and the shown text start out in step.
 * Headings, fixed captions, the grid box and the line are left out of the result, but carry object
 * names by which they can be found.
 */
#include "ui/card_window_form.h"

#include "ui/new_card_dialog.h"
#include "ui/shapes.h"
#include "ui/twips.h"
#include "ui/window_style.h"

#include <QLabel>
#include <QLineEdit>
#include <QWidget>

namespace zarvo::ui {

namespace {

static_assert(kTotalsCellPlaces.size() == kTotalsCells, "one place for every lblS element");

// Positions and sizes are in twips, 15 to the pixel: the headings start 24 pixels down and are 16
// pixels high. The font sizes below are in points.
constexpr double kHeadingTop = 360;
constexpr double kHeadingHeight = 240;
constexpr double kCellFontSize = 9.75;
constexpr double kTitleFontSize = 13.5;

constexpr Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignTop;
constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignTop;
constexpr Qt::Alignment kCentre = Qt::AlignHCenter | Qt::AlignTop;

// setLabelCaption writes this dynamic property and captionOf reads it; a reader using another name
// would get an empty caption.
const char* const kCaptionProperty = "caption";

Qt::Alignment qtAlignment(CellAlignment alignment) {
  switch (alignment) {
  case CellAlignment::Left:
    return kLeft;
  case CellAlignment::Right:
    return kRight;
  case CellAlignment::Centre:
    return kCentre;
  }
  // Reached only by a value outside the enumerators. The switch has no default, so a compiler that
  // checks enum switches can report a newly added alignment.
  return kLeft;
}

FontWeight fontWeight(CellWeight weight) {
  switch (weight) {
  case CellWeight::Regular:
    return FontWeight::Regular;
  case CellWeight::Bold:
    return FontWeight::Bold;
  }
  return FontWeight::Regular;
}

// The design names of the cell arrays, in the order of CardColumn.
constexpr std::array<const char*, kCardColumnCount> kColumnNames = {
    "lblNo", "lblVg", "lblAn", "lblDa", "lblDu", "lblZG",
};

QLabel* addLabel(QWidget* parent, const QString& objectName, const QString& caption, double left,
                 double top, double width, double height, const QFont& font,
                 Qt::Alignment alignment) {
  QLabel* label = makeLabel(parent, "", QString(), left, top, width, height, font, alignment);
  label->setObjectName(objectName);
  // The label is made without text and gets its caption here, so that the property and the visible
  // text are set together.
  setLabelCaption(*label, caption);
  return label;
}

QLabel* addLabel(QWidget* parent, const QString& objectName, const QString& caption, double left,
                 double top, double width, double height, FontWeight weight,
                 Qt::Alignment alignment) {
  return addLabel(parent, objectName, caption, left, top, width, height,
                  programFont(kCellFontSize, weight), alignment);
}

// A line control: painted only, like the window's other shapes.
QWidget* addLineControl(QWidget* parent, const char* objectName, double left, double right,
                        double y, int widthPixels) {
  auto* line = new QWidget(parent);
  line->setObjectName(QString::fromLatin1(objectName));
  line->setAttribute(Qt::WA_TransparentForMouseEvents);
  line->setFocusPolicy(Qt::NoFocus);
  setBackground(*line, Qt::black);
  const int x = twipsToPixels(left);
  // Both ends are converted to pixels before subtracting, so the right end lands on its own pixel
  // whatever the left one rounds to. The thickness is centred on y: for lne1, y 5880 is pixel 392,
  // and a width of 2 gives a top of 391.
  line->setGeometry(x, twipsToPixels(y) - widthPixels / 2, twipsToPixels(right) - x, widthPixels);
  return line;
}

QLineEdit* addInputBox(QWidget* parent, const char* objectName, const FormBox& place,
                       double pointSize) {
  auto* box = new QLineEdit(parent);
  box->setObjectName(QString::fromLatin1(objectName));
  box->setFont(programFont(pointSize, FontWeight::Bold));
  setFieldBackground(*box, kInputYellow);
  placeChild(*box, place.left, place.top, place.width, place.height);
  // An explicitly hidden child stays hidden when its parent is shown, so the box appears only when
  // it is shown itself.
  box->hide();
  return box;
}

void createHeadRow(QWidget* client, const QString& unit, CardFormControls& controls) {
  controls.lblT = addLabel(client, QStringLiteral("lblT"), QString(), 120, 0, 4575, 375,
                           programFont(kTitleFontSize, FontWeight::Bold), kLeft);
  // The number keeps its right edge; the label reaches further left than the layout's 735
  // twips, so that "* " and a six-digit card number (and any up to the file's last) fit.
  controls.lblsz = addLabel(client, QStringLiteral("lblsz"), QString(), 7800, 0, 1455, kRowHeight,
                            FontWeight::Regular, kRight);
  // The path is in the caption already; the label keeps it for the display without taking
  // room in the head row.
  controls.lblpd = addLabel(client, QStringLiteral("lblpd"), QString(), 4800, 0, 3600, kRowHeight,
                            FontWeight::Regular, kLeft);
  controls.lblpd->hide();

  struct Heading {
    const char* designName;
    QString caption;
    double left;
    double width;
    Qt::Alignment alignment;
  };
  // The captions are QStrings because the last two are put together with the unit: "EUR" gives
  // "Average (EUR)" and "Line Total (EUR)".
  const std::array<Heading, 6> headings = {{
      {"lbl1", QStringLiteral("Line"), 0, 735, kRight},
      {"lbl2", QStringLiteral("Particulars"), 1080, 1215, kLeft},
      {"lbl3", QStringLiteral("Number"), 2400, 1095, kRight},
      {"lbl4", QStringLiteral("Date"), 3600, 1215, kRight},
      {"lbl5", QStringLiteral("Average (") + unit + u')', 5040, 2055, kRight},
      {"lbl6", QStringLiteral("Line Total (") + unit + u')', 7200, 1935, kRight},
  }};
  for (const Heading& heading : headings) {
    addLabel(client, QString::fromLatin1(heading.designName), heading.caption, heading.left,
             kHeadingTop, heading.width, kHeadingHeight, FontWeight::Bold, heading.alignment);
  }
}

void createLineGrid(QWidget* client, CardFormControls& controls) {
  // The box must be made before the cells: later siblings stack above earlier ones, and a white
  // box made last would cover the labels.
  auto* grid = new OutlinedBox(client, Qt::white, Qt::black);
  grid->setObjectName(QStringLiteral("shp1"));
  // The right edge is 120 + 9135 = 9255 twips, the same as that of lblsz in the head row (7800 +
  // 1455).
  placeChild(*grid, 120, kFirstRowTop, 9135, 4335);

  for (std::size_t c = 0; c < kCardColumnCount; ++c) {
    const ColumnPlace& column = kColumnPlaces[c];
    for (int row = 1; row <= kMaxLines; ++row) {
      // Only the number column has a fixed text, its row number; the other cells start empty.
      const QString caption =
          c == static_cast<std::size_t>(CardColumn::No) ? QString::number(row) : QString();
      // Rows count from 1 in the object names and from 0 in the array: "lblNo(1)" is cells[0][0].
      // Code that goes from a name to a cell must subtract one.
      controls.cells[c][static_cast<std::size_t>(row - 1)] =
          addLabel(client, indexedName(kColumnNames[c], row), caption, column.left, rowTop(row),
                   column.width, kRowHeight, FontWeight::Regular, qtAlignment(column.alignment));
    }
  }
}

void createTotals(QWidget* client, CardFormControls& controls) {
  addLineControl(client, "lne1", 120, 9240, 5880, 2);

  struct Caption {
    const char* designName;
    const char* caption;
    double left;
    double top;
    double width;
  };
  // The four captions on the right are 240 twips, or 16 pixels, apart. A further one at that
  // spacing would start at 5880, on the line lne1.
  constexpr std::array<Caption, 5> captions = {{
      {"lbl7", "TOTALS:", 240, 4920, 1335},
      {"lbl8", "Profit/loss from 'carry-over' lines:", 3600, 4920, 3375},
      {"lbl9", "Total payments for purchases:", 3600, 5160, 3375},
      {"lbl10", "Total receipts from sales:", 3600, 5400, 3375},
      {"lbl11", "Dividends/fees:", 3600, 5640, 3375},
  }};
  for (const Caption& caption : captions) {
    addLabel(client, QString::fromLatin1(caption.designName), QString::fromLatin1(caption.caption),
             caption.left, caption.top, caption.width, kRowHeight, FontWeight::Regular, kLeft);
  }

  // The index follows the design numbering from 1, so "lblS(11)" is stored in lblS[10]. Place,
  // weight and alignment come from the card layout's table, not from this function.
  for (int i = 1; i <= kTotalsCells; ++i) {
    const TotalsCellPlace& place = totalsCellPlace(i);
    controls.lblS[static_cast<std::size_t>(i - 1)] =
        addLabel(client, indexedName("lblS", i), QString(), place.left, place.top, place.width,
                 kRowHeight, fontWeight(place.weight), qtAlignment(place.alignment));
  }
}

// These boxes are made after the labels and the grid, so they stack above whatever they overlap
// once shown.
void createInputBoxes(QWidget* client, CardFormControls& controls) {
  controls.txtIn = addInputBox(client, "txtIn", kLineBoxRest, kCellFontSize);
  controls.txtT = addInputBox(client, "txtT", kTitleBox, kTitleFontSize);
  controls.txtT->setMaxLength(static_cast<int>(kTitleLength));
  // The title field takes what the new-card dialog takes: what a stored title can hold.
  controls.txtT->setValidator(new CardTitleValidator(controls.txtT));
}

} // namespace

QString shownCaption(const QString& caption) {
  QString shown;
  shown.reserve(caption.size());
  for (qsizetype i = 0; i < caption.size(); ++i) {
    // A mark is skipped and the character after it is copied unchecked, which turns "A&&B" into
    // "A&B" and "&File" into "File". An ampersand at the very end has nothing to mark and is kept.
    if (caption[i] == u'&' && i + 1 < caption.size()) {
      ++i;
    }
    shown += caption[i];
  }
  return shown;
}

QString captionOf(const QLabel& label) {
  // A label that never went through setLabelCaption has no such property and yields an empty
  // string.
  return label.property(kCaptionProperty).toString();
}

void setLabelCaption(QLabel& label, const QString& caption) {
  label.setProperty(kCaptionProperty, caption);
  label.setText(shownCaption(caption));
}

QString indexedName(const char* arrayName, int index) {
  return QString::fromLatin1(arrayName) + u'(' + QString::number(index) + u')';
}

BoxPlace boxPlace(const FormBox& box) {
  return {static_cast<double>(box.left), static_cast<double>(box.top),
          static_cast<double>(box.width), static_cast<double>(box.height)};
}

// The client area owns the widgets as their parent, so the returned pointers are valid only while
// it and they exist. The order of the calls sets the stacking and the default tab order; the input
// boxes come last to lie on top.
CardFormControls buildCardForm(QWidget* client, const QString& currencyUnit) {
  CardFormControls controls;
  createHeadRow(client, currencyUnit, controls);
  createLineGrid(client, controls);
  createTotals(client, controls);
  createInputBoxes(client, controls);
  return controls;
}

} // namespace zarvo::ui
