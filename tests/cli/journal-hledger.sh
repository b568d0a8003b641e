#!/usr/bin/env bash
# The journal export read by hledger agrees with zrvtool's sum statistics and list, to the
# cent: ZRVTOOL FIXTURE SCRATCH.
#
# The statistics count a card whose shares are all sold (a complete card) only with its final
# total, and a card whose only line is the carry-over line without it (the evaluations drop a
# carry-over line that no dated line follows); the journal keeps every line. So the figures
# of the incomplete cards are compared kind by kind, and the complete cards' grand total
# without the cards that hold nothing but a carry-over line.
set -uo pipefail
tool=$1 fixture=$2 scratch=$3
rm -rf "$scratch" && mkdir -p "$scratch" && cp "$fixture" "$scratch/folio.ZRV" || exit 1
cd "$scratch" || exit 1
fail=0
problem() {
  echo "$*"
  fail=1
}
"$tool" --locale en_US export folio.ZRV --format journal >folio.journal || exit 1
hledger -f folio.journal check --strict ordereddates || problem "hledger refuses the journal"
"$tool" --locale en_US stats folio.ZRV --until 9999-12-31 --json >stats.json || exit 1
"$tool" --locale en_US list folio.ZRV --json >list.json || exit 1

stat() { grep -o "\"$1\":[-0-9.e]*" stats.json | cut -d: -f2; }
# Within half a cent: the statistics add in 32-bit floats, hledger in exact decimals.
agree() { LC_ALL=C awk -v a="$1" -v b="$2" 'BEGIN { d = a - b; exit !(d < 0.005 && d > -0.005) }'; }
# The first number of hledger's total for a query: the amount in money, or the shares.
total() {
  hledger -f folio.journal balance "$@" -O csv |
    awk -F'","' '/^"total"/ { gsub(/"/, "", $2); split($2, a, " "); print a[1] }'
}
same() { # WHAT EXPECTED ACTUAL
  agree "$2" "$3" || problem "$1: zrvtool $2, hledger $3"
}

held=() complete=() carry_only=() shares_held=0
while read -r card && read -r shares; do
  card=${card#*:} shares=${shares#*:}
  in_journal=$(total assets:portfolio "tag:card=^$card\$")
  same "shares of card $card" "$shares" "${in_journal:-0}"
  if [ "$shares" != 0 ]; then
    held+=("$card")
    shares_held=$((shares_held + in_journal))
  elif grep -q "; card:$card, kind:\(purchase\|sale\|dividend\|fee\)" folio.journal; then
    complete+=("$card")
  elif grep -q "; card:$card, kind:carry-over" folio.journal; then
    carry_only+=("$card")
  fi
done < <(grep -o '"card":[0-9]*\|"shares":-\?[0-9]*' list.json)
cards() { local IFS='|'; echo "tag:card=^($*)\$"; }
held=$(cards "${held[@]}") complete=$(cards "${complete[@]}")
carry_only=$(cards "${carry_only[@]}")

same "shares total" "$(stat sharesTotal)" "$shares_held"
same "payments for purchases" "$(stat purchasesTotal)" \
  "$(total assets:cash "$held" tag:kind=purchase)"
same "receipts from sales" "$(stat salesTotal)" "$(total assets:cash "$held" tag:kind=sale)"
same "dividends/fees" "$(stat dividendsTotal)" \
  "$(total assets:cash "$held" 'tag:kind=^(dividend|fee)$')"
same "dividends/fees as income and expenses" "$(stat dividendsTotal)" \
  "$(total income expenses "$held" --invert)"
same "carry-over lines" "$(stat carryTotal)" "$(total assets:cash "$held" tag:kind=carry-over)"
same "grand total of incomplete cards" "$(stat incompleteGrandTotal)" \
  "$(total assets:cash "$held")"
same "grand total of complete cards" "$(stat completeGrandTotal)" \
  "$(total assets:cash "$complete")"
# The journal books a card holding nothing but its carry-over line, which the statistics drop:
# the journal's cash balance is the two grand totals and those carry-over amounts (-55.75 on
# realistic.ZRV).
carried=$(total assets:cash "$carry_only")
same "cash of every card" \
  "$(LC_ALL=C awk -v a="$(stat incompleteGrandTotal)" -v b="$(stat completeGrandTotal)" \
    -v c="${carried:-0}" 'BEGIN { printf "%.3f", a + b + c }')" "$(total assets:cash)"
exit $fail
