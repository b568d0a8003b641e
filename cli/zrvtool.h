// zrvtool: the command-line companion of the program.
//
// It reads and writes portfolio files with exactly the program's own operations; this file
// only parses the command line and prints. run() is the whole tool, with its streams passed
// in, so that tests can run it in-process.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace zarvo::cli {

enum ExitStatus : int { kSuccess = 0, kFailure = 1, kUsageError = 2 };

int run(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
        std::ostream& err);

// The usage text, as printed by --help and after a usage error.
std::string usageText();

} // namespace zarvo::cli
