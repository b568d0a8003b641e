// The program's own pictures: its window icon and the three pictures of the info window.
//
// The info window's are 32 x 32 pictures in the 16 colours of the classic palette, kept as XPM
// files beside this source; the window icon is the icon theme's drawing, desktop/zarvo.svg, at
// every size (cmake/icon.cmake). All are compiled into the program, so that nothing is loaded at
// run time.
#pragma once

#include <QIcon>
#include <QPixmap>

namespace zarvo::ui {

enum class InfoPicture { Cards, Pie, Chart };

QIcon programIcon();
QPixmap infoPicture(InfoPicture picture);

} // namespace zarvo::ui
