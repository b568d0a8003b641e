// The evaluation walk over one portfolio file, repeated within one process: the time of the
// walk alone (its reads from the page cache and its arithmetic), without a process's start,
// as the fastest and the middle of the runs. A busy machine slows some runs down; the fastest
// shows what the walk costs. Run by hand while working on the walk:
//
//   zarvo_walk_timer FILE stats|pie|yeardev [RUNS]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/portfolio_file.h"
#include "core/posix_file_system.h"
#include "evaluation/pie_chart.h"
#include "evaluation/sum_statistics.h"
#include "evaluation/year_development.h"
#include "testing/fixed_regional_settings.h"

namespace {

using namespace zarvo;

bool walkOnce(PortfolioState& state, const RegionalSettings& settings, const std::string& what) {
  if (what == "stats") {
    return Sub_sumstats(state, settings).ok();
  }
  if (what == "pie") {
    return Sub_topten(state, settings, PieKind::Investment).ok();
  }
  if (what == "yeardev") {
    return Sub_yeardev(state, settings).ok();
  }
  return false;
}

} // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: zarvo_walk_timer FILE stats|pie|yeardev [RUNS]\n");
    return 2;
  }
  const std::string what = argv[2];
  const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 21;
  PosixFileSystem fs;
  PortfolioState state;
  state.CurrentFile = argv[1];
  if (!Sub_valdatei(state, fs, CreateFlag::Open).ok()) {
    std::fprintf(stderr, "cannot open %s\n", argv[1]);
    return 1;
  }
  state.EvalUntil = *Date::fromYmd(2026, 12, 31);
  const FixedRegionalSettings settings = FixedRegionalSettings::usStyle();
  std::vector<double> times;
  for (int run = 0; run <= runs; ++run) {
    const auto start = std::chrono::steady_clock::now();
    if (!walkOnce(state, settings, what)) {
      std::fprintf(stderr, "the walk failed\n");
      return 1;
    }
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    if (run > 0) { // the first run fills the page cache
      times.push_back(took.count());
    }
  }
  std::sort(times.begin(), times.end());
  std::printf("%s: fastest %.2f ms, median %.2f ms of %d runs\n", what.c_str(), times.front(),
              times[times.size() / 2], runs);
  return 0;
}
