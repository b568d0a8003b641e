// The program's start-up and its run.
//
// Every run starts the same way, with no file open: there is no command line and no memory of
// the last file. The info window comes first and is modal; then the evaluation period is set
// to end today, the main window appears in its no-file state, the summary's info panel is
// marked hidden, and the currency unit is taken from the regional settings (with a notice
// when they give none).
#pragma once

#include "ui/services.h"

#include <memory>

namespace zarvo::ui {

class MainWindow;

class Program {
public:
  explicit Program(Services services);
  ~Program();

  // The start-up sequence. Returns once the main window is shown and the currency is known.
  void start();

  MainWindow* mainWindow() { return m_main.get(); }

private:
  Services m_services;
  std::unique_ptr<MainWindow> m_main;
};

// Builds the program's real services on the machine's clock, locale and file system, runs
// the start-up sequence and the event loop, and gives the exit code.
int runProgram(int argc, char** argv);

} // namespace zarvo::ui
