/*
 * Builds a small modal window of fixed size from panels, labels and pictures placed in twips, with
 * OK as its default button. The constructor does all the work, and showInfo runs the window until
 * it is closed. No state is read or changed, and the dialog's result is dropped.
 */
#include "ui/info_window.h"

#include "core/window_caption.h"
#include "ui/pictures.h"
#include "ui/shapes.h"
#include "ui/twips.h"
#include "ui/window_style.h"

#include <QLabel>
#include <QPushButton>

namespace zarvo::ui {

namespace {

constexpr double kWidth = 5775;
constexpr double kHeight = 5310;
const QColor kInfoYellow{255, 255, 128};

// The parent owns the panel. Panels have to be made before the labels that lie on them, since a
// later sibling is drawn on top.
void addPanel(QWidget* parent, double left, double top, double width, double height) {
  auto* panel = new SunkenPanel(parent);
  placeChild(*panel, left, top, width, height);
}

// The three pictures share one row at 1920, in the gap between the upper panel, which ends at 240
// + 1455 = 1695, and the lower one, which starts at 2640.
void addPicture(QWidget* parent, const char* objectName, InfoPicture picture, double left) {
  auto* label = new QLabel(parent);
  label->setObjectName(QString::fromLatin1(objectName));
  label->setPixmap(infoPicture(picture));
  label->setAlignment(Qt::AlignCenter);
  placeChild(*label, left, 1920, 495, 495);
}

} // namespace

InfoWindow::InfoWindow(QWidget* parent)
    : QDialog(parent), m_ok(new QPushButton(QStringLiteral("OK"), this)) {
  useFixedDialogFrame(*this);
  setWindowTitle(fromUtf8(windowName(kInfoWindowName)));
  setBackground(*this, kInfoYellow);

  // Everything is centred on 2887.5, half the width of 5775: the panels by 600 + 4575 / 2, the OK
  // button by 2280 + 1215 / 2. A new width means moving every left edge.
  addPanel(this, 600, 240, 4575, 1455);
  addPanel(this, 600, 2640, 4575, 1935);

  const QFont heading = programFont(9.75, FontWeight::Bold);
  const QFont small = programFont(8.25, FontWeight::Regular);
  makeLabel(this, "lblTitel1", QStringLiteral("Portfolio Manager"), 1320, 360, 3135, 255, heading,
            Qt::AlignHCenter | Qt::AlignTop);
  makeLabel(this, "lblTitel2", QStringLiteral("*** Zarvo for Linux ***"), 1320, 600, 3135, 255,
            heading, Qt::AlignHCenter | Qt::AlignTop);
  makeLabel(this, "lblTitel3", QStringLiteral("Version 1.10 E"), 1320, 840, 3135, 255, small,
            Qt::AlignHCenter | Qt::AlignTop);

  addPicture(this, "picTitel1", InfoPicture::Cards, 1440);
  addPicture(this, "picTitel2", InfoPicture::Pie, 2640);
  addPicture(this, "picTitel3", InfoPicture::Chart, 3840);

  makeLabel(this, "lblTitel4",
            QStringLiteral("A card for every stock you hold:\n"
                           "purchases, sales, dividends and fees,\n"
                           "averages, yields, statistics and charts."),
            720, 2880, 4335, 1455, small, Qt::AlignHCenter | Qt::AlignVCenter);

  m_ok->setObjectName(QStringLiteral("cmdStart"));
  placeChild(*m_ok, 2280, 4680, 1215, 495);
  m_ok->setDefault(true);
  connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);

  setFixedSize(twipsSize(kWidth, kHeight));
  placeCentred(*this, kWidth, kHeight);
  m_ok->setFocus();
}

void showInfo(QWidget* parent) {
  InfoWindow window(parent);
  window.exec();
}

} // namespace zarvo::ui
