// The whole program, as the user starts it, except that every print job is written to a PDF
// file: the X11 road test drives this with real key and mouse events and reads what was
// printed. The files are ZARVO_PRINT_FOLDER/print-1.pdf, print-2.pdf, ... in the order of
// the jobs.
#include "core/posix_file_system.h"
#include "platform/qt_printing_surface.h"
#include "ui/program.h"

#include <QApplication>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

int main(int argc, char** argv) {
  const char* folder = std::getenv("ZARVO_PRINT_FOLDER");
  if (folder == nullptr || *folder == '\0') {
    std::fputs("road_program: ZARVO_PRINT_FOLDER names no folder\n", stderr);
    return 2;
  }
  zarvo::ignoreFileSizeSignal();
  int jobs = 0;
  const zarvo::ui::PrinterFactory printer = [prefix = std::string(folder) + "/print-", &jobs] {
    ++jobs;
    return std::unique_ptr<zarvo::PrintingSurface>(
        zarvo::QtPrintingSurface::forPdfFile(prefix + std::to_string(jobs) + ".pdf"));
  };
  QApplication application(argc, argv);
  return zarvo::ui::runProgram(QByteArray(), printer);
}
