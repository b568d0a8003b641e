/*
 * Carries the program from start-up to its exit code. runProgram creates the shared state and the
 * services as local objects and hands them to a Program, whose start builds the main window and
 * connects the flows to it; then the event loop runs until exit, and the portfolio is closed last.
 */
#include "core/portfolio_file.h"

#include "ui/program.h"

#include "core/clock.h"
#include "core/portfolio_state.h"
#include "core/posix_file_system.h"
#include "core/value_format.h"
#include "platform/qt_regional_settings.h"
#include "ui/card_flow.h"
#include "ui/chart_flow.h"
#include "ui/evaluation_flow.h"
#include "ui/file_dialogs.h"
#include "ui/info_window.h"
#include "ui/main_window.h"
#include "ui/message_box.h"
#include "ui/pictures.h"
#include "ui/window_style.h"

#include <QApplication>

namespace zarvo::ui {

Program::Program(Services services) : m_services(services) {}

// Defined here because deleting m_main needs the complete MainWindow, which the header only
// declares.
Program::~Program() = default;

void Program::start() {
  PortfolioState& state = m_services.state;
  state.CurrentFile.clear();
  state.MainCaption = "Zarvo - ";

  // No main window exists yet to be the parent. The wait cursor is set afterwards, so it does not
  // cover the time the user spends reading.
  showInfo(nullptr);

  QApplication::setOverrideCursor(Qt::WaitCursor);
  state.EvalFrom = kFirstDate;
  state.EvalUntil = m_services.clock.today();

  m_main = std::make_unique<MainWindow>(m_services);
  // The flows connect to the window before it is shown, so no click can come too early.
  installCardFlow(*m_main, m_services);
  installEvaluationFlow(*m_main, m_services);
  installChartFlow(*m_main, m_services);
  m_main->show();

  state.infoPanelShown = false;

  const CurrencyDetection currency = detectCurrencyUnit(m_services.regional);
  state.CurrencyUnit = currency.unit;
  if (currency.fellBack) {
    // By now the main window is visible and can own the notice's box.
    showFallbackNotice(m_services.messages,
                       QString::fromUtf8(kCurrencyFallbackMessage.data(),
                                         static_cast<qsizetype>(kCurrencyFallbackMessage.size())));
  }
  QApplication::restoreOverrideCursor();
}

void Program::openAtStart(const QString& path) {
  m_main->openPortfolioFile(path);
}

int runProgram(const QString& startFile) {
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
  // Declared after the state and services, so it is destroyed before them.
  Program program({state, clock, regional, fileSystem, messages, fileChooser});
  program.start();
  if (!startFile.isEmpty()) {
    program.openAtStart(startFile);
  }
  const int code = QApplication::exec();
  closePortfolio(state);
  return code;
}

} // namespace zarvo::ui
