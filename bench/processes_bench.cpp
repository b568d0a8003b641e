// zrvtool as a user runs it: a whole process from start to exit on the file of 100,000 cards,
// against a small process that makes the same positioned reads and nothing else
// (zarvo_plain_reads), and against cat of the same file to /dev/null, the bandwidth limit.
// Standard output goes to /dev/null, so the terminal's speed does not count.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/bench_files.h"
#include "bench/child_process.h"
#include "bench/paired.h"

namespace {

using namespace zarvo::bench;

// The command against its baseline process, in turns (paired.h), after a first run of each
// outside the timing, so that every timed run finds the programs and the file in the page
// cache, as the later runs of a user do.
void runProcesses(benchmark::State& state, const std::vector<std::string>& command,
                  const std::vector<std::string>& baseline) {
  if (!runToExit(command) || !runToExit(baseline)) {
    state.SkipWithError("a process failed");
    return;
  }
  bool failed = false;
  runPaired(
      state, 1, [&] { failed = !runToExit(command) || failed; },
      [&] { failed = !runToExit(baseline) || failed; });
  if (failed) {
    state.SkipWithError("a process failed");
  }
}

std::string largeFile() {
  return portfolioOf(kLargeFile).path;
}

std::vector<std::string> zrvtool(const std::string& command, bool until) {
  std::vector<std::string> words = {builtProgram(ZARVO_ZRVTOOL), "--locale", "en_US", command,
                                    largeFile()};
  if (until) {
    words.insert(words.end(), {"--until", "2025-06-30"});
  }
  return words;
}

std::vector<std::string> plainReads(const std::string& operation) {
  return {builtProgram(ZARVO_PLAIN_READS), operation, largeFile()};
}

std::vector<std::string> cat() {
  return {"/bin/cat", largeFile()};
}

void BM_ZrvtoolList(benchmark::State& state) {
  runProcesses(state, zrvtool("list", false), plainReads("summary"));
}
void BM_ZrvtoolStats(benchmark::State& state) {
  runProcesses(state, zrvtool("stats", true), plainReads("walk"));
}
void BM_ZrvtoolStatsAgainstCat(benchmark::State& state) {
  runProcesses(state, zrvtool("stats", true), cat());
}
void BM_ZrvtoolYeardev(benchmark::State& state) {
  runProcesses(state, zrvtool("yeardev", true), plainReads("yeardev"));
}
// What every process pays before its work, against the bandwidth limit.
void BM_OpenAgainstCat(benchmark::State& state) {
  runProcesses(state, plainReads("open"), cat());
}

void process(benchmark::internal::Benchmark* b) {
  b->Arg(kLargeFile)->UseManualTime()->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_ZrvtoolStats)->Name("Process.zrvtool-stats:reads")->Apply(process);
BENCHMARK(BM_ZrvtoolStatsAgainstCat)->Name("Process.zrvtool-stats:cat")->Apply(process);
BENCHMARK(BM_ZrvtoolList)->Name("Process.zrvtool-list:reads")->Apply(process);
BENCHMARK(BM_ZrvtoolYeardev)->Name("Process.zrvtool-yeardev:reads")->Apply(process);
BENCHMARK(BM_OpenAgainstCat)->Name("Process.open:cat")->Apply(process);

} // namespace
