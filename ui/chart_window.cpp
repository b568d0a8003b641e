#include "ui/chart_window.h"

#include "core/drawing.h"
#include "core/portfolio_state.h"
#include "core/printing_surface.h"
#include "core/window_caption.h"
#include "evaluation/chart_common.h"
#include "evaluation/evaluation_walk.h"
#include "evaluation/pie_chart.h"
#include "evaluation/year_development.h"
#include "ui/chart_area.h"
#include "ui/message_box.h"
#include "ui/path_elision.h"
#include "ui/path_text.h"
#include "ui/progress_bar.h"
#include "ui/shapes.h"
#include "ui/twips.h"
#include "ui/window_caption.h"
#include "ui/window_style.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>

namespace zarvo::ui {

namespace {

constexpr double kWidth = 9030;
constexpr double kHeight = 5550;
constexpr double kPointSize = 9.75;

constexpr double kAreaLeft = 240;
constexpr double kAreaTop = 240;
// The frame lies two pixels outside the drawing area at the top and left, where its black
// lines give the area a sunken edge, and one pixel outside at the right and bottom.
constexpr double kFrameLeft = kAreaLeft - 2 * kTwipsPerPixel;
constexpr double kFrameTop = kAreaTop - 2 * kTwipsPerPixel;
constexpr double kFrameWidth = kChartAreaWidth + 3 * kTwipsPerPixel;
constexpr double kFrameHeight = kChartAreaHeight + 3 * kTwipsPerPixel;
constexpr double kFrameLineWidth = 2 * kTwipsPerPixel;

// On the printed page: the drawing area below the title box.
constexpr double kPrintedAreaTop = 1240;
constexpr double kTitleBoxTop = 1000;
constexpr double kTitleBoxHeight = 255;
constexpr double kTitleTop = 1030;
constexpr double kRightMargin = 100;
// The window is printed at this many image pixels per screen pixel, so that the chart's lines
// and texts stay sharp on paper.
constexpr int kPrintImageScale = 4;

// At most one repaint of the progress bar per frame of a 60 Hz screen.
constexpr qint64 kFrameMilliseconds = 16;
// Pending events run at most once a millisecond: often enough for "Cancel" to be heard at
// once, rarely enough that a large file is not slowed down by a trip per card.
constexpr qint64 kEventMilliseconds = 1;

std::optional<PieKind> pieKindOf(ChartKind kind) {
  switch (kind) {
  case ChartKind::InvestmentPie:
    return PieKind::Investment;
  case ChartKind::EarningsPie:
    return PieKind::Earnings;
  case ChartKind::DividendsPie:
    return PieKind::Dividends;
  case ChartKind::YearDevelopment:
    return std::nullopt;
  }
  return std::nullopt;
}

// shptit: the white box with a black border behind the printed title. The border is one pixel
// of the window wide, also when the window is rendered at the print image's finer scale.
class TitleBox final : public QWidget {
public:
  explicit TitleBox(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("shptit"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setPen(QPen(Qt::black, 1.0));
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
  }
};

// Linie1 and Linie2: the black edges of the drawing area's frame.
QWidget* makeFrameLine(QWidget* parent, const char* designName, double width, double height) {
  auto* line = new QWidget(parent);
  line->setObjectName(QString::fromLatin1(designName));
  line->setAttribute(Qt::WA_TransparentForMouseEvents);
  setBackground(*line, Qt::black);
  placeChild(*line, kFrameLeft, kFrameTop, width, height);
  return line;
}

} // namespace

std::string_view chartName(ChartKind kind) {
  if (const std::optional<PieKind> pie = pieKindOf(kind)) {
    return pieChartName(*pie);
  }
  return kYearDevelopmentWindowName;
}

ChartWindow::ChartWindow(Services services) : m_services(services) {
  setObjectName(QStringLiteral("frmGraph"));
  // A fixed border with a caption only: the window is left by its own Cancel or Close button.
  useProgramWindowFrame(*this);
  setBackground(*this, kWindowGrey);
  setFont(programFont(kPointSize, FontWeight::Bold));

  createFrame();
  createCommands();
  createTitleBox();

  setTabOrder(m_print, m_copy);
  setTabOrder(m_copy, m_close);

  placeCentred(*this, kWidth, kHeight);
  setFixedSize(size());
}

ChartWindow::~ChartWindow() = default;

void ChartWindow::createFrame() {
  m_frame = new SunkenPanel(this, Qt::white);
  m_frame->setObjectName(QStringLiteral("Figur1"));
  placeChild(*m_frame, kFrameLeft, kFrameTop, kFrameWidth, kFrameHeight);
  m_topLine = makeFrameLine(this, "Linie1", kFrameWidth, kFrameLineWidth);
  m_leftLine = makeFrameLine(this, "Linie2", kFrameLineWidth, kFrameHeight);

  m_area = new ChartArea(this);
  placeChild(*m_area, kAreaLeft, kAreaTop, kChartAreaWidth, kChartAreaHeight);

  m_bar = new ProgressBox(this);
  placeChild(*m_bar, 2280, 4920, 4455, 255);
}

void ChartWindow::createCommands() {
  const auto addButton = [this](const char* designName, const char* caption, double left,
                                double top, double width, double height) {
    auto* button = new QPushButton(QString::fromLatin1(caption), this);
    button->setObjectName(QString::fromLatin1(designName));
    // A button with the focus takes Enter, as on every window of the program.
    button->setAutoDefault(true);
    placeChild(*button, left, top, width, height);
    return button;
  };
  m_print = addButton("cmdDr", kPrintCaption, 240, 4740, 1215, 255);
  m_copy = addButton("cmdClc", kCopyCaption, 240, 5100, 1215, 255);
  m_close = addButton("cmdAbb", kCancelCaption, 7560, 4800, 1215, 495);
  // The hourglass covers the window while the chart is computed, but not the one button that
  // can be pressed meanwhile.
  m_close->setCursor(Qt::ArrowCursor);

  connect(m_print, &QPushButton::clicked, this, &ChartWindow::printChart);
  connect(m_copy, &QPushButton::clicked, this, &ChartWindow::copyToClipboard);
  connect(m_close, &QPushButton::clicked, this, &ChartWindow::closeChart);
}

void ChartWindow::createTitleBox() {
  m_titleBox = new TitleBox(this);
  placeChild(*m_titleBox, kAreaLeft, kTitleBoxTop, kChartAreaWidth, kTitleBoxHeight);
  m_titleBox->hide();
  // The label is drawn over the white box without a background of its own, so that its line
  // height never covers the box's border.
  m_title = new QLabel(this);
  m_title->setObjectName(QStringLiteral("lbltit"));
  m_title->setTextFormat(Qt::PlainText);
  setTextColour(*m_title, Qt::black);
  m_title->hide();
}

void ChartWindow::setCaption() {
  PortfolioState& state = m_services.state;
  showCaption(*this, state, windowCaption(chartName(m_kind), state.CurrentFile));
}

void ChartWindow::open(ChartKind kind) {
  m_kind = kind;
  m_leaving = false;
  setCaption();
  placeCentred(*this, kWidth, kHeight);
  showComputingState();
  show();
  raise();
  activateWindow();
  m_close->setFocus(Qt::OtherFocusReason);
}

void ChartWindow::showComputingState() {
  m_area->clear();
  m_bar->setBar(std::nullopt);
  m_bar->show();
  m_print->setText(QString::fromLatin1(kPrintCaption));
  m_copy->setText(QString::fromLatin1(kCopyCaption));
  m_close->setText(QString::fromLatin1(kCancelCaption));
  m_print->setEnabled(false);
  m_copy->setEnabled(false);
  m_close->setDefault(false);
}

void ChartWindow::showFinishedState() {
  m_bar->hide();
  m_print->setEnabled(true);
  m_copy->setEnabled(true);
  m_close->setText(QString::fromLatin1(kCloseCaption));
  m_close->setDefault(true);
}

void ChartWindow::compute() {
  if (m_computing || m_leaving) {
    return;
  }
  m_computing = true;
  m_frameClock.invalidate();
  m_eventClock.invalidate();
  setCursor(Qt::WaitCursor);
  if (pieKindOf(m_kind)) {
    computePie();
  } else {
    computeYearDevelopment();
  }
}

bool ChartWindow::progress(double fraction) {
  if (m_eventClock.isValid() && !m_eventClock.hasExpired(kEventMilliseconds)) {
    return !m_leaving;
  }
  m_eventClock.start();
  // A fraction outside 0 to 1 leaves the bar as it is.
  const std::optional<ProgressBar> bar = Sub_progress(fraction, m_services.regional);
  if (bar && (!m_frameClock.isValid() || m_frameClock.hasExpired(kFrameMilliseconds))) {
    m_bar->setBar(bar);
    m_frameClock.start();
  }
  QCoreApplication::processEvents();
  return !m_leaving;
}

void ChartWindow::computePie() {
  const ChartProgress onCard = [this](double fraction) {
    return progress(fraction) ? WalkStep::Continue : WalkStep::Stop;
  };
  Result<std::optional<PieChart>> chart =
      Sub_topten(m_services.state, m_services.regional, *pieKindOf(m_kind), onCard,
                 chartFont(programFamily().toStdString()));
  m_computing = false;
  unsetCursor();
  if (!chart.ok()) {
    failWith(kToptenPrefix, chart.error());
    return;
  }
  if (!chart.value() || m_leaving) {
    return;
  }
  m_area->setDrawing(std::move(chart.value()->drawing));
  showFinishedState();
}

void ChartWindow::computeYearDevelopment() {
  YeardevObserver observer;
  observer.progress = [this](double fraction) {
    return progress(fraction) ? WalkStep::Continue : WalkStep::Stop;
  };
  observer.tableChanged = [this](const Drawing& table) {
    m_area->setDrawing(table);
    // The heading is shown at the first card, however soon it comes.
    m_eventClock.invalidate();
  };
  Result<std::optional<YearDevelopment>> development = Sub_yeardev(
      m_services.state, m_services.regional, observer, chartFont(programFamily().toStdString()));
  m_computing = false;
  unsetCursor();
  if (!development.ok()) {
    failWith(kYeardevPrefix, development.error());
    return;
  }
  if (!development.value() || m_leaving) {
    return;
  }
  m_area->setDrawing(std::move(development.value()->drawing));
  showFinishedState();
}

void ChartWindow::failWith(std::string_view prefix, const Error& error) {
  reportError(m_services.messages, prefix, error);
  closeChart();
}

void ChartWindow::copyToClipboard() {
  QClipboard* clipboard = QGuiApplication::clipboard();
  clipboard->clear();
  clipboard->setImage(m_area->picture());
  m_close->setFocus(Qt::OtherFocusReason);
}

void ChartWindow::printChart() {
  if (m_computing) {
    return;
  }
  QApplication::setOverrideCursor(Qt::WaitCursor);
  std::unique_ptr<PrintingSurface> surface = m_services.printer();
  surface->nameJob(printJobName(chartName(m_kind)));
  Status printed = surface->begin();
  if (printed.ok()) {
    layOutForPrinting(surface->pageSize().width);
    printed = printImage(*surface);
  }
  if (printed.ok()) {
    printed = surface->end();
  }
  QApplication::restoreOverrideCursor();
  if (!printed.ok()) {
    reportError(m_services.messages, kChartPrintPrefix, printed.error());
    static_cast<void>(surface->end());
  }
  restoreAfterPrinting();
}

void ChartWindow::layOutForPrinting(double pageWidth) {
  for (QWidget* element :
       {static_cast<QWidget*>(m_print), static_cast<QWidget*>(m_copy),
        static_cast<QWidget*>(m_close), static_cast<QWidget*>(m_frame), m_topLine, m_leftLine}) {
    element->hide();
  }
  setBackground(*this, Qt::white);
  setFixedSize(twipsSize(pageWidth, kHeight));

  const double windowWidth = pixelsToTwips(width());
  double left = pageWidth / 2 - kChartAreaWidth / 2;
  if (left + kChartAreaWidth > windowWidth) {
    left = windowWidth - kChartAreaWidth - kRightMargin;
  }
  placeChild(*m_area, left, kPrintedAreaTop, kChartAreaWidth, kChartAreaHeight);
  placeChild(*m_titleBox, left, kTitleBoxTop, kChartAreaWidth, kTitleBoxHeight);
  m_titleBox->show();

  // The caption ends in the path: a long one loses the middle of its folders, not the file name,
  // and stays inside its box on paper.
  m_title->setText(elidedPath(windowTitle(), m_title->fontMetrics(),
                              twipsToPixels(kChartAreaWidth - 2 * kRightMargin)));
  m_title->adjustSize();
  const double titleWidth = pixelsToTwips(m_title->width());
  placeChild(*m_title, left + (kChartAreaWidth - titleWidth) / 2, kTitleTop, titleWidth,
             pixelsToTwips(m_title->height()));
  m_title->show();
  m_title->raise();
}

Status ChartWindow::printImage(PrintingSurface& surface) {
  QImage image(size() * kPrintImageScale, QImage::Format_ARGB32);
  image.setDevicePixelRatio(kPrintImageScale);
  image.fill(Qt::white);
  render(&image);

  Bitmap bitmap;
  bitmap.width = pixelsToTwips(width());
  bitmap.height = pixelsToTwips(height());
  bitmap.pixelWidth = image.width();
  bitmap.pixelHeight = image.height();
  bitmap.pixels.resize(static_cast<std::size_t>(image.width()) *
                       static_cast<std::size_t>(image.height()));
  const auto rowBytes = static_cast<std::size_t>(image.width()) * sizeof(std::uint32_t);
  for (int row = 0; row < image.height(); ++row) {
    std::memcpy(bitmap.pixels.data() +
                    static_cast<std::size_t>(row) * static_cast<std::size_t>(image.width()),
                image.constScanLine(row), rowBytes);
  }
  return surface.draw({std::move(bitmap)});
}

void ChartWindow::restoreAfterPrinting() {
  m_title->hide();
  m_titleBox->hide();
  placeChild(*m_area, kAreaLeft, kAreaTop, kChartAreaWidth, kChartAreaHeight);
  setFixedSize(twipsSize(kWidth, kHeight));
  setBackground(*this, kWindowGrey);
  for (QWidget* element :
       {static_cast<QWidget*>(m_print), static_cast<QWidget*>(m_copy),
        static_cast<QWidget*>(m_close), static_cast<QWidget*>(m_frame), m_topLine, m_leftLine}) {
    element->show();
  }
  m_close->setFocus(Qt::OtherFocusReason);
}

void ChartWindow::closeChart() {
  leave();
  close();
}

void ChartWindow::leave() {
  if (m_leaving) {
    return;
  }
  m_leaving = true;
  // The program's signal that stops a running walk at its next card.
  m_services.state.card.satz = -1;
  Q_EMIT closed();
}

void ChartWindow::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
  case Qt::Key_Escape:
    closeChart();
    return;
  case Qt::Key_Return:
  case Qt::Key_Enter:
    if (m_close->isDefault()) {
      m_close->click();
      return;
    }
    break;
  default:
    break;
  }
  QWidget::keyPressEvent(event);
}

void ChartWindow::closeEvent(QCloseEvent* event) {
  // Closed from the desktop: leave as the cancel button does; a running walk stops at its
  // next card.
  leave();
  event->accept();
}

} // namespace zarvo::ui
