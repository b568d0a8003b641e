// zrvtool-chart: zrvtool with the chart command, which zrvtool hands its chart command to.
#include <iostream>
#include <string>
#include <vector>

#include "cli/zrvtool.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return zarvo::cli::run(args, std::cin, std::cout, std::cerr);
}
