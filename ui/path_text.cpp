/*
 * Decodes a path's stored bytes with Qt's file name decoding.
 */
#include "ui/path_text.h"

#include <QByteArray>
#include <QFile>

namespace zarvo::ui {

QString pathText(const std::string& path) {
  return QFile::decodeName(QByteArray::fromStdString(path));
}

} // namespace zarvo::ui
