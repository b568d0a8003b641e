#!/usr/bin/env bash
# Builds Zarvo with AddressSanitizer and UndefinedBehaviorSanitizer and runs every test,
# the formatting check and the fuzz corpora included. Windows run on Qt's offscreen platform.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
werror=${ZARVO_WERROR:-OFF}
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZARVO_SANITIZE=ON \
  -DZARVO_WERROR="$werror"
cmake --build build/test
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
ctest --test-dir build/test --output-on-failure -j "$(nproc)"
