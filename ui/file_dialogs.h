// The file dialogs of the File menu: "Create New Portfolio File" and "Open Portfolio File".
//
// Neither dialog insists that the file exists or asks before overwriting one: the portfolio
// file operations check that themselves and say why they refuse a file. The filter lists the
// upper- and lower-case extension, since on a case-sensitive file system users name their
// files "data1.zrv" as often as "DATA1.ZRV"; "All Files" is "*" because a name without a dot
// is a file as well.
//
// Both dialogs start in the folder of the portfolio last opened or created, kept in the
// user's settings, or in the home folder the first time: never in the folder the program
// happened to be started from, which for a program started from the desktop's menu is
// anywhere.
//
// The main window asks through the PortfolioFileChooser interface, so that tests can answer
// without a modal dialog; the program's chooser opens a QFileDialog set up by
// configurePortfolioDialog.
#pragma once

#include <QFileDialog>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zarvo::ui {

enum class PortfolioDialogKind { Create, Open };

inline constexpr char kPortfolioFilesFilter[] = "Portfolio Files (*.ZRV *.zrv)";
inline constexpr char kAllFilesFilter[] = "All Files (*)";
inline constexpr char kPortfolioSuffix[] = "ZRV";

void configurePortfolioDialog(QFileDialog& dialog, PortfolioDialogKind kind);

// A new file's name without a suffix gets ".ZRV", as the dialog does for a typed name; some
// desktops' own dialogs leave that to the program.
QString withPortfolioSuffix(const QString& path);

class PortfolioFileChooser {
public:
  virtual ~PortfolioFileChooser() = default;
  // The chosen path, or nothing when the user cancelled.
  virtual std::optional<QString> choose(PortfolioDialogKind kind, QWidget* parent) = 0;
  // A portfolio was opened or created at path.
  virtual void remember(const QString& path) { static_cast<void>(path); }
  // The File menu's last portfolios, newest first, as the file system's bytes.
  virtual std::vector<std::string> recentPortfolios() { return {}; }
  virtual void keepRecentPortfolios(const std::vector<std::string>& paths) {
    static_cast<void>(paths);
  }
};

// How many portfolios the File menu offers again.
inline constexpr std::size_t kRecentPortfolioCount = 4;

// The list after path was opened: path first, each path once, those that exist() denies
// dropped, at most kRecentPortfolioCount.
std::vector<std::string> withRecentPortfolio(const std::vector<std::string>& recent,
                                             const std::string& path,
                                             const std::function<bool(const std::string&)>& exists);

// The folder the dialogs start in: the one remembered if it is still a folder, else home.
QString portfolioStartFolder();

class FileDialogChooser final : public PortfolioFileChooser {
public:
  std::optional<QString> choose(PortfolioDialogKind kind, QWidget* parent) override;
  void remember(const QString& path) override;
  std::vector<std::string> recentPortfolios() override;
  void keepRecentPortfolios(const std::vector<std::string>& paths) override;
};

} // namespace zarvo::ui
