#include "ui/path_elision.h"

#include <QFontMetrics>
#include <QLabel>

namespace zarvo::ui {

QString elidedPath(const QString& path, const QFontMetrics& metrics, int width) {
  if (metrics.horizontalAdvance(path) <= width) {
    return path;
  }
  const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
  const QString name = slash < 0 ? QString() : path.mid(slash);
  const QString folders = slash < 0 ? path : path.left(slash);
  const int room = width - metrics.horizontalAdvance(name);
  // The folders keep at least a character on either side of the "…"; otherwise the name is too
  // wide to stand whole, and the middle of the whole path goes.
  const int least = metrics.horizontalAdvance(QStringLiteral("/\u2026/"));
  if (name.isEmpty() || room < least) {
    return metrics.elidedText(path, Qt::ElideMiddle, width);
  }
  return metrics.elidedText(folders, Qt::ElideMiddle, room) + name;
}

void showPath(QLabel& label, const QString& path) {
  label.setToolTip(path);
  label.setText(elidedPath(path, label.fontMetrics(), label.contentsRect().width()));
}

} // namespace zarvo::ui
