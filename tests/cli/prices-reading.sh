#!/usr/bin/env bash
# How a file of prices is read: ZRVTOOL FIXTURE SCRATCH (the fixture holds cards 1, 4, 6, 7).
#
# A file far larger than one block of its reading: blank lines push the answers across the
# ends of blocks (a line cut by a block's end, a CR and its line feed in two blocks, a line
# longer than a block, a last line without a line feed). value and returns must say what they
# say for the same answers in a few short lines, and a fault after the blocks must be named on
# its own line. Then lines of plain numbers, which are read the short way, against the same
# numbers with a blank after each, which sends them the general way.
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

# Each set holds the answers of the four held cards; "-" leaves a line's rate out, "" empties it.
sets=("97.5 1.5 012.50 - .5 0.001 5. 3"
  "123456789012345 1 0.000000000000001 2 16777217 0 0 -"
  "0.1 '' 99999.99 1.25 1234567.875 0.3 7 100")
for set in "${sets[@]}"; do
  eval "answers=($set)"
  : >plain.txt
  : >general.txt
  for i in 0 1 2 3; do
    card=$(echo 1 4 6 7 | cut -d' ' -f$((i + 1)))
    price=${answers[$((2 * i))]} rate=${answers[$((2 * i + 1))]}
    if [ "$rate" = "-" ]; then
      printf '%s\t%s\n' "$card" "$price" >>plain.txt
      printf '%s\t%s \n' "$card" "$price" >>general.txt
    else
      printf '%s\t%s\t%s\n' "$card" "$price" "$rate" >>plain.txt
      # An empty rate stays empty: a blank would be a rate of 0.
      printf '%s\t%s \t%s%s\n' "$card" "$price" "$rate" "${rate:+ }" >>general.txt
    fi
  done
  for locale in en_US de_DE; do
    "$tool" --locale "$locale" value folio.ZRV plain.txt --until 1999-12-31 --json >plain.out 2>&1
    "$tool" --locale "$locale" value folio.ZRV general.txt --until 1999-12-31 --json >general.out 2>&1
    cmp -s plain.out general.out || problem "plain numbers ($set, $locale) read otherwise:" \
      "$(diff general.out plain.out)"
  done
done
grep -q '"price":97.5,"rate":1.5' <("$tool" --locale en_US value folio.ZRV <(printf '1\t97.5\t1.5\n') --until 1999-12-31 --json) ||
  problem "value --json does not show a price and rate read from plain numbers"
exit $fail
