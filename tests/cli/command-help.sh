#!/usr/bin/env bash
# Every command's --help, anywhere among its words, prints its usage on standard output with
# exit 0 and touches no file; `--` ends the options, so `new -- --help` creates "--help".
# ZRVTOOL SCRATCH_DIR.
set -uo pipefail
tool=$1 scratch=$2
rm -rf "$scratch" && mkdir -p "$scratch" && cd "$scratch" || exit 1
fail=0
commands=$("$tool" --help | sed -n 's/^  \([a-z][a-z]*\) .*/\1/p')
[ -n "$commands" ] || { echo "no commands in zrvtool --help"; exit 1; }
for command in $commands; do
  for words in "--help" "-h" "A.ZRV --help" "A.ZRV 1 --json --help"; do
    # shellcheck disable=SC2086
    "$tool" "$command" $words >out 2>err
    status=$?
    if [ "$status" != 0 ] || [ -s err ] || ! grep -q "^usage: zrvtool .*$command" out; then
      echo "zrvtool $command $words: exit $status, stdout $(head -1 out), stderr $(head -1 err)"
      fail=1
    fi
    rm -f out err
    if [ -n "$(ls -A)" ]; then
      echo "zrvtool $command $words left: $(ls -A)"
      fail=1
      rm -rf -- ./* ./.[!.]*
    fi
  done
done
"$tool" --version >out 2>err
if ! grep -qx 'zrvtool [0-9][0-9.]*' out || [ -s err ]; then
  echo "zrvtool --version: $(cat out) $(cat err)"
  fail=1
fi
"$tool" new -- --help >out 2>err
if [ ! -f ./--help ] || [ "$(stat -c %s -- --help)" != 240 ]; then
  echo "zrvtool new -- --help did not create the portfolio --help: $(cat err)"
  fail=1
fi
"$tool" check -- --help >out 2>err
if [ "$(cat out)" != "ok, 0 cards" ]; then
  echo "zrvtool check -- --help: $(cat out) $(cat err)"
  fail=1
fi
"$tool" list -- --help --json >out 2>err
status=$?
if [ "$status" != 2 ]; then
  echo "zrvtool list -- --help --json: exit $status, expected the usage error 2"
  fail=1
fi
exit $fail
