/*
 * Passes the arguments and standard streams to the command-line tool, or the untouched argv to the
 * chart program for a chart command.
 */
#include <iostream>
#include <string>
#include <vector>

#include "cli/chart_launcher.h"
#include "cli/zrvtool.h"
#include "core/posix_file_system.h"

int main(int argc, char** argv) {
  zarvo::ignoreFileSizeSignal();
  std::vector<std::string> args(argv + 1, argv + argc);
  if (zarvo::cli::namesChartCommand(args)) {
    return zarvo::cli::runChartProgram(argv, std::cerr);
  }
  return zarvo::cli::run(args, std::cin, std::cout, std::cerr);
}
