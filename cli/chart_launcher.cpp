#include "cli/chart_launcher.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ostream>
#include <string>

#include "cli/chart_figures.h"
#include "cli/command_registry.h"
#include "cli/zrvtool.h"

namespace zarvo::cli {
namespace {

// The folder of the running program, from the system's own link to it; argv[0] only where the
// system gives none.
std::string programFolder(const char* argv0) {
  std::string path(4096, '\0');
  const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
  if (length > 0 && static_cast<std::size_t>(length) < path.size()) {
    path.resize(static_cast<std::size_t>(length));
  } else {
    path = argv0 != nullptr ? argv0 : "";
  }
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// Lists the command in zrvtool's usage text. main() hands the command over before the table
// is asked, so this is reached only where zrvtool runs without its main().
int chartInAnotherProgram(Invocation& call) {
  call.err << "zrvtool: " << kChartName << " runs in " << kChartProgramName << "\n";
  return kFailure;
}

const RegisterCommand kChart({kChartName, kChartArguments, kChartSummary, kChartOrder,
                              chartInAnotherProgram});

} // namespace

bool namesChartCommand(const std::vector<std::string>& args) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--locale") {
      ++i;
      continue;
    }
    if (args[i] == "--") {
      continue;
    }
    return args[i] == kChartName;
  }
  return false;
}

int runChartProgram(char** argv, std::ostream& err) {
  const std::string program = programFolder(argv[0]) + "/" + kChartProgramName;
  ::execv(program.c_str(), argv);
  err << "zrvtool: cannot run " << program << ": " << std::strerror(errno) << "\n";
  return kFailure;
}

} // namespace zarvo::cli
