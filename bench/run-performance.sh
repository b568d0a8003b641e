#!/usr/bin/env bash
# Runs both benchmark binaries of a release build and prints the table of medians and ratios.
#
#   bench/run-performance.sh [BUILD_DIR] [REPETITIONS]
#
# BUILD_DIR defaults to build/bench-release (configure it with -DCMAKE_BUILD_TYPE=Release and
# without sanitizers); REPETITIONS to 5. The JSON of each binary is kept in BUILD_DIR/bench.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/bench-release}
repetitions=${2:-5}
out="$build/bench"
common=(--benchmark_repetitions="$repetitions" --benchmark_report_aggregates_only=true
        --benchmark_format=console --benchmark_out_format=json)
"$out/zarvo_bench" "${common[@]}" --benchmark_out="$out/core.json" \
  --benchmark_filter='^(Open|Summary|LoadCard|SumStatistics|PieInvestment|PieDividends|YearDevelopment|SequentialRead|Process|Memory)[:./]' >&2
QT_QPA_PLATFORM=offscreen "$out/zarvo_ui_bench" "${common[@]}" --benchmark_out="$out/ui.json" >&2
python3 bench/performance_table.py "$out/core.json" "$out/ui.json"
