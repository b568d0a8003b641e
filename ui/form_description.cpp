/*
 * Turns a live window into a form description measured in twips and prints it. describeWindow goes
 * through the widgets below the client area, keeps those that belong to the layout and records
 * each as a label, a line or a shape. The printWindow overloads take one such description and pass
 * it to printPages as a single page, and printPages runs the job under the wait cursor and shows
 * its messages under the normal one.
 */
#include "ui/form_description.h"

#include "core/portfolio_state.h"
#include "platform/qt_printing_surface.h"
#include "ui/message_box.h"
#include "ui/shapes.h"
#include "ui/twips.h"
#include "ui/wait_cursor.h"
#include "ui/window_style.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QMainWindow>

#include <array>
#include <memory>
#include <optional>
#include <utility>
#include <variant>

namespace zarvo::ui {

namespace {

// Where the windows keep a label's caption as the layout writes it (see ui/card_window.h).
const char* const kCaptionProperty = "caption";

// A plain QWidget has no frame shape to tell what it draws, so its object name decides. The
// comparison is case-sensitive.
constexpr std::array<const char*, 3> kLinePrefixes = {"lne", "lnl", "Linie"};
constexpr std::array<const char*, 2> kShapePrefixes = {"shp", "Figur"};

struct TwipsRect {
  double left = 0.0;
  double top = 0.0;
  double width = 0.0;
  double height = 0.0;
};

// The position is taken relative to the client area however deeply the widget is nested. mapTo
// requires client to be an ancestor of the widget, which holds for everything findChildren
// returns.
TwipsRect twipsGeometry(const QWidget& widget, const QWidget& client) {
  const QPoint topLeft = widget.mapTo(&client, QPoint(0, 0));
  return {pixelsToTwips(topLeft.x()), pixelsToTwips(topLeft.y()), pixelsToTwips(widget.width()),
          pixelsToTwips(widget.height())};
}

template <std::size_t N>
bool namedWith(const QWidget& widget, const std::array<const char*, N>& prefixes) {
  const QString name = widget.objectName();
  for (const char* prefix : prefixes) {
    if (name.startsWith(QLatin1String(prefix))) {
      return true;
    }
  }
  return false;
}

// Compares the exact class, unlike qobject_cast: a QLabel is a QFrame by inheritance but not a
// plain one. A subclass without Q_OBJECT shares its base's meta-object and still counts as plain.
bool isPlain(const QWidget& widget, const QMetaObject& type) {
  return widget.metaObject() == &type;
}

// A child of a button, a list or an input box belongs to that control, not to the layout.
bool standsInLayout(const QWidget& widget, const QWidget& client) {
  // Each parent up to the client area must be a plain QWidget or QFrame; one of another class
  // excludes the widget. A direct child passes at once, and running out of parents means the
  // widget is not below the client area.
  for (const QWidget* parent = widget.parentWidget(); parent != &client;
       parent = parent->parentWidget()) {
    if (parent == nullptr || !(isPlain(*parent, QWidget::staticMetaObject) ||
                               isPlain(*parent, QFrame::staticMetaObject))) {
      return false;
    }
  }
  return true;
}

// A plain QFrame is judged by its shape alone, whatever its name; the name prefixes count only for
// a plain QWidget. The cast relies on isPlain having matched QFrame exactly.
bool isLine(const QWidget& widget) {
  if (isPlain(widget, QFrame::staticMetaObject)) {
    const QFrame::Shape shape = static_cast<const QFrame&>(widget).frameShape();
    return shape == QFrame::HLine || shape == QFrame::VLine;
  }
  return isPlain(widget, QWidget::staticMetaObject) && namedWith(widget, kLinePrefixes);
}

// A plain QFrame without a frame is neither a line nor a shape, so it can group controls without
// being printed itself.
bool isShape(const QWidget& widget) {
  if (qobject_cast<const SunkenPanel*>(&widget) || qobject_cast<const OutlinedBox*>(&widget)) {
    return true;
  }
  if (isPlain(widget, QFrame::staticMetaObject)) {
    const QFrame::Shape shape = static_cast<const QFrame&>(widget).frameShape();
    return shape == QFrame::Box || shape == QFrame::Panel || shape == QFrame::WinPanel ||
           shape == QFrame::StyledPanel;
  }
  return isPlain(widget, QWidget::staticMetaObject) && namedWith(widget, kShapePrefixes);
}

// Justified text, or a label without a horizontal flag, counts as left-aligned.
LabelAlignment alignmentOf(const QLabel& label) {
  const Qt::Alignment horizontal = label.alignment() & Qt::AlignHorizontal_Mask;
  if (horizontal & Qt::AlignRight) {
    return LabelAlignment::Right;
  }
  if (horizontal & Qt::AlignHCenter) {
    return LabelAlignment::Centre;
  }
  return LabelAlignment::Left;
}

// The caption property is preferred and returned untouched. Without it the label's text is used,
// with each ampersand doubled so that it reads as a literal one: "A & B" becomes "A && B".
std::string captionText(const QLabel& label) {
  const QVariant caption = label.property(kCaptionProperty);
  if (caption.isValid()) {
    return caption.toString().toStdString();
  }
  QString text = label.text();
  text.replace(QLatin1Char('&'), QStringLiteral("&&"));
  return text.toStdString();
}

// pointSizeF is -1 for a font set in pixels, hence the test for a positive value: 16 pixels are
// described as 12 points.
Font fontOf(const QWidget& widget) {
  const QFont& font = widget.font();
  Font described;
  described.family = font.family().toStdString();
  // A font set in pixels has no point size; at the reference 96 dots per inch a pixel is
  // three quarters of a point.
  described.pointSize = font.pointSizeF() > 0 ? font.pointSizeF() : font.pixelSize() * 0.75;
  described.bold = font.bold();
  described.italic = font.italic();
  described.underline = font.underline();
  described.strikeout = font.strikeOut();
  return described;
}

FormLabel describeLabel(const QLabel& label, const QWidget& client) {
  const TwipsRect box = twipsGeometry(label, client);
  FormLabel described;
  described.left = box.left;
  described.top = box.top;
  described.width = box.width;
  described.height = box.height;
  described.caption = captionText(label);
  described.alignment = alignmentOf(label);
  // Whatever its style, a frame becomes a single border.
  described.border =
      label.frameShape() == QFrame::NoFrame ? BorderStyle::None : BorderStyle::Single;
  described.font = fontOf(label);
  return described;
}

// A line runs along the long axis of its widget, through the middle of its thickness.
FormLine describeLine(const QWidget& widget, const QWidget& client) {
  const TwipsRect box = twipsGeometry(widget, client);
  FormLine described;
  // A box at left 0, top 100, 600 wide and 30 high gives a line from (0, 115) to (600, 115). A
  // square box counts as horizontal. The end points are in twips, but the line's width is in
  // pixels.
  if (box.width >= box.height) {
    const double y = box.top + box.height / 2.0;
    described.from = {box.left, y};
    described.to = {box.left + box.width, y};
    described.width = widget.height();
  } else {
    const double x = box.left + box.width / 2.0;
    described.from = {x, box.top};
    described.to = {x, box.top + box.height};
    described.width = widget.width();
  }
  // A frame can be thicker than the line it draws, so its own line width replaces the widget's
  // size. A plain QWidget fails the cast and keeps the size.
  if (const auto* frame = qobject_cast<const QFrame*>(&widget)) {
    described.width = frame->lineWidth();
  }
  return described;
}

FormShape describeShape(const QWidget& widget, const QWidget& client) {
  const TwipsRect box = twipsGeometry(widget, client);
  FormShape described;
  described.left = box.left;
  described.top = box.top;
  described.width = box.width;
  described.height = box.height;
  described.border = BorderStyle::Single;
  // What a widget fills itself with is its own business; only a background Qt fills is known.
  if (widget.autoFillBackground()) {
    const QColor colour = widget.palette().color(widget.backgroundRole());
    described.fill =
        Colour{static_cast<std::uint8_t>(colour.red()), static_cast<std::uint8_t>(colour.green()),
               static_cast<std::uint8_t>(colour.blue())};
  }
  return described;
}

} // namespace

// In a main window the central widget is the origin, which leaves the menu bar and tool bars out
// of the measurements. Any other window, or one without a central widget, is its own client area.
QWidget& clientArea(QWidget& window) {
  if (auto* main = qobject_cast<QMainWindow*>(&window)) {
    if (QWidget* central = main->centralWidget()) {
      return *central;
    }
  }
  return window;
}

const QWidget& clientArea(const QWidget& window) {
  // The cast only lets both overloads share one search; nothing is changed, and the result is
  // const again.
  return clientArea(const_cast<QWidget&>(window));
}

FormDescription describeWindow(const QWidget& window) {
  // A window that has not been shown yet has not laid out its inner area.
  if (QLayout* layout = window.layout()) {
    layout->activate();
  }
  const QWidget& client = clientArea(window);
  FormDescription form;
  form.width = pixelsToTwips(client.width());
  // The offset is added to the form's height only; the controls keep their tops as measured from
  // the client area.
  form.height = pixelsToTwips(client.height()) + kControlsOffset;

  // The search covers all levels, so the children of a plain container are met on their own.
  // Widgets that are no label, line or shape, such as buttons, leave control empty and are not
  // recorded.
  for (const QWidget* child : client.findChildren<QWidget*>()) {
    if (!standsInLayout(*child, client)) {
      continue;
    }
    std::optional<FormControl> control;
    if (const auto* label = qobject_cast<const QLabel*>(child)) {
      control = describeLabel(*label, client);
    } else if (isLine(*child)) {
      control = describeLine(*child, client);
    } else if (isShape(*child)) {
      control = describeShape(*child, client);
    }
    if (control) {
      // isVisibleTo asks whether the widget would show if the window did, so a window not on
      // screen is still described properly. Hidden controls are kept and marked, not dropped.
      const bool visible = child->isVisibleTo(&window);
      std::visit([visible](auto& item) { item.visible = visible; }, *control);
      form.controls.push_back(std::move(*control));
    }
  }
  return form;
}

void printWindow(const QWidget& window, const Services& services, const std::string& jobName) {
  const std::unique_ptr<PrintingSurface> printer = services.printer();
  // The name is given before printPages can start the job.
  printer->nameJob(jobName);
  printWindow(window, services, *printer);
}

void printWindow(const QWidget& window, const Services& services, PrintingSurface& surface) {
  // The description is taken once, before the job begins, so later changes to the window do not
  // reach the page. The page function ignores its index because there is only one page.
  const FormDescription form = describeWindow(window);
  printPages(
      1, [&form](std::size_t) { return form; }, services, surface);
}

void printPages(std::size_t pageCount, const std::function<FormDescription(std::size_t)>& page,
                const Services& services, PrintingSurface& surface) {
  // Declared outside the block so that it outlives the wait cursor, which must be gone before the
  // error report is shown.
  PrintFormOutcome outcome;
  {
    const WaitCursor hourglass;
    // The notice comes before the job, under the normal pointer.
    const auto fontMissing = [&services](std::string_view notice) {
      // Override cursors form a stack: one is taken off for the notice and one put back after it,
      // so that the wait cursor's end finds the stack as it left it.
      QApplication::restoreOverrideCursor();
      showFallbackNotice(services.messages, fromUtf8(notice));
      QApplication::setOverrideCursor(Qt::WaitCursor);
    };
    outcome = Sub_PrintFrm(surface, pageCount, page, services.state.MainCaption, fontMissing);
  }
  // The error report comes once the job is over, under the normal pointer.
  if (outcome.errorReport) {
    services.messages.present(
        {MessageKind::ErrorReport, QString::fromStdString(*outcome.errorReport)});
  }
}

} // namespace zarvo::ui
