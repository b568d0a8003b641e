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
// The same through zarvo_peak_memory (its path first), giving the largest resident memory the
// command had, in KiB, as the system accounts for the finished process; nothing when it failed
// as above.
std::optional<long> runToExitForPeakMemory(const std::string& peakMemory,
                                           const std::vector<std::string>& command);

} // namespace zarvo::bench
