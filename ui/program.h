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

#include <QByteArray>
#include <QObject>

#include <memory>

class QSessionManager;

namespace zarvo::ui {

class CardFlow;
class MainWindow;

// The end of the desktop session (a logout) with a card standing unsaved asks the card
// window's question once: Yes saves and No lets the changes go, and the program then ends
// with the session, without closing its windows one by one (which would lead from the card
// to the summary again); Esc or Cancel cancels the logout. Nothing is asked to be restarted
// at the next login.
class Program final : public QObject {
  Q_OBJECT
public:
  explicit Program(Services services);
  ~Program() override;

  // The start-up sequence. Returns once the main window is shown and the currency is known.
  void start();
  // Opens path as "Open Portfolio ..." would, with its refusals and messages. After start().
  void openAtStart(const QByteArray& path);

  // The session manager's call before the session ends.
  void commitForSessionEnd(QSessionManager& manager);

  MainWindow* mainWindow() { return m_main.get(); }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  Services m_services;
  std::unique_ptr<MainWindow> m_main;
  CardFlow* m_cardFlow = nullptr;
  bool m_sessionEnding = false;
};

// Builds the program's real services on the machine's clock, locale and file system, runs
// the start-up sequence (opening startFile after it unless it is empty) and the event loop,
// and gives the exit code. The application object must exist.
// Every print job goes to printer (the default printer; a test of the whole program prints into
// PDF files).
int runProgram(const QByteArray& startFile, const PrinterFactory& printer = defaultPrinter());

} // namespace zarvo::ui
