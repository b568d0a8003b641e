// Measuring an operation against its baseline in turns.
//
// The machine the benchmarks run on is rarely quiet: other programs come and go, and a ratio
// of two benchmarks run a minute apart measures the difference in load as much as the
// difference in work. So each iteration runs the operation and its baseline one after the
// other (a batch of each, for operations of a microsecond), in alternating order, so that
// neither always finds the caches left warm by the other. The benchmark's time is that of the
// operation's batch; the counters "operation" and "against" are the times of one operation
// and of one baseline, "ratio" the quotient of the two sums, and the medians of the counters
// over the repetitions go into the table.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>

namespace zarvo::bench {

template <class Operation, class Baseline>
void runPaired(benchmark::State& state, int batch, Operation&& operation, Baseline&& baseline) {
  using Clock = std::chrono::steady_clock;
  const auto timed = [batch](auto& work) {
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < batch; ++i) {
      work();
    }
    return std::chrono::duration<double>(Clock::now() - start).count();
  };
  double operationSeconds = 0.0;
  double baselineSeconds = 0.0;
  bool operationFirst = true;
  for (auto _ : state) {
    double operationTime = 0.0;
    if (operationFirst) {
      operationTime = timed(operation);
      baselineSeconds += timed(baseline);
    } else {
      baselineSeconds += timed(baseline);
      operationTime = timed(operation);
    }
    operationFirst = !operationFirst;
    operationSeconds += operationTime;
    state.SetIterationTime(operationTime);
  }
  state.counters["operation"] =
      benchmark::Counter(operationSeconds / batch, benchmark::Counter::kAvgIterations);
  state.counters["against"] =
      benchmark::Counter(baselineSeconds / batch, benchmark::Counter::kAvgIterations);
  state.counters["ratio"] = baselineSeconds > 0.0 ? operationSeconds / baselineSeconds : 0.0;
}

} // namespace zarvo::bench
