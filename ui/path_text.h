// A file's path as the windows show it, alone or in a text that carries one (MainCaption, a
// file refusal that begins with the path).
//
// The program keeps paths as the file system's bytes (CurrentFile, the card's lblpd), since
// that is what opens the file again whatever the characters. A window shows them decoded as
// the system decodes file names, so that a name outside ASCII reads as it does elsewhere on
// the desktop.
#pragma once

#include <QString>

#include <string>

namespace zarvo::ui {

QString pathText(const std::string& path);

} // namespace zarvo::ui
