// zrvtool hands its chart command to zrvtool-chart, the same tool built with the drawing code:
// only the chart draws, and the graphics libraries it needs cost every other command more time
// to load than its work on a portfolio of thousands of cards.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace zarvo::cli {

// The name of the program that runs the chart command. It is no command of the user's own, so
// an installation keeps it out of the search path, in libexec/zarvo/ of zrvtool's prefix; in
// the build tree it lies beside zrvtool.
inline constexpr const char* kChartProgramName = "zrvtool-chart";

// Whether zrvtool's arguments (after its own name) run the chart command: the first word after
// the global options is "chart".
bool namesChartCommand(const std::vector<std::string>& args);

// Replaces this process by zrvtool-chart with the same arguments: from the helper folder of
// the installation zrvtool's own folder belongs to, or else from beside zrvtool. Returns only
// when neither can be started, with the failure's exit status after the message.
int runChartProgram(char** argv, std::ostream& err);

} // namespace zarvo::cli
