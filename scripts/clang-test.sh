#!/usr/bin/env bash
# Builds the whole tree with clang (against Debian's libstdc++, as gcc builds it), with the
# sanitizers and the libFuzzer targets (ZARVO_FUZZ), and runs every test of that build: what
# one compiler accepts and the other refuses is found before it ships. CI runs it after
# ./test.sh with ZARVO_WERROR=ON, so a warning of either compiler fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
werror=${ZARVO_WERROR:-OFF}
build=${ZARVO_CLANG_BUILD:-build/clang}
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DZARVO_SANITIZE=ON -DZARVO_FUZZ=ON \
  -DZARVO_WERROR="$werror"
cmake --build "$build"
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
