// The program's own pictures: its window icon and the three pictures of the info window.
//
// They are 32 x 32 pictures in the 16 colours of the classic palette, kept as XPM files beside
// this source and compiled into the program, so that nothing is loaded at run time.
#pragma once

#include <QIcon>
#include <QPixmap>

namespace zarvo::ui {

enum class InfoPicture { Cards, Pie, Chart };

QIcon programIcon();
QPixmap infoPicture(InfoPicture picture);

} // namespace zarvo::ui
