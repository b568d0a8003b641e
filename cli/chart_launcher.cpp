#include "cli/chart_launcher.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "cli/chart_figures.h"
#include "cli/command_registry.h"
#include "cli/zrvtool.h"

namespace zarvo::cli {
namespace {

// Where a name without a slash was found when it was started: the first folder of PATH that
// holds an executable of that name, as the shell looked.
std::string foundOnPath(const std::string& name) {
  const char* const path = std::getenv("PATH");
  std::string folders = path != nullptr ? path : "";
  std::size_t start = 0;
  while (start <= folders.size()) {
    std::size_t end = folders.find(':', start);
    if (end == std::string::npos) {
      end = folders.size();
    }
    // An empty entry is the current folder.
    const std::string folder = end > start ? folders.substr(start, end - start) : ".";
    const std::string candidate = folder + "/" + name;
    if (::access(candidate.c_str(), X_OK) == 0) {
      return candidate;
    }
    start = end + 1;
  }
  return name;
}

// The folder of the running program, from the system's own link to it; from argv[0] only where
// the system gives none (no /proc, as in a bare chroot).
std::string programFolder(const char* argv0) {
  std::string path(4096, '\0');
  const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
  if (length > 0 && static_cast<std::size_t>(length) < path.size()) {
    path.resize(static_cast<std::size_t>(length));
  } else {
    path = argv0 != nullptr ? argv0 : "";
    if (path.find('/') == std::string::npos) {
      path = foundOnPath(path);
    }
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

// Where zrvtool-chart is looked for, in this order: the installation's helper folder, by its
// way from bin/ (ZARVO_CHART_FROM_BINDIR, "../libexec/zarvo", relative so that an installation
// works under any prefix), then beside zrvtool as in the build tree.
std::vector<std::string> chartProgramCandidates(const std::string& folder) {
  return {folder + "/" ZARVO_CHART_FROM_BINDIR "/" + kChartProgramName,
          folder + "/" + kChartProgramName};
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
  const std::vector<std::string> candidates = chartProgramCandidates(programFolder(argv[0]));
  // The first failure other than a missing file says more than the last "not found".
  std::string failed = candidates.front();
  int failure = ENOENT;
  for (const std::string& program : candidates) {
    ::execv(program.c_str(), argv);
    if (errno != ENOENT && failure == ENOENT) {
      failed = program;
      failure = errno;
    }
  }
  err << "zrvtool: cannot run " << failed << ": " << std::strerror(failure) << "\n";
  return kFailure;
}

} // namespace zarvo::cli
