#!/usr/bin/env python3
"""Checks zrvtool returns --json against the definition and against export and value.

    returns-check.py ZRVTOOL FILE [PRICES]

Everything is evaluated until 9999-12-31, where the evaluations keep every dated line. For
every card and the portfolio: a rate's present value is zero within a relative 1e-9 of the
sum of the discounted flows' magnitudes (or the present value changes sign within a relative
1e-9 of the rate), and a null rate is one where a scan of the present value over the whole
range finds no sign change. The flows are those export --format json gives (every dated
line's total on its date, the carry-over line's on the card's first dated line's date, nothing
for a card holding only its carry-over line) and, last, the value value --json gives the held
stock. The portfolio's flows are the cards' summed by date. Prints what it saw; exits 1 on a
difference.
"""

import json
import math
import os
import struct
import subprocess
import sys
import tempfile
from datetime import date

UNTIL = "9999-12-31"
HIGHEST = 1_000_000.0


def single(value):
    """A stored 32-bit value; None for one that is not finite (JSON null)."""
    if value is None:
        return None
    return struct.unpack("f", struct.pack("f", value))[0]


def run(tool, *args):
    done = subprocess.run([tool, "--locale", "en_US", *args], capture_output=True, check=True)
    return json.loads(done.stdout)


def days(text):
    return date.fromisoformat(text).toordinal()


def present_value(flows, rate):
    first = min(days(f["date"]) for f in flows)
    base = 1.0 + rate / 100.0
    if base <= 0.0:
        return math.nan, math.inf
    value = magnitude = 0.0
    for f in flows:
        years = (days(f["date"]) - first) / 365.0
        try:
            discounted = f["amount"] * base ** -years
        except OverflowError:
            discounted = math.copysign(math.inf, f["amount"])
        value += discounted
        magnitude += abs(discounted)
    return value, magnitude


def sign_changes_anywhere(flows):
    """Whether the present value changes sign anywhere in (-100 %, 1,000,000 %]."""
    if len({f["date"] for f in flows}) < 2:
        return False
    # Terms of one sign never add up to zero, at any rate.
    if all(f["amount"] >= 0 for f in flows) or all(f["amount"] <= 0 for f in flows):
        return False
    rates = [-100.0 + 10.0 ** (-k / 20.0) * 100.0 for k in range(1, 400)]  # towards -100 %
    rates += [x / 10.0 for x in range(-999, 10001)]  # -99.9 % to 1,000 % in 0.1 %
    rates += [1000.0 * 1.01 ** k for k in range(1, 700) if 1000.0 * 1.01 ** k <= HIGHEST]
    rates.sort()
    signs = set()
    for rate in rates:
        value, _ = present_value(flows, rate)
        if value != 0.0 and math.isfinite(value):
            signs.add(value > 0)
        elif value == 0.0:
            return True
    return len(signs) == 2


def check_rate(where, rate, flows, problems):
    # A flow that is not a finite number (a damaged card's) has no present value: no rate.
    if any(f["amount"] is None for f in flows):
        if rate is not None:
            problems.append(f"{where}: rate {rate}, but a flow is not finite")
        return "null, a flow not finite"
    if rate is None:
        if sign_changes_anywhere(flows):
            problems.append(f"{where}: null, but the present value changes sign")
        return "null"
    value, magnitude = present_value(flows, rate)
    if abs(value) <= 1e-9 * magnitude:
        return "zero"
    step = 1e-9 * max(1.0, abs(rate))
    low, _ = present_value(flows, rate - step)
    high, _ = present_value(flows, rate + step)
    if (low > 0) != (high > 0):
        return "sign change"
    problems.append(f"{where}: rate {rate}, present value {value} of {magnitude}")
    return "wrong"


def expected_flows(card):
    """A card's flows as export gives its lines."""
    lines = card["lines"]
    dated = [line for line in lines if line["date"] is not None]
    flows = []
    for line in lines:
        if line["date"] is not None:
            flows.append((line["date"], single(line["lineTotal"])))
        elif dated:
            flows.append((dated[0]["date"], single(line["lineTotal"])))
    return flows


def main():
    tool, path = sys.argv[1], sys.argv[2]
    with tempfile.TemporaryDirectory() as scratch:
        prices = sys.argv[3] if len(sys.argv) > 3 else os.path.join(scratch, "none")
        if len(sys.argv) <= 3:
            open(prices, "w").close()
        returns = run(tool, "returns", path, prices, "--until", UNTIL, "--json")
        exported = run(tool, "export", path, "--format", "json")
        valued = run(tool, "value", path, prices, "--until", UNTIL, "--json")
    problems = []
    seen = {}
    held = {stock["card"]: single(stock["value"]) for stock in valued["stocks"]}
    cards = {card["card"]: card for card in exported["cards"]}
    if [c["card"] for c in returns["cards"]] != list(cards):
        problems.append("the cards differ from export's")
    by_date = {}
    for card in returns["cards"]:
        number = card["card"]
        # A card's amounts are stored 32-bit values, written in their shortest form.
        card["flows"] = [{"date": f["date"], "amount": single(f["amount"])} for f in card["flows"]]
        flows = [(f["date"], f["amount"]) for f in card["flows"]]
        want = expected_flows(cards[number])
        if number in held and want:
            want.append((UNTIL, held[number]))
        if flows != want:
            problems.append(f"card {number}: flows {flows}, export and value say {want}")
        outcome = check_rate(f"card {number}", card["rate"], card["flows"], problems)
        seen[outcome] = seen.get(outcome, 0) + 1
        for d, a in flows:
            before = by_date.get(d, 0.0)
            by_date[d] = None if a is None or before is None else before + a
    portfolio = returns["portfolio"]
    summed = sorted(by_date.items())
    got = [(f["date"], f["amount"]) for f in portfolio["flows"]]
    def differ(g, s):
        if g[1] is None or s[1] is None:
            return g[1] is not s[1]
        return abs(g[1] - s[1]) > 1e-9 * max(1.0, abs(s[1]))

    if len(got) != len(summed) or any(g[0] != s[0] or differ(g, s) for g, s in zip(got, summed)):
        problems.append("the portfolio's flows are not the cards' summed by date")
    outcome = check_rate("portfolio", portfolio["rate"], portfolio["flows"], problems)
    print(
        f"{path}: {len(returns['cards'])} cards, rates: "
        + ", ".join(f"{n} {k}" for k, n in sorted(seen.items()))
        + f"; portfolio {portfolio['rate']} ({outcome})"
    )
    for problem in problems[:20]:
        print("  " + problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
