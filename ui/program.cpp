/*
 * Builds the services of one run, brings up the windows and ends the run in order. runProgram
 * keeps the services as locals, lets start() show the info window and the main window, and only
 * then hooks into the application with the listener, the event filter and the session handler. A
 * session end takes two steps: commitForSessionEnd settles an unsaved card and sets
 * m_sessionEnding, and eventFilter acts on that flag when the Quit event arrives.
 */
#include "core/portfolio_file.h"

#include "ui/program.h"

#include "core/clock.h"
#include "core/portfolio_state.h"
#include "core/posix_file_system.h"
#include "core/value_format.h"
#include "core/window_caption.h"
#include "platform/qt_regional_settings.h"
#include "ui/card_flow.h"
#include "ui/chart_flow.h"
#include "ui/evaluation_flow.h"
#include "ui/file_dialogs.h"
#include "ui/file_reports.h"
#include "ui/info_window.h"
#include "ui/main_window.h"
#include "ui/message_box.h"
#include "ui/pictures.h"
#include "ui/running_instance.h"
#include "ui/save_prompt.h"
#include "ui/wait_cursor.h"
#include "ui/window_style.h"

#include "card/card_closing.h"

#include <QApplication>
#include <QSessionManager>

namespace zarvo::ui {

Program::Program(Services services) : m_services(services) {}

// Defined here, where MainWindow is a complete type, as the unique_ptr needs for deleting it.
Program::~Program() = default;

void Program::start() {
  PortfolioState& state = m_services.state;
  state.CurrentFile.clear();
  state.MainCaption = windowCaption(kMainWindowName, {});

  showInfo(nullptr);

  QApplication::setOverrideCursor(Qt::WaitCursor);
  state.EvalFrom = kFirstDate;
  state.EvalUntil = m_services.clock.today();

  m_main = std::make_unique<MainWindow>(m_services);
  // Kept for commitForSessionEnd, which finds the open card window through it.
  m_cardFlow = &installCardFlow(*m_main, m_services);
  installEvaluationFlow(*m_main, m_services);
  installChartFlow(*m_main, m_services);
  m_main->show();

  state.infoPanelShown = false;

  const CurrencyDetection currency = detectCurrencyUnit(m_services.regional);
  state.CurrencyUnit = currency.unit;
  if (currency.fellBack) {
    showFallbackNotice(m_services.messages,
                       QString::fromUtf8(kCurrencyFallbackMessage.data(),
                                         static_cast<qsizetype>(kCurrencyFallbackMessage.size())));
  }
  QApplication::restoreOverrideCursor();
}

void Program::openAtStart(const QByteArray& path) {
  m_main->openPortfolioFile(path.toStdString());
}

void Program::commitForSessionEnd(QSessionManager& manager) {
  // Nothing to restore at the next login: every run starts with the info window.
  manager.setRestartHint(QSessionManager::RestartNever);
  PortfolioState& state = m_services.state;
  CardWindow* card = m_cardFlow != nullptr ? m_cardFlow->cardWindow() : nullptr;
  if (card != nullptr && state.card.changed != 0 && manager.allowsInteraction()) {
    card->raise();
    SavePrompt prompt(card);
    // A prompt that closes without sending an answer counts as Cancel.
    SaveAnswer answer = SaveAnswer::Cancel;
    connect(&prompt, &SavePrompt::answered, &prompt,
            [&answer](SaveAnswer given) { answer = given; });
    prompt.exec();
    switch (answer) {
    case SaveAnswer::Yes: {
      std::optional<FileStatus> saved;
      {
        // The inner block ends the hourglass before a failure is reported; the optional carries
        // the result out of it.
        const WaitCursor hourglass;
        saved.emplace(Sub_speichern(state));
      }
      if (!saved->ok()) {
        // The card stays as it was, and so does the session: nothing is lost.
        showFileReport(m_services.messages, saved->error());
        manager.cancel();
        return;
      }
      break;
    }
    case SaveAnswer::No:
      break;
    case SaveAnswer::Cancel:
      manager.cancel();
      return;
    }
    manager.release();
  }
  // Both ways of cancelling return earlier, so after a cancelled logout a later Quit still takes
  // the usual path.
  m_sessionEnding = true;
}

bool Program::eventFilter(QObject* watched, QEvent* event) {
  // The session's end: the program ends as it stands, the file closed, without the windows'
  // own ways of closing (a changed card's question, the summary after the card).
  if (m_sessionEnding && watched == qApp && event->type() == QEvent::Quit) {
    // runProgram calls closePortfolio again once exec() has returned. Returning true keeps the
    // event from QApplication, which would go on to close the windows.
    closePortfolio(m_services.state);
    QCoreApplication::exit(0);
    return true;
  }
  return QObject::eventFilter(watched, event);
}

int runProgram(const QByteArray& startFile, const PrinterFactory& printer) {
  // The desktop entry's name, so that a desktop finds the entry and its icon for the window.
  QGuiApplication::setDesktopFileName(QStringLiteral("org.zarvo.Zarvo"));
  useProgramFont();
  QApplication::setWindowIcon(programIcon());
  PortfolioState state;
  SystemClock clock;
  QtRegionalSettings regional;
  PosixFileSystem fileSystem;
  MessageBoxPresenter messages;
  FileDialogChooser fileChooser;
  // Locals are destroyed in reverse order, so the services declared above outlive the program and
  // its windows.
  Program program({state, clock, regional, fileSystem, messages, fileChooser, printer});
  program.start();
  const InstanceListener listener(state);
  qApp->installEventFilter(&program);
  // Direct, because the session manager can be answered only while the signal is being handled.
  QObject::connect(qApp, &QGuiApplication::commitDataRequest, &program,
                   &Program::commitForSessionEnd, Qt::DirectConnection);
  if (!startFile.isEmpty()) {
    program.openAtStart(startFile);
  }
  const int code = QApplication::exec();
  closePortfolio(state);
  return code;
}

} // namespace zarvo::ui
