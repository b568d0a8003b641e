#!/usr/bin/env bash
# Installs everything Zarvo needs to build, run and test on Debian 12, with apt.
# Packages already present are skipped; apt runs only when something is missing.
set -euo pipefail

packages=(
  # build
  cmake ninja-build g++ pkg-config git
  qt6-base-dev qt6-base-dev-tools libgl-dev libglx-dev libopengl-dev
  # the window manager hints are set on the X window itself, and a second start brings the
  # running window forward with the X start-up token
  libxcb1-dev
  # tests, benchmarks, fuzzing, formatting
  googletest libgtest-dev libgmock-dev libbenchmark-dev clang clang-format libclang-rt-14-dev
  # the crash tests stop zrvtool at chosen system calls with it
  strace
  # the journal export is tested by reading it with hledger
  hledger
  # a display and fonts for the windows under test, and tools to look at what they draw
  xvfb xauth fonts-dejavu-core fonts-liberation poppler-utils
  # Hangul, kana and Chinese characters, so that a ko_KR, ja_JP or zh_CN window shows its texts
  fonts-wqy-microhei
  # the icon's renderings, the manual pages, the Debian package (dpkg-shlibdeps), and the
  # desktop's validators the installed files are checked with
  librsvg2-bin gzip groff-base dpkg-dev desktop-file-utils appstream libxml2-utils
  shared-mime-info xdg-utils libfile-mimeinfo-perl
  # the Debian package's own check
  lintian
  # the windows driven on a real X server: a window manager, real key and mouse events,
  # window geometry and screenshots
  openbox xdotool x11-utils imagemagick
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: everything is present"
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  sudo_cmd=()
else
  sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
