#!/usr/bin/env bash
# Exports as a German spreadsheet opens and saves them again: ZRVTOOL FIXTURES SCRATCH.
#
# calc-de-de-saved-regional.csv is what LibreOffice Calc under de-DE wrote after opening
# `export --format csv --regional` of roundtrip.ZRV (";" between fields, decimal commas,
# "Format quoted field as text" on, so that titles like 1E5 and 0815 stay text) and saving it
# as CSV: it must import into the very cards of the fixture. calc-de-de-saved-plain.csv is the
# plain export opened there with "," as the separator: Calc read the full stops as thousands
# separators (-1234.567 became -1234567), and the import must refuse it for its averages.
# Where Calc is installed (libreoffice-calc-nogui), both are made afresh and must do the same.
set -uo pipefail
tool=$1 fixtures=$2 scratch=$3
rm -rf "$scratch" && mkdir -p "$scratch" && cd "$scratch" || exit 1
fail=0
problem() {
  echo "$*"
  fail=1
}
unnumbered() { sed -E 's/"card":[0-9]+/"card":N/g'; }
"$tool" export "$fixtures/roundtrip.ZRV" --format json | unnumbered >source.json
expect_same_cards() { # CSV NAME
  rm -f imported.ZRV
  "$tool" new imported.ZRV >/dev/null || return 1
  if ! "$tool" --locale de_DE import imported.ZRV "$1" >/dev/null; then
    problem "$2: the import failed"
    return
  fi
  "$tool" export imported.ZRV --format json | unnumbered | cmp -s - source.json ||
    problem "$2: the imported cards differ from the fixture's"
}
expect_refused() { # CSV NAME
  rm -f refused.ZRV
  "$tool" new refused.ZRV >/dev/null || return 1
  cp refused.ZRV before.ZRV
  if "$tool" import refused.ZRV "$1" >/dev/null 2>err.txt; then
    problem "$2: the damaged amounts were imported"
  fi
  grep -q "thousands separator" err.txt || problem "$2: the message does not say what happened"
  cmp -s refused.ZRV before.ZRV || problem "$2: the refused import changed the file"
}
expect_same_cards "$fixtures/calc-de-de-saved-regional.csv" "committed Calc save (regional)"
expect_refused "$fixtures/calc-de-de-saved-plain.csv" "committed Calc save (plain)"

if command -v soffice >/dev/null; then
  export HOME=$scratch/home
  mkdir -p "$HOME" regional plain
  "$tool" --locale de_DE export "$fixtures/roundtrip.ZRV" --format csv --regional >regional.csv
  "$tool" --locale de_DE export "$fixtures/roundtrip.ZRV" >plain.csv
  # Import: separator, quote, UTF-8, from line 1, no column types, de-DE, quoted fields as
  # text, special numbers detected. Export: the same, cells as shown.
  LC_ALL=de_DE.UTF-8 soffice --headless --infilter="CSV:59,34,76,1,,1031,true,true" \
    --convert-to 'csv:Text - txt - csv (StarCalc):59,34,76,1,,1031,false,true' \
    --outdir regional regional.csv >/dev/null 2>&1
  LC_ALL=de_DE.UTF-8 soffice --headless --infilter="CSV:44,34,76,1,,1031,false,true" \
    --convert-to 'csv:Text - txt - csv (StarCalc):44,34,76,1,,1031,false,true' \
    --outdir plain plain.csv >/dev/null 2>&1
  [ -s regional/regional.csv ] && [ -s plain/plain.csv ] || problem "Calc wrote nothing"
  expect_same_cards regional/regional.csv "Calc save (regional)"
  expect_refused plain/plain.csv "Calc save (plain)"
else
  echo "LibreOffice Calc is not installed: only the committed saves are imported"
fi
exit $fail
