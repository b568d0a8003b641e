// What the windows need from the rest of the program, handed in rather than reached as
// globals: the portfolio-wide state, the clock, the regional settings, the file system, the
// ways to ask the user (message boxes and file dialogs) and the printer. The program builds the
// real ones; a test builds its own.
#pragma once

#include <functional>
#include <memory>

namespace zarvo {
class Clock;
class FileSystem;
class PrintingSurface;
class RegionalSettings;
struct PortfolioState;
} // namespace zarvo

namespace zarvo::ui {

class MessagePresenter;
class PortfolioFileChooser;

// Makes the surface of one print job: the default printer in the program, a PDF file or a
// recording in a test.
using PrinterFactory = std::function<std::unique_ptr<PrintingSurface>()>;

// The system's default printer.
PrinterFactory defaultPrinter();

struct Services {
  PortfolioState& state;
  const Clock& clock;
  const RegionalSettings& regional;
  FileSystem& fileSystem;
  MessagePresenter& messages;
  PortfolioFileChooser& fileChooser;
  // Every window prints through it.
  const PrinterFactory& printer;
};

} // namespace zarvo::ui
