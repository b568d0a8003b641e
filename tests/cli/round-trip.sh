#!/usr/bin/env bash
# Export, import into a new file and export again: ZRVTOOL FIXTURE SCRATCH.
#
# For each locale and format the second export must equal the first but for the card numbers,
# which the new file gives anew (the fixture has a removed card, so they move up), and a third
# generation must equal the second exactly, text and portfolio file byte for byte. The CSV is
# also brought in as a spreadsheet saves it again: a byte order mark, LF line ends, quoted
# titles and an empty column at the end of every row. Whatever the format, the JSON export of
# the imported file must equal the fixture's, card numbers aside: nothing the file stores is
# lost on the way (titles byte for byte, every line, the stored yield). "regional" is the CSV
# for a spreadsheet of the locale (";" and decimal commas under de_DE).
set -uo pipefail
tool=$1 fixture=$2 scratch=$3
rm -rf "$scratch" && mkdir -p "$scratch" && cp "$fixture" "$scratch/source.ZRV" || exit 1
cd "$scratch" || exit 1
fail=0
problem() {
  echo "$*"
  fail=1
}
# The export without its card numbers.
unnumbered() {
  case $2 in
  csv) sed -E 's/^[0-9]+,/N,/' "$1" ;;
  regional) sed -E 's/^[0-9]+[,;]/N,/' "$1" ;;
  json) sed -E 's/"card":[0-9]+/"card":N/g' "$1" ;;
  esac
}
options() { # FORMAT: the export's options for it
  case $1 in
  regional) echo --format csv --regional ;;
  *) echo --format "$1" ;;
  esac
}
generation() { # LOCALE FORMAT FROM TO: exports FROM, imports it into a new TO, exports TO
  local locale=$1 format=$2 from=$3 to=$4 read=$2
  [ "$format" = regional ] && read=csv
  "$tool" new "$to.ZRV" >/dev/null || return 1
  "$tool" --locale "$locale" import "$to.ZRV" "$from.$format" --format "$read" >/dev/null ||
    return 1
  # shellcheck disable=SC2046
  "$tool" --locale "$locale" export "$to.ZRV" $(options "$format") >"$to.$format"
}
"$tool" export source.ZRV --format json >source.json || problem "JSON export of the fixture failed"
for locale in en_US de_DE; do
  for format in csv json regional; do
    run=$locale-$format
    # shellcheck disable=SC2046
    "$tool" --locale "$locale" export source.ZRV $(options "$format") >"$run-a.$format" ||
      problem "$run: export of the fixture failed"
    generation "$locale" "$format" "$run-a" "$run-b" || problem "$run: first import failed"
    generation "$locale" "$format" "$run-b" "$run-c" || problem "$run: second import failed"
    cmp -s <(unnumbered "$run-a.$format" "$format") <(unnumbered "$run-b.$format" "$format") ||
      problem "$run: the export of the imported file differs from the fixture's"
    cmp -s "$run-b.$format" "$run-c.$format" || problem "$run: the third export differs"
    cmp -s "$run-b.ZRV" "$run-c.ZRV" || problem "$run: the imported portfolio files differ"
    "$tool" check "$run-b.ZRV" >/dev/null || problem "$run: the imported file fails the check"
    "$tool" export "$run-b.ZRV" --format json >"$run-b.json-all"
    cmp -s <(unnumbered source.json json) <(unnumbered "$run-b.json-all" json) ||
      problem "$run: the imported file holds other data than the fixture"
  done
  run=$locale-spreadsheet
  { printf '\xEF\xBB\xBF'; tr -d '\r' <"$locale-csv-b.csv" |
    sed -E 's/^([0-9]+),([^",]*),/\1,"\2",/; s/$/,/'; } >"$run-a.csv"
  generation "$locale" csv "$run-a" "$run-b" || problem "$run: import failed"
  cmp -s "$run-b.csv" "$locale-csv-b.csv" || problem "$run: the export differs"
done
exit $fail
