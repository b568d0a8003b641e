#!/usr/bin/env bash
# A standard output that refuses its bytes: ZRVTOOL FIXTURE SCRATCH.
#
# What a command says is lost on a full disk (/dev/full): a command that only reads has then
# failed and says so, whatever it had to write; one that changed the file keeps the change,
# says that its report was lost, and succeeds.
set -uo pipefail
tool=$1 fixture=$2 scratch=$3
rm -rf "$scratch" && mkdir -p "$scratch" && cp "$fixture" "$scratch/folio.ZRV" || exit 1
cd "$scratch" || exit 1
[ -w /dev/full ] || { echo "no /dev/full here"; exit 1; }
fail=0
refused="zrvtool: cannot write to standard output"
changed="zrvtool: the file was changed, but its report could not be written to standard output"

# Commands that only read, small and large outputs alike.
while read -r words; do
  read -ra args <<<"$words"
  "$tool" --locale en_US "${args[@]}" >/dev/full 2>err.txt
  status=$?
  if [ "$status" != 1 ] || ! grep -qxF "$refused" err.txt; then
    echo "$words: status $status, stderr: $(cat err.txt)"
    fail=1
  fi
done <<'WORDS'
--version
--help
list --help
check folio.ZRV
list folio.ZRV
list folio.ZRV --json
show folio.ZRV 1
stats folio.ZRV --until 2030-01-01
export folio.ZRV --format csv
export folio.ZRV --format json
export folio.ZRV --format journal
copy folio.ZRV 1
WORDS

# A refusal stays the refusal it was: its status and its own message.
"$tool" --locale en_US show missing.ZRV 1 >/dev/full 2>err.txt
status=$?
if [ "$status" != 1 ] || [ "$(wc -l <err.txt)" -lt 1 ]; then
  echo "show of a missing file: status $status"
  fail=1
fi

# A change made is a change reported as made.
"$tool" --locale en_US new fresh.ZRV >/dev/full 2>err.txt
status=$?
if [ "$status" != 0 ] || [ ! -s fresh.ZRV ]; then
  echo "new: status $status, file: $(ls -l fresh.ZRV 2>&1), stderr: $(cat err.txt)"
  fail=1
fi
"$tool" --locale en_US copy folio.ZRV 1 >card.txt || exit 1
before=$("$tool" --locale en_US list folio.ZRV | wc -l)
"$tool" --locale en_US paste folio.ZRV <card.txt >/dev/full 2>err.txt
status=$?
after=$("$tool" --locale en_US list folio.ZRV | wc -l)
if [ "$status" != 0 ] || ! grep -qxF "$changed" err.txt || [ "$after" != $((before + 1)) ]; then
  echo "paste: status $status, list lines $before -> $after, stderr: $(cat err.txt)"
  fail=1
fi
exit $fail
