#!/usr/bin/env bash
# Builds the Debian package and checks it: a release build with Debian's hardening flags
# (dpkg-buildflags: stack protector, FORTIFY, relro and now), packed twice to show that the
# packing gives the same file, then lintian, whose errors and warnings fail the build.
#   scripts/build-deb.sh [BUILD]      BUILD defaults to build/deb; the package is BUILD/*.deb
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$source_dir/build/deb}")

# dpkg-buildflags maps the folder it runs in to "." in the debug information and __FILE__; the
# build folder gets a name of its own, wherever it lies, so that two builds of one commit in
# different folders give the same programs.
cd "$source_dir"
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
eval "$(dpkg-buildflags --export=sh)"
cxxflags="$CPPFLAGS $CXXFLAGS -ffile-prefix-map=$build=build"
# Warnings are not errors here: GCC 12's optimiser reports -Wrestrict and -Wmaybe-uninitialized
# inside libstdc++'s inlined string and variant code at -O2 and above, with or without
# FORTIFY. The test build, where warnings are errors, keeps the project's own code clean.

cmake -S "$source_dir" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DZARVO_BUILD_TESTS=OFF -DZARVO_BUILD_BENCH=OFF -DZARVO_WERROR=OFF \
  -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$LDFLAGS"
cmake --build "$build"

cd "$build"
rm -f ./*.deb
cpack -G DEB >/dev/null
deb=$(echo ./*.deb)
first=$(sha256sum "$deb")
cpack -G DEB >/dev/null
[ "$(sha256sum "$deb")" = "$first" ] || {
  echo "build-deb: two packings of one build differ" >&2
  exit 1
}
lintian -I --fail-on error,warning "$deb"
echo "build-deb: $build/${deb#./} $(sha256sum "$deb" | cut -c1-16)"
