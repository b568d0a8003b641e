#!/usr/bin/env bash
# Installs what Zarvo needs, builds it and starts the program.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DZARVO_BUILD_TESTS=OFF
cmake --build build/release
exec ./build/release/app/zarvo "$@"
