// Running another program to its end, for the benchmarks that time a whole process.
#pragma once

#include <string>
#include <vector>

namespace zarvo::bench {

// Runs command (the program's path first) with the environment of this process, its standard
// output and error going to /dev/null, and waits for it. False when it could not be started
// or did not exit with status 0.
bool runToExit(const std::vector<std::string>& command);

} // namespace zarvo::bench
