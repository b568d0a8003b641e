// The program: starts the Qt application and shows the first window.
#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.setWindowTitle("Zarvo - ");
  auto* layout = new QVBoxLayout(&window);
  layout->addWidget(new QLabel("Zarvo portfolio manager", &window));
  window.resize(420, 140);
  window.show();
  return QApplication::exec();
}
