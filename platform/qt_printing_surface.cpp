#include "platform/qt_printing_surface.h"

#include "platform/qt_painter.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRectF>
#include <QSet>
#include <QString>

#include <utility>
#include <variant>

namespace zarvo {
namespace {

constexpr double kTwipsPerInch = 1440.0;
constexpr double kTwipsPerMillimetre = kTwipsPerInch / 25.4;
constexpr int kPdfResolution = 600;

Status printerError(std::string text) {
  return Error{kPrinterErrorNumber, std::move(text)};
}

std::unique_ptr<QPrinter> makeDefaultPrinter() {
  return std::make_unique<QPrinter>(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution);
}

std::unique_ptr<QPrinter> makePdfPrinter(const std::string& path) {
  auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  printer->setOutputFormat(QPrinter::PdfFormat);
  printer->setOutputFileName(QString::fromStdString(path));
  printer->setResolution(kPdfResolution);
  printer->setPageLayout(
      QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0.0, 0.0, 0.0, 0.0)));
  printer->setCreator(QStringLiteral("Zarvo"));
  return printer;
}

// "Nimbus Sans [urw]" names one foundry's cut of "Nimbus Sans"; the program compares family
// names only.
QString withoutFoundry(const QString& family) {
  const qsizetype open = family.lastIndexOf(QLatin1String(" ["));
  if (open > 0 && family.endsWith(QLatin1Char(']'))) {
    return family.left(open);
  }
  return family;
}

// Qt lists generic names such as "Sans Serif" beside the real families; asking for one of
// them gives a different family, which is how they are told apart.
bool isRealFamily(const QString& family) {
  return withoutFoundry(QFontInfo(QFont(family)).family()) == family;
}

} // namespace

std::unique_ptr<QtPrintingSurface> QtPrintingSurface::forDefaultPrinter() {
  return std::unique_ptr<QtPrintingSurface>(
      new QtPrintingSurface(Destination::DefaultPrinter, std::string()));
}

std::unique_ptr<QtPrintingSurface> QtPrintingSurface::forPdfFile(std::string path) {
  return std::unique_ptr<QtPrintingSurface>(
      new QtPrintingSurface(Destination::PdfFile, std::move(path)));
}

QtPrintingSurface::QtPrintingSurface(Destination destination, std::string pdfPath)
    : m_destination(destination), m_pdfPath(std::move(pdfPath)) {
  switch (m_destination) {
  case Destination::DefaultPrinter:
    m_printer = makeDefaultPrinter();
    break;
  case Destination::PdfFile:
    m_printer = makePdfPrinter(m_pdfPath);
    break;
  }
}

QtPrintingSurface::~QtPrintingSurface() {
  // Nobody is left to hear of a failure here; a caller that cares has called end() itself.
  static_cast<void>(end());
}

bool QtPrintingSurface::running() const {
  return m_painter && m_painter->isActive();
}

Status QtPrintingSurface::begin() {
  if (running()) {
    return printerError("A print job is already running");
  }
  switch (m_destination) {
  case Destination::DefaultPrinter:
    // The default printer is the one of the moment the job starts, as the user may have
    // installed or changed it since the surface was made.
    if (QPrinterInfo::defaultPrinter().isNull()) {
      return printerError("No default printer is installed");
    }
    m_printer = makeDefaultPrinter();
    break;
  case Destination::PdfFile:
    break;
  }
  const QString name = QString::fromStdString(jobName());
  m_printer->setDocName(name);
  m_painter = std::make_unique<QPainter>();
  if (!m_painter->begin(m_printer.get())) {
    m_painter.reset();
    return printerError(startFailure());
  }
  return okStatus();
}

std::string QtPrintingSurface::startFailure() const {
  switch (m_destination) {
  case Destination::DefaultPrinter:
    return "The printer could not start the print job";
  case Destination::PdfFile:
    return "The print file " + m_pdfPath + " cannot be written";
  }
  return "The print job could not be started";
}

Status QtPrintingSurface::end() {
  if (!m_painter) {
    return okStatus();
  }
  const bool finished = m_painter->isActive() && m_painter->end();
  m_painter.reset();
  if (!finished || m_printer->printerState() == QPrinter::Error) {
    return printerError("The printer could not finish the print job");
  }
  return okStatus();
}

Status QtPrintingSurface::newPage() {
  if (!running()) {
    return printerError("No print job is running");
  }
  if (!m_printer->newPage()) {
    return printerError("The printer did not start a new page");
  }
  return okStatus();
}

double QtPrintingSurface::twipsToDevice() const {
  return m_printer->resolution() / kTwipsPerInch;
}

Extent QtPrintingSurface::pageSize() const {
  // Millimetres: Qt gives sizes to two decimals of the unit asked for, which in millimetres is
  // half a twip; in whole points or in inches it would be several twips.
  const QRectF printable = m_printer->pageLayout().paintRect(QPageLayout::Millimeter);
  return {printable.width() * kTwipsPerMillimetre, printable.height() * kTwipsPerMillimetre};
}

std::string QtPrintingSurface::fixedPitchFamily() const {
  return QFontDatabase::systemFont(QFontDatabase::FixedFont).family().toStdString();
}

std::vector<std::string> QtPrintingSurface::fontFamilies() const {
  std::vector<std::string> families;
  QSet<QString> seen;
  for (const QString& listed : QFontDatabase::families()) {
    if (QFontDatabase::isPrivateFamily(listed) || !QFontDatabase::isSmoothlyScalable(listed)) {
      continue;
    }
    const QString family = withoutFoundry(listed);
    if (seen.contains(family) || !isRealFamily(family)) {
      continue;
    }
    seen.insert(family);
    families.push_back(family.toStdString());
  }
  return families;
}

Extent QtPrintingSurface::measureText(std::string_view text, const Font& font) const {
  const double scale = twipsToDevice();
  const QFontMetricsF metrics(toQFont(font, scale, *m_printer), m_printer.get());
  const QString content = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  return {metrics.horizontalAdvance(content) / scale, metrics.lineSpacing() / scale};
}

Status QtPrintingSurface::drawPrimitive(const Primitive& primitive) {
  if (!running()) {
    return printerError("No print job is running");
  }
  if (std::holds_alternative<PageBreak>(primitive)) {
    return newPage();
  }
  paintPrimitive(*m_painter, primitive, twipsToDevice());
  return okStatus();
}

} // namespace zarvo
