// The chart window frmGraph: the three pie charts and the one-year development.
//
// The window opens in its computing state, with the progress bar and "Cancel", and computes
// its chart by walking over the file inside the event that opened it, as every evaluation of
// the program does: between two cards it lets pending events run, so the window repaints and
// its cancel button (or closing the window) can stop the walk. Repaints are held to about one
// per frame, so a large file is walked at the speed of reading it. The one-year development
// shows the table of its samples growing meanwhile. Once the chart is drawn, "Print" and
// "Clipb. Copy" become available and "Cancel" becomes the default button "Close".
//
// All the figures and the drawing come from the evaluation layer, which zrvtool uses as well;
// the window only shows them and turns its buttons into calls. It does not know the main
// window: leaving is told by a signal, and the owner shows the main window again.
//
// The window is printed as an image: for a moment it takes the page's width, hides its buttons
// and frame, shows the chart's title in a box above the drawing area, and is then put back as
// it was.
#pragma once

#include "core/result.h"
#include "ui/services.h"

#include <QElapsedTimer>
#include <QWidget>

#include <string_view>

class QLabel;
class QPushButton;

namespace zarvo::ui {

class ChartArea;
class ProgressBox;
class SunkenPanel;

enum class ChartKind { InvestmentPie, EarningsPie, DividendsPie, YearDevelopment };

// The name of the chart's window (core/window_caption.h).
std::string_view chartName(ChartKind kind);

inline constexpr std::string_view kChartPrintPrefix = "frmGraph!cmdDr:  Error";

inline constexpr char kPrintCaption[] = "Print";
inline constexpr char kCopyCaption[] = "Clipb. Copy";
inline constexpr char kCancelCaption[] = "Cancel";
inline constexpr char kCloseCaption[] = "Close";

class ChartWindow final : public QWidget {
  Q_OBJECT
public:
  explicit ChartWindow(Services services);
  ~ChartWindow() override;

  // Shows the window for the chart in its computing state, centred, with the chart's title
  // and CurrentFile as its caption and as MainCaption.
  void open(ChartKind kind);

  // Computes the chart and draws it; returns when it is drawn, when the walk was cancelled
  // (the window has closed), or when a file read failed (reported; the window has closed).
  // The caller sets the evaluation period before.
  void compute();

  // The commands of the window.
  void printChart();      // cmdDr
  void copyToClipboard(); // cmdClc
  void closeChart();      // cmdAbb, Esc: stops a running walk and closes

  ChartKind kind() const { return m_kind; }
  bool computing() const { return m_computing; }
  // Whether the window has been left (by its cancel button, the desktop or a failure).
  bool hasLeft() const { return m_leaving; }

Q_SIGNALS:
  // The window is going: the main window takes over. Sent before the window closes.
  void closed();

protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

private:
  void createFrame();
  void createCommands();
  void createTitleBox();
  void setCaption();
  void showComputingState();
  void showFinishedState();
  void leave();
  void computePie();
  void computeYearDevelopment();
  // Between two cards of the walk: the progress bar, pending events; whether to go on.
  bool progress(double fraction);
  void failWith(std::string_view prefix, const Error& error);

  // The print layout and back.
  void layOutForPrinting(double pageWidth);
  void restoreAfterPrinting();
  Status printImage(PrintingSurface& surface);

  Services m_services;
  ChartKind m_kind = ChartKind::InvestmentPie;
  bool m_computing = false;
  bool m_leaving = false;
  // When the progress bar was last repainted.
  QElapsedTimer m_frameClock;
  // When the walk last let pending events run.
  QElapsedTimer m_eventClock;

  ChartArea* m_area = nullptr;
  ProgressBox* m_bar = nullptr;
  SunkenPanel* m_frame = nullptr;
  QWidget* m_topLine = nullptr;
  QWidget* m_leftLine = nullptr;
  QPushButton* m_print = nullptr;
  QPushButton* m_copy = nullptr;
  QPushButton* m_close = nullptr;
  QWidget* m_titleBox = nullptr;
  QLabel* m_title = nullptr;
};

} // namespace zarvo::ui
