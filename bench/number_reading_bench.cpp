/*
 * Times one readLeadingNumber call per iteration; DoNotOptimize keeps its unused result from being
 * dropped.
 */
#include <benchmark/benchmark.h>

#include "core/number_reading.h"

namespace {

void BM_ReadLeadingNumber(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(zarvo::readLeadingNumber(" -1234,567 ", ","));
  }
}
BENCHMARK(BM_ReadLeadingNumber);

} // namespace
