#include "ui/file_reports.h"

#include "ui/path_text.h"

namespace zarvo::ui {

void showFileReport(MessagePresenter& presenter, const FileReport& report) {
  switch (report.kind) {
  case FileReportKind::Refusal:
    // The text begins with the path, which is in the file system's encoding.
    showRefusal(presenter, pathText(report.text()));
    return;
  case FileReportKind::ErrorReport:
    reportError(presenter, report.prefix, report.error);
    return;
  case FileReportKind::ConsistencyError:
    showConsistencyError(presenter, QString::fromStdString(report.message));
    return;
  }
}

} // namespace zarvo::ui
