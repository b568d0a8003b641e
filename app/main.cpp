// The program: everything from start-up on is the user interface's.
#include "ui/program.h"

int main(int argc, char** argv) {
  return zarvo::ui::runProgram(argc, argv);
}
