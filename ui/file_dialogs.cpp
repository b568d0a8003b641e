/*
 * Sets up and runs the dialogs that choose a portfolio file, and keeps the last folder and the
 * recent files in the user's settings. FileDialogChooser starts its dialog in the remembered
 * folder and completes a new file's name afterwards. Recent paths go through percent-encoding on
 * the way into the settings and are decoded and checked on the way out, while withRecentPortfolio
 * works on the plain list without touching the settings.
 */
#include "ui/file_dialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace zarvo::ui {

namespace {

constexpr char kLastFolderKey[] = "dialogs/lastPortfolioFolder";
// Kept as the bytes, percent-encoded beyond ASCII, so that a name in another encoding than the
// system's opens again and the settings file stays readable.
constexpr char kRecentKey[] = "dialogs/recentPortfolios";
// Characters left as they are, so that ordinary paths stay readable: with UTF-8 names, "/home/a
// b/Ü.zrv" is stored as "/home/a b/%C3%9C.zrv". A percent sign is not among them and becomes
// "%25", which keeps decoding unambiguous.
constexpr char kKeptInPaths[] = "/-_.~ ";

// Named here rather than through the application's names, so that every part of the program
// and its tests read the same file (~/.config/zarvo/zarvo.conf).
QSettings userSettings() {
  return QSettings(QSettings::UserScope, QStringLiteral("zarvo"), QStringLiteral("zarvo"));
}

} // namespace

void configurePortfolioDialog(QFileDialog& dialog, PortfolioDialogKind kind) {
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilters(
      {QString::fromLatin1(kPortfolioFilesFilter), QString::fromLatin1(kAllFilesFilter)});
  dialog.setDefaultSuffix(QString::fromLatin1(kPortfolioSuffix));
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  switch (kind) {
  case PortfolioDialogKind::Create:
    dialog.setWindowTitle(QStringLiteral("Create New Portfolio File"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.selectFile(QString());
    break;
  case PortfolioDialogKind::Open:
    dialog.setWindowTitle(QStringLiteral("Open Portfolio File"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.selectFile(QStringLiteral("DATA1.ZRV"));
    break;
  }
}

// Any dot in the name counts as a suffix: "DATA2" becomes "DATA2.ZRV", while "my.data" stays as it
// is. A path ending in a slash has no file name and is returned unchanged.
QString withPortfolioSuffix(const QString& path) {
  const QFileInfo info(path);
  if (info.fileName().isEmpty() || info.fileName().contains(QLatin1Char('.'))) {
    return path;
  }
  return path + QLatin1Char('.') + QString::fromLatin1(kPortfolioSuffix);
}

QString portfolioStartFolder() {
  const QString folder = userSettings().value(QLatin1String(kLastFolderKey)).toString();
  // The folder may have been removed since, which isDir notices. A relative path is refused
  // because it would be resolved against the folder the program was started from.
  if (!folder.isEmpty() && QFileInfo(folder).isAbsolute() && QFileInfo(folder).isDir()) {
    return folder;
  }
  return QDir::homePath();
}

std::optional<QString> FileDialogChooser::choose(PortfolioDialogKind kind, QWidget* parent) {
  QFileDialog dialog(parent, QString(), portfolioStartFolder());
  configurePortfolioDialog(dialog, kind);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
    return std::nullopt;
  }
  const QString path = dialog.selectedFiles().constFirst();
  switch (kind) {
  case PortfolioDialogKind::Create:
    return withPortfolioSuffix(path);
  // No suffix is added here, since an existing file may well have a name without a dot.
  case PortfolioDialogKind::Open:
    return path;
  }
  return path;
}

void FileDialogChooser::remember(const QString& path) {
  userSettings().setValue(QLatin1String(kLastFolderKey), QFileInfo(path).absolutePath());
}

std::vector<std::string> FileDialogChooser::recentPortfolios() {
  std::vector<std::string> paths;
  const QStringList stored = userSettings().value(QLatin1String(kRecentKey)).toStringList();
  for (const QString& path : stored) {
    const QByteArray bytes = QByteArray::fromPercentEncoding(path.toLatin1());
    // Entries that do not decode to an absolute path are skipped, and a settings file holding more
    // than the limit is cut to its first, newest ones.
    if (bytes.startsWith('/') && paths.size() < kRecentPortfolioCount) {
      paths.push_back(bytes.toStdString());
    }
  }
  return paths;
}

// Writes the list in the order given and does not shorten it; the limit is applied in
// withRecentPortfolio and again on reading.
void FileDialogChooser::keepRecentPortfolios(const std::vector<std::string>& paths) {
  QStringList stored;
  for (const std::string& path : paths) {
    stored.push_back(QString::fromLatin1(
        QByteArray::fromStdString(path).toPercentEncoding(QByteArray(kKeptInPaths))));
  }
  userSettings().setValue(QLatin1String(kRecentKey), stored);
}

std::vector<std::string>
withRecentPortfolio(const std::vector<std::string>& recent, const std::string& path,
                    const std::function<bool(const std::string&)>& exists) {
  std::vector<std::string> list{path};
  for (const std::string& earlier : recent) {
    // With the limit of 4, opening C with A, B, C, D, E remembered gives C, A, B, D. The order of
    // the tests means that exists is not called once the list is full, nor for the path just
    // opened.
    if (list.size() < kRecentPortfolioCount && earlier != path && exists(earlier)) {
      list.push_back(earlier);
    }
  }
  return list;
}

} // namespace zarvo::ui
