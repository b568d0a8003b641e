// The look the program's windows share: background colours, fonts, dialog frames.
//
// Fonts keep the point sizes of the layouts (9.75 and 8.25 points, 12 points for panel
// titles). The layouts were measured for a narrow sans-serif face: captions fill their
// buttons, and the help pages underline their headings with a row of "=" as long as the
// heading. A face with the widths of Arial keeps those proportions, so the program prefers
// one where the system has it and otherwise takes the system's default sans-serif.
#pragma once

#include <string_view>

#include <QColor>
#include <QFont>

class QLabel;
class QWidget;

namespace zarvo::ui {

// The grey of the windows and dialogs; yellow behind the fields one types into.
inline const QColor kWindowGrey{192, 192, 192};
inline const QColor kInputYellow{255, 255, 0};

enum class FontWeight { Regular, Bold };

// The family every window uses; useProgramFont makes it the application's default.
QString programFamily();

// UTF-8 text from the layers below as a QString.
QString fromUtf8(std::string_view text);
void useProgramFont();

QFont programFont(double pointSize, FontWeight weight);

// Fills the widget's background with the colour; labels and panels on it stay transparent.
void setBackground(QWidget& widget, const QColor& colour);
// Sets the colour of a label's or field's text.
void setTextColour(QWidget& widget, const QColor& colour);
// Sets the background colour behind a text field's text.
void setFieldBackground(QWidget& field, const QColor& colour);

// A fixed dialog frame with a caption but no system menu, no minimise and no maximise box;
// the window manager offers nothing but moving it.
void useFixedDialogFrame(QWidget& window);
// The frame of a window that stands for the program while the main window is hidden: a fixed
// border with a caption only (it is left by its own button); the window manager offers moving
// and minimising, never maximising, and the taskbar keeps its entry.
void useProgramWindowFrame(QWidget& window);

// A label at a twips rectangle with the given text, font and alignment; left and right are
// absolute, also for right-to-left text.
QLabel* makeLabel(QWidget* parent, const char* objectName, const QString& text, double left,
                  double top, double width, double height, const QFont& font,
                  Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop);

} // namespace zarvo::ui
