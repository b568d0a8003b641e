#!/usr/bin/env bash
# Writes the package's changelog in Debian's format from NEWS, one stanza per release:
#   news-to-changelog.sh NEWS PACKAGE "NAME <ADDRESS>" [OUT]    (standard output without OUT)
# An entry of NEWS opens with "Zarvo VERSION (YYYY-MM-DD)"; its "  * " items and their
# indented continuations are the stanza's lines. The release is dated at midnight UTC of its day.
set -euo pipefail
news=$1 package=$2 maintainer=$3
[ $# -lt 4 ] || exec >"$4"

stanza_end() {
  printf '\n -- %s  %s\n' "$maintainer" "$(LC_ALL=C date -u -R -d "$1")"
}

date=
while IFS= read -r line || [ -n "$line" ]; do
  if [[ $line =~ ^Zarvo\ ([0-9][0-9.]*)\ \(([0-9]{4}-[0-9]{2}-[0-9]{2})\)$ ]]; then
    if [ -n "$date" ]; then
      stanza_end "$date"
      echo
    fi
    date=${BASH_REMATCH[2]}
    printf '%s (%s) unstable; urgency=medium\n\n' "$package" "${BASH_REMATCH[1]}"
  elif [ -n "$date" ] && [[ $line == "  "* ]]; then
    printf '%s\n' "$line"
  fi
done <"$news"
[ -n "$date" ] || {
  echo "news-to-changelog: $news names no release" >&2
  exit 1
}
stanza_end "$date"
