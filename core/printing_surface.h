// The printer, as the program prints through it.
//
// A print job is begun, given drawings page by page, and ended. The layers that compose a
// printout (a form, the portfolio summary) see only this interface: they ask it for the page
// size, the installed font families and the size of a text in a font, because where a text
// goes (centred in a band, flush with a cell's right edge) depends on the printer's metrics;
// everything else they hand over as a Drawing. The platform layer implements it on the
// system's default printer or, for tests and previews, on a PDF file; a test of a printout
// can implement it with a recorder.
//
// Failures are values with the printer error number, so that a command shows them in its
// error report. end() must be called after every begin(), also after a failure, because the
// program ends each print job in the routine that started it; calling it when no job runs is
// harmless.
#pragma once

#include "core/drawing.h"
#include "core/result.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zarvo {

// The number of every printing failure in an error report.
inline constexpr int kPrinterErrorNumber = 482;

// A width and a height in twips.
struct Extent {
  double width = 0.0;
  double height = 0.0;

  friend bool operator==(const Extent&, const Extent&) = default;
};

class PrintingSurface {
public:
  virtual ~PrintingSurface() = default;

  // The name the next job goes to the printer under (its title in the queue and the document's
  // title): what it prints, so that a queue or a folder of printed files tells the jobs apart.
  void nameJob(std::string name) { m_jobName = std::move(name); }
  const std::string& jobName() const { return m_jobName; }

  // Starts a job on the first page. Fails, for example, when no printer is installed.
  virtual Status begin() = 0;
  // Finishes the job and sends it to the printer.
  virtual Status end() = 0;
  // Closes the page and starts the next one.
  virtual Status newPage() = 0;

  // The printable area of a page in twips; its top left corner is (0, 0) of every drawing.
  virtual Extent pageSize() const = 0;
  // The families of the fonts installed for the printer, each once, as the program compares
  // them with the family it prefers. Only fonts that are really installed count: a family the
  // system would merely substitute by another one is not in the list.
  virtual std::vector<std::string> fontFamilies() const = 0;
  // The system's fixed-pitch family, where a list whose columns must line up falls back when
  // its own font is missing; empty for the printer's default font.
  virtual std::string fixedPitchFamily() const { return {}; }
  // The width and height in twips of one line of text as the printer sets it in the font; the
  // height is the distance from one printed line to the next.
  virtual Extent measureText(std::string_view text, const Font& font) const = 0;

  // Draws one primitive on the current page; a PageBreak starts the next page. Drawing needs a
  // running job.
  virtual Status drawPrimitive(const Primitive& primitive) = 0;

  // Draws the primitives in order and stops at the first failure.
  Status draw(const Drawing& drawing) {
    for (const Primitive& primitive : drawing) {
      Status status = drawPrimitive(primitive);
      if (!status.ok()) {
        return status;
      }
    }
    return okStatus();
  }

private:
  std::string m_jobName;
};

} // namespace zarvo
