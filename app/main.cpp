// The program: everything from start-up on is the user interface's.
#include "core/posix_file_system.h"
#include "ui/program.h"

int main(int argc, char** argv) {
  zarvo::ignoreFileSizeSignal();
  return zarvo::ui::runProgram(argc, argv);
}
