// Shows what a portfolio file operation reported, in the message box its kind calls for.
#pragma once

#include "core/portfolio_file.h"
#include "ui/message_box.h"

namespace zarvo::ui {

void showFileReport(MessagePresenter& presenter, const FileReport& report);

} // namespace zarvo::ui
