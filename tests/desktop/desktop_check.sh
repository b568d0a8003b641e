#!/usr/bin/env bash
# Checks what `cmake --install` gives a Linux desktop, on the installed files themselves:
#   desktop_check.sh install  BUILD STAGE LIST  installs into STAGE under two prefixes and
#                                               compares the file lists with LIST
#   desktop_check.sh caches   BUILD PREFIX     an installation into PREFIX itself brings its
#                                               MIME and desktop databases up to date
#   desktop_check.sh entry    STAGE            the desktop entry is valid and names what is there
#   desktop_check.sh metainfo STAGE            the AppStream metainfo is valid and matches
#   desktop_check.sh mime     STAGE ZRVTOOL    the file type is valid and given to portfolios
#   desktop_check.sh man      STAGE ZRVTOOL    the manual pages format cleanly, name every command
#   desktop_check.sh chart    STAGE FOLIO      the installed zrvtool finds its chart helper
#   desktop_check.sh releases STAGE VERSION    the changelog and the metainfo name VERSION as
#                                               the newest release, on one day
#   desktop_check.sh terminal ZARVO            --help and --version answer without a display
# STAGE/usr is the /usr installation that `install` leaves for the others.
set -euo pipefail

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

app_id=org.zarvo.Zarvo
portfolio_type=application/x-zarvo-portfolio

check_install() {
  local build=$1 stage=$2 list=$3
  rm -rf "$stage"
  # A prefix of its own as well: nothing may be installed by an absolute path.
  for prefix in /usr /opt/zarvo; do
    DESTDIR="$stage" cmake --install "$build" --prefix "$prefix" >/dev/null
    local got
    got=$(cd "$stage$prefix" && find . \( -type f -o -type l \) -printf '%P\n' | LC_ALL=C sort)
    diff -u <(LC_ALL=C sort "$list") <(echo "$got") || fail "files installed under $prefix"
  done
  local outside
  outside=$(find "$stage" -mindepth 1 \( -path "$stage/usr" -o -path "$stage/opt" \) -prune \
    -o -print)
  [ -z "$outside" ] || fail "files outside the prefix: $outside"
  for program in zarvo zrvtool; do
    [ -x "$stage/usr/bin/$program" ] || fail "$program is not executable"
  done
}

check_caches() {
  local build=$1 prefix=$2
  rm -rf "$prefix"
  env -u DESTDIR cmake --install "$build" --prefix "$prefix" >/dev/null
  local share=$prefix/share
  [ -s "$share/mime/mime.cache" ] || fail "no MIME database in $share/mime"
  grep -qx "$portfolio_type=$app_id.desktop;" "$share/applications/mimeinfo.cache" ||
    fail "the desktop database does not give portfolios to $app_id.desktop"
  # The database just written is the one the desktop asks: a portfolio is typed at once.
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  "$build/cli/zrvtool" new "$work/DEPOT.ZRV" >/dev/null
  local got
  got=$(env -u XDG_CURRENT_DESKTOP -u DESKTOP_SESSION -u KDE_FULL_SESSION HOME="$work" \
    XDG_DATA_HOME="$share" XDG_DATA_DIRS=/nonexistent xdg-mime query filetype "$work/DEPOT.ZRV")
  [ "$got" = "$portfolio_type" ] || fail "xdg-mime says '$got' after the installation"
}

# The value of a key of the desktop entry.
entry_value() {
  sed -n "s/^$2=//p" "$1" | head -n 1
}

check_entry() {
  local share=$1/usr/share
  local entry=$share/applications/$app_id.desktop
  desktop-file-validate "$entry" || fail "desktop-file-validate"
  [ "$(entry_value "$entry" Exec)" = "zarvo %f" ] || fail "Exec opens no file"
  [ -x "$1/usr/bin/$(entry_value "$entry" TryExec)" ] || fail "TryExec names no installed program"
  [ "$(entry_value "$entry" MimeType)" = "$portfolio_type;" ] || fail "MimeType"
  local icon
  icon=$(entry_value "$entry" Icon)
  for size in 16 24 32 48 64 128 256; do
    local png=$share/icons/hicolor/${size}x$size/apps/$icon.png
    [ -f "$png" ] || fail "no $size x $size icon"
    # A PNG's header holds width and height as 32-bit big-endian numbers at bytes 16 and 20.
    [ "$(od -An -tx1 -j16 -N8 "$png" | tr -d ' \n')" = "$(printf '%08x%08x' "$size" "$size")" ] ||
      fail "the $size x $size icon has another size"
  done
  xmllint --noout "$share/icons/hicolor/scalable/apps/$icon.svg" || fail "the SVG icon"
}

check_metainfo() {
  local share=$1/usr/share
  local metainfo=$share/metainfo/$app_id.metainfo.xml
  appstreamcli validate --no-net --explain "$metainfo" || fail "appstreamcli validate"
  local launchable
  launchable=$(xmllint --xpath 'string(//launchable[@type="desktop-id"])' "$metainfo")
  [ -f "$share/applications/$launchable" ] || fail "the launchable $launchable is not installed"
  local binary
  for binary in $(xmllint --xpath '//provides/binary/text()' "$metainfo"); do
    [ -x "$1/usr/bin/$binary" ] || fail "provides $binary, which is not installed"
  done
  [ "$(xmllint --xpath 'string(//provides/mediatype)' "$metainfo")" = "$portfolio_type" ] ||
    fail "provides another media type"
}

check_mime() {
  local stage=$1 zrvtool=$2
  local package=$stage/usr/share/mime/packages/zarvo.xml
  xmllint --noout "$package" || fail "xmllint"
  command -v mimetype >/dev/null || fail "xdg-mime needs mimetype (libfile-mimeinfo-perl)"
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  mkdir -p "$work/share/mime/packages" "$work/home" "$work/files"
  cp "$package" "$work/share/mime/packages/"
  XDG_DATA_DIRS="$work/share" update-mime-database "$work/share/mime" 2>"$work/update.log" ||
    fail "update-mime-database"
  if [ -s "$work/update.log" ]; then
    cat "$work/update.log" >&2
    fail "update-mime-database warns"
  fi

  local files=$work/files
  "$zrvtool" new "$files/DEPOT.ZRV" >/dev/null
  cp "$files/DEPOT.ZRV" "$files/depot.zrv"
  cp "$files/DEPOT.ZRV" "$files/Mixed.Zrv"
  cp "$files/DEPOT.ZRV" "$files/depot-backup" # no suffix: the header tells
  head -c 240 /dev/zero >"$files/zeros.bin" # as long as a portfolio, without the signature
  printf 'some text\n' >"$files/notes.txt"

  local expected=(
    "DEPOT.ZRV $portfolio_type"
    "depot.zrv $portfolio_type"
    "Mixed.Zrv $portfolio_type"
    "depot-backup $portfolio_type"
    "zeros.bin application/octet-stream"
    "notes.txt text/plain"
  )
  local line
  for line in "${expected[@]}"; do
    local name=${line%% *} type=${line#* }
    local got
    got=$(env -u XDG_CURRENT_DESKTOP -u DESKTOP_SESSION -u KDE_FULL_SESSION \
      HOME="$work/home" XDG_DATA_HOME="$work/home/.local/share" \
      XDG_DATA_DIRS="$work/share:/usr/share" xdg-mime query filetype "$files/$name")
    [ "$got" = "$type" ] || fail "$name: xdg-mime says '$got', not '$type'"
    echo "$name: $got"
  done
  local comment
  comment=$(HOME="$work/home" XDG_DATA_HOME="$work/home/.local/share" \
    XDG_DATA_DIRS="$work/share:/usr/share" mimetype --brief --describe "$files/DEPOT.ZRV")
  [ "$comment" = "Zarvo portfolio" ] || fail "the type is described as '$comment'"
}

check_man() {
  local stage=$1 zrvtool=$2
  local man1=$stage/usr/share/man/man1
  local page
  for page in zarvo zrvtool; do
    local warnings
    warnings=$(zcat "$man1/$page.1.gz" | LC_ALL=C.UTF-8 groff -man -ww -z -Tutf8 2>&1)
    [ -z "$warnings" ] || fail "$page.1: $warnings"
  done
  # Every command the tool lists in its help has its entry in the manual.
  local commands
  commands=$("$zrvtool" --help | sed -n 's/^  \([a-z][a-z]*\) .*/\1/p')
  [ -n "$commands" ] || fail "no commands read from zrvtool --help"
  local command
  for command in $commands; do
    zcat "$man1/zrvtool.1.gz" | grep -q -e "^\\\\fB$command\\\\fR" -e "^\\.BI $command " ||
      fail "zrvtool.1 has no entry for $command"
  done
}

check_chart() {
  local stage=$1 folio=$2
  [ ! -e "$stage/usr/bin/zrvtool-chart" ] || fail "the chart helper is on the search path"
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  # A copy of the installation elsewhere: the helper is found from where zrvtool is, not from
  # where it was built or first installed.
  cp -a "$stage/usr" "$work/moved"
  QT_QPA_PLATFORM=offscreen "$work/moved/bin/zrvtool" chart "$folio" yeardev --until 1995-06-15 \
    --png "$work/year.png" >/dev/null || fail "the installed zrvtool draws no chart"
  [ "$(head -c 4 "$work/year.png" | od -An -tx1 | tr -d ' ')" = 89504e47 ] ||
    fail "the chart is no PNG"
  rm "$work/moved/libexec/zarvo/zrvtool-chart"
  local err status=0
  err=$("$work/moved/bin/zrvtool" chart "$folio" yeardev --png "$work/again.png" 2>&1) ||
    status=$?
  [ "$status" -ne 0 ] || fail "zrvtool without its helper reports success"
  [[ $err == "zrvtool: cannot run $work/moved/bin/../libexec/zarvo/zrvtool-chart: No such file or directory" ]] ||
    fail "zrvtool without its helper says: $err"
}

check_releases() {
  local share=$1/usr/share version=$2
  local changelog=$share/doc/zarvo/changelog.gz
  command -v dpkg-parsechangelog >/dev/null || fail "dpkg-parsechangelog (dpkg-dev) is missing"
  local changelog_version changelog_day
  changelog_version=$(zcat "$changelog" | dpkg-parsechangelog -l - -S Version) ||
    fail "the changelog does not parse"
  changelog_day=$(date -u -d "$(zcat "$changelog" | dpkg-parsechangelog -l - -S Date)" +%F)
  [ "$changelog_version" = "$version" ] || fail "the changelog's newest is $changelog_version"
  local metainfo=$share/metainfo/org.zarvo.Zarvo.metainfo.xml
  [ "$(xmllint --xpath 'string(//release[1]/@version)' "$metainfo")" = "$version" ] ||
    fail "the metainfo's newest release is not $version"
  local day
  day=$(xmllint --xpath 'string(//release[1]/@date)' "$metainfo")
  [ "$day" = "$changelog_day" ] || fail "released on $day (metainfo), $changelog_day (changelog)"
  grep -q "^Copyright: 2026 The Zarvo developers$" "$share/doc/zarvo/copyright" ||
    fail "the copyright file names another holder"
}

check_terminal() {
  local zarvo=$1
  local out err option
  for option in --help -h; do
    out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$zarvo" $option) ||
      fail "$option fails"
    [[ $out == "Usage: zarvo [OPTION] [FILE]"* ]] || fail "$option prints: $out"
  done
  out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$zarvo" --version) ||
    fail "--version fails"
  [[ $out =~ ^zarvo\ [0-9]+\.[0-9]+$ ]] || fail "--version prints: $out"
  # Usage errors too are answered before any display is needed.
  local status=0
  err=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$zarvo" --no-such-option 2>&1 \
    >/dev/null) || status=$?
  [ "$status" -eq 2 ] || fail "an unknown option ends with $status"
  [[ $err == *"unknown option '--no-such-option'"* ]] || fail "an unknown option says: $err"
  status=0
  err=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$zarvo" A.ZRV B.ZRV 2>&1 \
    >/dev/null) || status=$?
  [ "$status" -eq 2 ] || fail "two files end with $status"
  status=0
  err=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$zarvo" https://example.org/A.ZRV \
    2>&1 >/dev/null) || status=$?
  [ "$status" -eq 2 ] || fail "a web address ends with $status"
  [[ $err == *"only a file on this computer can be opened"* ]] || fail "a web address says: $err"
}

command=$1
shift
"check_$command" "$@"
