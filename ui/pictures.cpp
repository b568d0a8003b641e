/*
 * Builds the icon and the info pictures from XPM arrays compiled into the program. Each call makes
 * a new pixmap, which requires the application object to exist already.
 */
#include "ui/pictures.h"

// The XPM files are C arrays of strings.
#include "ui/pictures/info_cards.xpm"
#include "ui/pictures/info_chart.xpm"
#include "ui/pictures/info_pie.xpm"
#include "ui/pictures/zarvo_icon.xpm"

namespace zarvo::ui {

QIcon programIcon() {
  return QIcon(QPixmap(zarvo_icon));
}

QPixmap infoPicture(InfoPicture picture) {
  switch (picture) {
  case InfoPicture::Cards:
    return QPixmap(info_cards);
  case InfoPicture::Pie:
    return QPixmap(info_pie);
  case InfoPicture::Chart:
    return QPixmap(info_chart);
  }
  return {};
}

} // namespace zarvo::ui
