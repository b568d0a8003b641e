/*
 * Supplies a factory that asks for a default-printer surface on each call.
 */
#include "ui/services.h"

#include "platform/qt_printing_surface.h"

namespace zarvo::ui {

PrinterFactory defaultPrinter() {
  return [] { return std::unique_ptr<PrintingSurface>(QtPrintingSurface::forDefaultPrinter()); };
}

} // namespace zarvo::ui
