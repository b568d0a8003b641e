#!/usr/bin/env bash
# Runs one zrvtool output-comparison case: ZRVTOOL CASE_DIR SCRATCH_DIR.
set -uo pipefail
tool=$1 case=$2 scratch=$3
rm -rf "$scratch" && mkdir -p "$scratch" && cp -r "$case"/. "$scratch"/ || exit 1
# Shared portfolio files named in `fixtures` are copied in beside the case's own files.
if [ -f "$case/fixtures" ]; then
  while read -r name; do
    [ -n "$name" ] && { cp "$case/../../fixtures/$name" "$scratch/" || exit 1; }
  done <"$case/fixtures"
fi
cd "$scratch" || exit 1
mapfile -t args < args
stdin=/dev/null
[ -f stdin ] && stdin=stdin
"$tool" "${args[@]}" <"$stdin" >actual.out 2>actual.err
status=$?
want_status=0
[ -f status ] && want_status=$(cat status)
fail=0
if [ "$status" != "$want_status" ]; then
  echo "exit status $status, expected $want_status"
  fail=1
fi
if [ -f stdout ] && ! cmp -s stdout actual.out; then
  echo "standard output differs:"; diff stdout actual.out | head -40
  fail=1
fi
if [ -f stderr ] && ! cmp -s stderr actual.err; then
  echo "standard error differs:"; diff stderr actual.err | head -40
  fail=1
fi
# Files the command must leave or produce, byte for byte: expect/NAME against NAME.
if [ -d expect ]; then
  for f in expect/*; do
    n=$(basename "$f")
    if ! cmp -s "$f" "$n"; then
      echo "file $n differs from expect/$n"
      fail=1
    fi
  done
fi
exit $fail
