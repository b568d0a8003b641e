// The printing surface on Qt: a QPainter on a QPrinter.
//
// The program prints on the system's default printer, chosen when the job begins, without a
// print dialog; with none installed, begin() fails with "No default printer is installed".
// Tests and previews print into a PDF file instead: an A4 page without margins (a file has no
// unprintable border) at 600 dots per inch, the resolution of a common office printer, so
// that lines given in device dots look in the file as they would on paper.
//
// A twip is resolution / 1440 device pixels. The installed fonts are the scalable families
// that fontconfig really has, each once without its foundry; the generic names Qt adds
// ("Sans Serif", "Monospace") and the families fontconfig would only substitute are left out,
// so that a printout which wants a family it does not find says so instead of printing in a
// look-alike under the wanted name.
//
// Needs a QGuiApplication. Make one surface per print job.
#pragma once

#include "core/printing_surface.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QPainter;
class QPrinter;

namespace zarvo {

class QtPrintingSurface final : public PrintingSurface {
public:
  static std::unique_ptr<QtPrintingSurface> forDefaultPrinter();
  static std::unique_ptr<QtPrintingSurface> forPdfFile(std::string path);

  // Ends a job that is still running, so that an early return cannot leave one open.
  ~QtPrintingSurface() override;

  Status begin() override;
  Status end() override;
  Status newPage() override;

  Extent pageSize() const override;
  std::vector<std::string> fontFamilies() const override;
  std::string fixedPitchFamily() const override;
  Extent measureText(std::string_view text, const Font& font) const override;

  Status drawPrimitive(const Primitive& primitive) override;

  // Device pixels per twip of the printer.
  double twipsToDevice() const;

private:
  enum class Destination { DefaultPrinter, PdfFile };

  QtPrintingSurface(Destination destination, std::string pdfPath);
  bool running() const;
  std::string startFailure() const;

  Destination m_destination;
  std::string m_pdfPath;
  std::unique_ptr<QPrinter> m_printer;
  std::unique_ptr<QPainter> m_painter;
};

} // namespace zarvo
