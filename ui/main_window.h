// The main window: the only place where a portfolio file is created, opened or closed.
//
// It has two states. Without a file it shows " --- NONE ---" and only the menus work; with a
// file it shows the path, size and date of the file and its eight commands lead to the
// summary, the new card, the statistics and the charts. The "Evaluate until" field sets the
// last day of every evaluation.
//
// The window translates events into calls on the portfolio file operations and the shared
// state; the windows its commands open are connected to its buttons by their own code.
#pragma once

#include "ui/file_dialogs.h"
#include "ui/help_texts.h"
#include "ui/services.h"

#include <QMainWindow>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QAction;
class QDragEnterEvent;
class QDropEvent;
class QMenu;
class QLabel;
class QPushButton;

namespace zarvo::ui {

class DateField;

// The eight command buttons, in their tab order.
enum class MainCommand {
  Summary,         // cmdAUe
  NewCard,         // cmdNKa
  SumStatistics,   // cmdAkSt
  InvestmentPie,   // cmdtti
  EarningsPie,     // cmdtte
  DividendsPie,    // cmdttd
  YearDevelopment, // cmdtdev
  TotalValue,      // cmdGesT
};
inline constexpr std::size_t kMainCommandCount = 8;

inline constexpr std::string_view kMnuDNPrefix = "Sub_mnuDN:  Error";
inline constexpr std::string_view kMnuDOPrefix = "Sub_mnuDO:  Error";
inline constexpr char kNoFileText[] = " --- NONE ---";

class MainWindow final : public QMainWindow {
  Q_OBJECT
public:
  explicit MainWindow(Services services);

  // The two states of the window. showNoFileState leaves CurrentFile as it is;
  // showFileState reopens CurrentFile first and falls back to the no-file state when it
  // cannot, after reporting why.
  void showNoFileState();
  void showFileState();

  // The File menu's commands.
  void newPortfolio();
  void openPortfolio();
  // "Open Portfolio ..." with path (the file system's bytes) in place of the dialog's answer:
  // a portfolio named at the start, one of the File menu's last portfolios, one dropped on
  // the window.
  void openPortfolioFile(const std::string& path);
  void closePortfolio();
  void exitProgram();

  // Brings the window back after a window that one of its commands opened, with the focus
  // on that command's button.
  void returnTo(MainCommand command);

  QPushButton& button(MainCommand command);
  // "&Rates of Return ..." of the Returns menu; the evaluation flow answers it.
  QAction& ratesOfReturnAction() { return *m_ratesOfReturn; }

Q_SIGNALS:
  // A new card has been started in memory with the title the user typed; the card window
  // shows it.
  void newCardStarted();

protected:
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

private:
  void createPanels(QWidget* client);
  void createButtons(QWidget* client);
  void createDateField(QWidget* client);
  void createMenus();
  void setFileCommandsEnabled(bool enabled);
  void showChangesRefused();
  void tellChangesRefused();
  void setCaption();
  void askForPortfolio(PortfolioDialogKind kind);
  void usePortfolio(PortfolioDialogKind kind,
                    const std::function<std::optional<std::string>()>& choosePath);
  void showRecentPortfolios();
  void startNewCard();
  void acceptEvalUntil();
  void resetEvalUntil();
  void showHelpPage(HelpPage page);

  Services m_services;
  std::array<QPushButton*, kMainCommandCount> m_buttons{};
  QLabel* m_fileName = nullptr;
  QLabel* m_fileInfo = nullptr;
  DateField* m_evalUntil = nullptr;
  QAction* m_newPortfolio = nullptr;
  QAction* m_openPortfolio = nullptr;
  QAction* m_closePortfolio = nullptr;
  QAction* m_exit = nullptr;
  QMenu* m_fileMenu = nullptr;
  QAction* m_recentSeparator = nullptr;
  std::vector<QAction*> m_recent;
  QAction* m_introduction = nullptr;
  QAction* m_commandsAndMenus = nullptr;
  QAction* m_info = nullptr;
  QAction* m_ratesOfReturn = nullptr;
};

} // namespace zarvo::ui
