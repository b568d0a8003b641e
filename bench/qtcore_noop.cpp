// A program that does nothing but start with QtCore linked and loaded: what any Qt tool pays
// before its first instruction of work, the floor of zrvtool's start-up.
#include <QtGlobal>

int main() {
  // One call into QtCore, so that the linker keeps the library.
  return qVersion() != nullptr ? 0 : 1;
}
