// A path shown in a label narrower than the path.
//
// A portfolio in an ordinary folder has a long path, and its file name is at the end: cutting
// the path at the label's right edge would hide the one part that tells which portfolio is
// open. So a path that does not fit loses the middle of its folders, "…" standing in for what
// is left out; the file name stays whole unless it alone is too wide, and the whole path is
// the label's tooltip.
#pragma once

#include <QString>

class QFontMetrics;
class QLabel;

namespace zarvo::ui {

// The path as it fits in width pixels of the font: whole, or with the middle of its folders
// (or, for a file name wider than that, of the whole path) left out.
QString elidedPath(const QString& path, const QFontMetrics& metrics, int width);

// Shows the path in the label, elided to the label's width, with the whole path as tooltip;
// an empty path clears both.
void showPath(QLabel& label, const QString& path);

} // namespace zarvo::ui
