/*
 * Asks Qt's font database for candidate families, stopping at the first hit.
 */
#include "platform/program_font.h"

#include <QFontDatabase>
#include <QString>

namespace zarvo {

std::string preferredFamily() {
  for (const char* family : {"Liberation Sans", "Arial", "Arimo"}) {
    // QFontDatabase needs a QGuiApplication constructed beforehand.
    if (QFontDatabase::hasFamily(QString::fromLatin1(family))) {
      return family;
    }
  }
  return {};
}

} // namespace zarvo
