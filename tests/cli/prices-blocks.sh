#!/usr/bin/env bash
# A file of prices far larger than one block of its reading: ZRVTOOL FIXTURE SCRATCH.
#
# Blank lines push the answers across the ends of blocks: a line cut by a block's end, a CR
# and its line feed in two blocks, a line longer than a block, a last line without a line feed.
# value and returns must say what they say for the same answers in a few short lines, and a
# fault after the blocks must be named on its own line.
set -uo pipefail
tool=$1 fixture=$2 scratch=$3
rm -rf "$scratch" && mkdir -p "$scratch" && cp "$fixture" "$scratch/folio.ZRV" || exit 1
cd "$scratch" || exit 1
fail=0
problem() {
  echo "$*"
  fail=1
}

printf '1\t97.5\n4\t130\t1.5\n7\t12.5\n' >short.txt
python3 - <<'PY' || exit 1
block = 64 * 1024
with open("long.txt", "wb") as out:
    text = bytearray()
    # "1<TAB>97.5" cut by the first block's end.
    text += b" \t\n" * ((block - 4) // 3)
    text += b" " * (block - 4 - len(text))
    text += b"\n1\t97.5\n"
    # A CR at the end of the second block, its line feed at the start of the third.
    text += b"\n" * (2 * block - 1 - len(text) - len(b"4\t130\t1.5"))
    text += b"4\t130\t1.5\r\n"
    # A line longer than a block: the price's blanks are passed over by the reading.
    text += b"7\t" + b" " * (3 * block) + b"12.5"
    out.write(bytes(text))
PY
[ "$(wc -c <long.txt)" -gt $((4 * 65536)) ] || problem "long.txt is not as long as meant"
for command in "value" "value --json" "returns --json"; do
  read -r name options <<<"$command"
  for locale in en_US de_DE; do
    for prices in short long; do
      # shellcheck disable=SC2086 # the options' words
      "$tool" --locale "$locale" "$name" folio.ZRV "$prices.txt" --until 1999-12-31 $options \
        >"$prices.out" 2>&1
    done
    cmp -s short.out long.out || problem "$command ($locale) differs:" "$(diff short.out long.out | head -20)"
  done
done
"$tool" --locale en_US value folio.ZRV short.txt --until 1999-12-31 | grep -q "  97.5 " ||
  problem "value does not show the price of card 1"

# A fault after the blocks, named by its line.
lines=$(($(wc -l <long.txt) + 1))
{ cat long.txt; printf '\n9\n'; } >fault.txt
"$tool" --locale en_US value folio.ZRV fault.txt >fault.out 2>fault.err
want="zrvtool: fault.txt line $((lines + 1)): expected CARD<TAB>PRICE[<TAB>RATE]"
[ "$(cat fault.err)" = "$want" ] || problem "fault: $(cat fault.err), expected $want"
exit $fail
