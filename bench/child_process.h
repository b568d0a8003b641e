// Running another program to its end, for the benchmarks that time a whole process.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zarvo::bench {

// Runs command (the program's path first) with the environment of this process, its standard
// output and error going to /dev/null, and waits for it. False when it could not be started
// or did not exit with status 0.
bool runToExit(const std::vector<std::string>& command);
// The same, also giving the largest resident memory the process had, in KiB (the system's own
// accounting of the finished process); nothing when it failed as above.
std::optional<long> runToExitForPeakMemory(const std::vector<std::string>& command);

} // namespace zarvo::bench
