// Writes the program's own 32 x 32 window icon as a PNG file, for the desktop's icon theme:
// the picture a desktop shows at that size is the one the program's windows carry.
#include "ui/pictures/zarvo_icon.xpm"

#include <QImage>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: zarvo_icon_png OUT.png\n", stderr);
    return 2;
  }
  const QImage icon(zarvo_icon);
  if (icon.isNull() || !icon.save(QString::fromLocal8Bit(argv[1]), "PNG")) {
    std::fprintf(stderr, "zarvo_icon_png: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
