#include "ui/pictures.h"

#include <QDir>
#include <QSize>
#include <QString>

// The XPM files are C arrays of strings.
#include "ui/pictures/info_cards.xpm"
#include "ui/pictures/info_chart.xpm"
#include "ui/pictures/info_pie.xpm"

// The window icon's renderings are compiled into the ui library, which a static library keeps
// only if something asks for their registration; the registration is named outside any
// namespace.
static void registerIconPictures() {
  Q_INIT_RESOURCE(zarvo_icon_pictures);
}

namespace zarvo::ui {

QIcon programIcon() {
  registerIconPictures();
  QIcon icon;
  // One folder per size, named by it, as in the icon theme.
  const QDir sizes(QStringLiteral(":/icons"));
  for (const QString& size : sizes.entryList(QDir::Dirs)) {
    const int pixels = size.toInt();
    icon.addFile(sizes.filePath(size + QStringLiteral("/org.zarvo.Zarvo.png")),
                 QSize(pixels, pixels));
  }
  return icon;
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
