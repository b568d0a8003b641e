// The program's start-up as a whole process, for timing it from exec to the shown main
// window: the same services and start-up sequence as the program, the info window (and a
// notice, should the settings give no currency) answered as soon as it is up, and an exit as
// soon as the main window is shown instead of the event loop. Run it on the offscreen
// platform.
#include "core/portfolio_file.h"

#include "core/clock.h"
#include "core/portfolio_state.h"
#include "core/posix_file_system.h"
#include "platform/qt_regional_settings.h"
#include "ui/file_dialogs.h"
#include "ui/main_window.h"
#include "ui/message_box.h"
#include "ui/pictures.h"
#include "ui/program.h"
#include "ui/window_style.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  zarvo::ui::useProgramFont();
  QApplication::setWindowIcon(zarvo::ui::programIcon());
  zarvo::PortfolioState state;
  zarvo::SystemClock clock;
  zarvo::QtRegionalSettings regional;
  zarvo::PosixFileSystem fileSystem;
  zarvo::ui::MessageBoxPresenter messages;
  zarvo::ui::FileDialogChooser fileChooser;
  const zarvo::ui::PrinterFactory printer = zarvo::ui::defaultPrinter();
  zarvo::ui::Program program({state, clock, regional, fileSystem, messages, fileChooser, printer});

  // The info window is modal, and so is the notice of a currency the settings do not give;
  // the first idle turn of a modal window's event loop answers it.
  QTimer answer;
  answer.setInterval(0);
  QObject::connect(&answer, &QTimer::timeout, [] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      if (auto* dialog = qobject_cast<QDialog*>(modal)) {
        dialog->accept();
      } else {
        modal->close();
      }
    }
  });
  answer.start();
  program.start();
  const bool shown = program.mainWindow() && program.mainWindow()->isVisible();
  return shown ? 0 : 1;
}
