// The info window: the program's name and version, shown at start-up and from the "Info"
// menu items. It only informs; closing it changes nothing.
#pragma once

#include <QDialog>

class QPushButton;

namespace zarvo::ui {

class InfoWindow final : public QDialog {
  Q_OBJECT
public:
  explicit InfoWindow(QWidget* parent = nullptr);

private:
  QPushButton* m_ok;
};

// Shows the info window modally and returns when the user has closed it.
void showInfo(QWidget* parent);

} // namespace zarvo::ui
