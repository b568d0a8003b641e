// Fonts, printers and painting need a QGuiApplication. The platform suite runs on
// GoogleTest's own main, so a fixture makes the application the first time a test needs it;
// it lives until the program ends.
#pragma once

#include <QCoreApplication>
#include <QGuiApplication>

#include <gtest/gtest.h>

namespace zarvo {

inline void ensureGuiApplication() {
  if (QCoreApplication::instance() != nullptr) {
    return;
  }
  static int argc = 1;
  static char name[] = "platform_tests";
  static char* argv[] = {name, nullptr};
  static QGuiApplication application(argc, argv);
}

class GuiTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { ensureGuiApplication(); }
};

} // namespace zarvo
