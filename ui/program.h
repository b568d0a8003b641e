// The program's start-up and its run.
//
// Every run starts the same way, with no file open. The info window comes first and is modal;
// then the evaluation period is set to end today, the main window appears in its no-file
// state, the summary's info panel is marked hidden, and the currency unit is taken from the
// regional settings (with a notice when they give none). A portfolio named on the command
// line (a double-click in the file manager) is opened after that, as "Open Portfolio ..."
// opens the one chosen in its dialog.
#pragma once

#include "ui/services.h"

#include <QString>

#include <memory>

namespace zarvo::ui {

class MainWindow;

class Program {
public:
  explicit Program(Services services);
  ~Program();

  // The start-up sequence. Returns once the main window is shown and the currency is known.
  void start();
  // Opens path as "Open Portfolio ..." would, with its refusals and messages. After start().
  void openAtStart(const QString& path);

  MainWindow* mainWindow() { return m_main.get(); }

private:
  Services m_services;
  std::unique_ptr<MainWindow> m_main;
};

// Builds the program's real services on the machine's clock, locale and file system, runs
// the start-up sequence (opening startFile after it unless it is empty) and the event loop,
// and gives the exit code. The application object must exist.
int runProgram(const QString& startFile);

} // namespace zarvo::ui
