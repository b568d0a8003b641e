// zrvtool as a user runs it: a whole process from start to exit on the file of 100,000 cards,
// beside a small process that makes the same positioned reads and nothing else
// (zarvo_plain_reads) and beside cat of the same file to /dev/null, the bandwidth limit.
// Standard output goes to /dev/null, so the terminal's speed does not count.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/bench_files.h"
#include "bench/child_process.h"

namespace {

using namespace zarvo::bench;

void runProcess(benchmark::State& state, const std::vector<std::string>& command) {
  // A first run outside the timing, so that every timed run finds the program and the file in
  // the page cache, as the later runs of a user do.
  if (!runToExit(command)) {
    state.SkipWithError("the process failed");
    return;
  }
  for (auto _ : state) {
    if (!runToExit(command)) {
      state.SkipWithError("the process failed");
      return;
    }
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

void BM_ZrvtoolList(benchmark::State& state) {
  runProcess(state, zrvtool("list", false));
}
void BM_ZrvtoolStats(benchmark::State& state) {
  runProcess(state, zrvtool("stats", true));
}
void BM_ZrvtoolYeardev(benchmark::State& state) {
  runProcess(state, zrvtool("yeardev", true));
}
void BM_PlainReadsSummary(benchmark::State& state) {
  runProcess(state, plainReads("summary"));
}
void BM_PlainReadsWalk(benchmark::State& state) {
  runProcess(state, plainReads("walk"));
}
void BM_PlainReadsYeardev(benchmark::State& state) {
  runProcess(state, plainReads("yeardev"));
}
// The cost of a process that only opens the file: what every process pays before its work.
void BM_PlainReadsOpen(benchmark::State& state) {
  runProcess(state, plainReads("open"));
}
void BM_Cat(benchmark::State& state) {
  runProcess(state, {"/bin/cat", largeFile()});
}

void process(benchmark::internal::Benchmark* b) {
  b->Arg(kLargeFile)->UseRealTime()->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_ZrvtoolList)->Name("Process.zrvtool-list")->Apply(process);
BENCHMARK(BM_PlainReadsSummary)->Name("Process.zrvtool-list.reads")->Apply(process);
BENCHMARK(BM_ZrvtoolStats)->Name("Process.zrvtool-stats")->Apply(process);
BENCHMARK(BM_PlainReadsWalk)->Name("Process.zrvtool-stats.reads")->Apply(process);
BENCHMARK(BM_ZrvtoolYeardev)->Name("Process.zrvtool-yeardev")->Apply(process);
BENCHMARK(BM_PlainReadsYeardev)->Name("Process.zrvtool-yeardev.reads")->Apply(process);
BENCHMARK(BM_PlainReadsOpen)->Name("Process.open")->Apply(process);
BENCHMARK(BM_Cat)->Name("Process.cat")->Apply(process);

} // namespace
