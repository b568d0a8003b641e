#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang (AddressSanitizer, UndefinedBehaviorSanitizer)
# and runs them.
#
#   scripts/fuzz-long.sh [--build-dir DIR] [--runs N | --seconds S] [--jobs J] [--fresh]
#                        [--no-build] [--build-only] [TARGET...]
#
# Without options every target runs ten million executions, shared among as many worker
# processes as the machine has cores (at most 16), in build/fuzz. The test command runs the
# same script briefly (--seconds 5 --jobs 1 --fresh).
#
# The workers start from the seeds in fuzz/corpus/TARGET and from what earlier runs found in
# DIR/corpus/TARGET (--fresh forgets that), and add what they find there; the repository's
# corpus is never written. An input that makes a target fail lands in DIR/findings/TARGET/;
# fix the fault, then copy the input into fuzz/corpus/TARGET/ under a name that says what it
# caught, so that every test run replays it.
# Exit status: 0 when no target found anything, 1 after a finding, 2 for a usage error.
set -uo pipefail

source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_dir=$source_dir/build/fuzz
runs=10000000
seconds=
jobs=$(nproc 2>/dev/null || echo 4)
((jobs > 16)) && jobs=16
build=1
run=1
fresh=0
targets=()

usage() {
  sed -n '5,6p' "$0" | sed 's/^# \{0,3\}//' >&2
  exit 2
}

while (($#)); do
  case $1 in
  --build-dir) build_dir=$2; shift 2 ;;
  --runs) runs=$2; seconds=; shift 2 ;;
  --seconds) seconds=$2; shift 2 ;;
  --jobs) jobs=$2; shift 2 ;;
  --no-build) build=0; shift ;;
  --fresh) fresh=1; shift ;;
  --build-only) run=0; shift ;;
  -h | --help) usage ;;
  -*) usage ;;
  *) targets+=("$1"); shift ;;
  esac
done

if ((${#targets[@]} == 0)); then
  for source in "$source_dir"/fuzz/*_fuzz.cpp; do
    targets+=("$(basename "$source" .cpp)")
  done
fi

if ((build)); then
  compiler=${CXX:-clang++}
  generator=()
  command -v ninja >/dev/null && generator=(-G Ninja)
  if [ ! -f "$build_dir/CMakeCache.txt" ]; then
    cmake -S "$source_dir" -B "$build_dir" "${generator[@]}" -DCMAKE_CXX_COMPILER="$compiler" \
      -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZARVO_FUZZ=ON -DZARVO_BUILD_TESTS=OFF \
      -DZARVO_BUILD_BENCH=OFF >"$build_dir.configure.log" 2>&1 ||
      { cat "$build_dir.configure.log"; exit 1; }
  fi
  cmake --build "$build_dir" --target "${targets[@]}" || exit 1
fi
((run)) || exit 0

found=0
for target in "${targets[@]}"; do
  binary=$build_dir/fuzz/$target
  seeds=$source_dir/fuzz/corpus/$target
  work=$build_dir/corpus/$target
  findings=$build_dir/findings/$target
  logs=$build_dir/logs/$target
  ((fresh)) && rm -rf "$work"
  mkdir -p "$work" "$findings" "$logs" || exit 1
  rm -f "$logs"/*.log
  # Findings of earlier runs stay where they are; only the ones of this run count.
  stamp=$logs/started
  touch "$stamp"
  if [ -n "$seconds" ]; then
    limit=(-max_total_time="$seconds")
  else
    limit=(-runs=$(((runs + jobs - 1) / jobs)))
  fi
  # A portfolio input walks every card many times over; inputs of up to four cards (the header
  # and three cards are 1080 bytes) reach every way cards meet, holes and trims included, at
  # seven times the speed of the largest seed. The seeds themselves still run whole.
  case $target in
  portfolio_file_fuzz) limit+=(-max_len=1200) ;;
  esac
  # The workers share the work corpus and pick up each other's finds as they go.
  pids=()
  for ((w = 0; w < jobs; ++w)); do
    "$binary" "${limit[@]}" -timeout=20 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$findings/" "$work" "$seeds" >"$logs/worker-$w.log" 2>&1 &
    pids+=($!)
  done
  failed=0
  for pid in "${pids[@]}"; do
    wait "$pid" || failed=1
  done
  executed=$(cat "$logs"/*.log | sed -n 's/^stat::number_of_executed_units: *//p' |
    awk '{ n += $1 } END { print n + 0 }')
  echo "$target: $executed executions in $jobs worker(s), corpus $(ls "$work" | wc -l) inputs"
  if ((failed)) || [ -n "$(find "$findings" -type f -newer "$stamp")" ]; then
    found=1
    echo "$target: FINDING, see $findings and $logs"
    grep -h -m3 -E "finding:|ERROR:|runtime error:" "$logs"/*.log
  fi
done
exit $found
