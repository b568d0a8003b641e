#include "ui/file_dialogs.h"

#include <QFileInfo>

namespace zarvo::ui {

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

QString withPortfolioSuffix(const QString& path) {
  const QFileInfo info(path);
  if (info.fileName().isEmpty() || info.fileName().contains(QLatin1Char('.'))) {
    return path;
  }
  return path + QLatin1Char('.') + QString::fromLatin1(kPortfolioSuffix);
}

std::optional<QString> FileDialogChooser::choose(PortfolioDialogKind kind, QWidget* parent) {
  QFileDialog dialog(parent);
  configurePortfolioDialog(dialog, kind);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
    return std::nullopt;
  }
  const QString path = dialog.selectedFiles().constFirst();
  switch (kind) {
  case PortfolioDialogKind::Create:
    return withPortfolioSuffix(path);
  case PortfolioDialogKind::Open:
    return path;
  }
  return path;
}

} // namespace zarvo::ui
