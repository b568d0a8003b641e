#!/usr/bin/env python3
"""The table of medians and ratios from the JSON of zarvo_bench and zarvo_ui_bench.

    performance_table.py CORE.json UI.json

A benchmark named "Op:against/N" ran the operation Op and its baseline in turns (paired.h):
its counters "operation" and "against" are the times of one operation and one baseline and
"ratio" their quotient, all as medians over the repetitions. A row gives the operation, the number of cards,
its median, what it ran against and that median, the ratio and the target where there is one.
A "Memory.CMD/N" row gives the median of the command's peak resident memory (counter
"peak_mib"). A window's row also carries the time it must stay under, on 100,000 cards (the
summary window also on 1,000,000). The
last column quotes the figures measured earlier on the same portfolios, exported and converted
to journals, against the two plain-text accounting tools a user might pick instead: how many
times zrvtool was faster (before the changes measured here) and hledger's memory.
"""

import json
import sys

# Targets by operation and baseline; the rows without one are there to be read beside them.
TARGETS = {
    ("Open", "reads"): 1.5,
    ("Summary", "reads"): 1.5,
    ("LoadCard", "reads"): 1.5,
    ("SumStatistics", "reads"): 1.5,
    ("PieInvestment", "reads"): 1.5,
    ("PieDividends", "reads"): 1.5,
    ("YearDevelopment", "reads"): 1.5,
    ("YearDevelopment", "SumStatistics"): 2.0,
    ("Process.zrvtool-stats", "reads"): 1.5,
    ("Process.zrvtool-stats", "floor"): 2.0,
    ("Process.zrvtool-pie", "floor"): 2.0,
    ("Process.zrvtool-yeardev", "floor"): 2.0,
    ("Process.zrvtool-list", "floor"): 3.0,
    ("Process.zrvtool-value", "floor"): 5.0,
    ("Process.zrvtool-export-json", "floor"): 10.0,
    ("Process.zrvtool-export-csv", "floor"): 10.0,
    ("Process.zrvtool-yeardev", "zrvtool-stats"): 2.0,
    ("Process.zrvtool-returns", "zrvtool-stats"): 10.0,
    ("Process.zrvtool-start", "qtcore"): 2.0,
    ("Process.zrvtool-import-csv", "export-csv-to-file"): 5.0,
    ("Summary.window", "core"): 3.0,
    ("SumStatistics.window", "core"): 1.5,
    ("PieInvestment.window", "core"): 1.5,
    ("YearDevelopment.window", "core"): 1.5,
}
# Targets set for one size of file only; the other sizes are shown beside it.
TARGET_CARDS = {
    ("Summary.window", "core"): "10000",
}
# Whole times a window must stay under, from the command to the final figures, on this many
# cards.
WINDOW_LIMITS = {
    "YearDevelopment.window": 1.0,
    "Summary.window": 0.3,
    "SumStatistics.window": 0.3,
    "PieInvestment.window": 0.3,
    "PieEarnings.window": 0.3,
    "PieDividends.window": 0.3,
    "TotalValue.window": 0.3,
}
WINDOW_LIMIT_CARDS = "100000"
# The summary window at a million cards: the list complete within a second.
HUGE_WINDOW_LIMITS = {"Summary.window": 1.0}
HUGE_CARDS = "1000000"
# The peak memory a command may take on 100,000 cards; at a million the figures are shown
# beside it (export and value keep the same, the summary holds every card's line).
PEAK_MEMORY_LIMIT_MIB = 40.0
# Commands that hold what they bring in: the import keeps its cards in their stored form.
PEAK_MEMORY_LIMITS = {"Memory.zrvtool-import-csv": 100.0}
# Measured figures of the earlier side-by-side run on 1,000 / 10,000 / 100,000 positions: how
# many times faster zrvtool was than hledger and ledger on the same portfolios as journals.
ACCOUNTING_TOOLS = {
    "Process.zrvtool-stats": "balances: hledger 68x-342x, ledger 83x-9,381x slower",
    "Process.zrvtool-value": "valuation: 33x-1,034x slower",
    "Process.zrvtool-yeardev": "12-month development: 3x-30x slower",
    "Memory.zrvtool-stats": "hledger 8.8 GB at 100,000; zrvtool then 16-36 MiB",
}
UNIT_SECONDS = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}


def medians(path):
    """The median rows of a run, in the order the benchmarks ran."""
    with open(path, encoding="utf-8") as stream:
        report = json.load(stream)
    rows = []
    for run in report["benchmarks"]:
        if run.get("aggregate_name") != "median":
            continue
        name = run["run_name"]
        for suffix in ("/manual_time", "/real_time", "/iterations:"):
            name = name.split(suffix)[0]
        rows.append((name, run))
    return rows


def shown(seconds):
    if seconds >= 1.0:
        return f"{seconds:.2f} s"
    if seconds >= 1e-3:
        return f"{seconds * 1e3:.2f} ms"
    return f"{seconds * 1e6:.2f} µs"


def row(name, run):
    benchmark, _, cards = name.partition("/")
    operation, _, against = benchmark.partition(":")
    tools = ACCOUNTING_TOOLS.get(operation, "") if cards == WINDOW_LIMIT_CARDS else ""
    return base_row(operation, against, cards, run) + [tools]


def base_row(operation, against, cards, run):
    if "peak_mib" in run:
        peak = run["peak_mib"]
        limit = PEAK_MEMORY_LIMITS.get(operation, PEAK_MEMORY_LIMIT_MIB)
        verdict = ""
        if cards == WINDOW_LIMIT_CARDS:
            verdict = f"< {limit:g} MiB: {'met' if peak < limit else 'missed'}"
        return [operation, cards, f"{peak:.1f} MiB", "", "", "", verdict]
    if "operation" in run:
        median = run["operation"]
    else:
        median = run["real_time"] * UNIT_SECONDS[run["time_unit"]]
    cells = [operation, cards, shown(median)]
    limit = WINDOW_LIMITS.get(operation) if cards == WINDOW_LIMIT_CARDS else None
    if cards == HUGE_CARDS:
        limit = HUGE_WINDOW_LIMITS.get(operation)
    within = ""
    if limit is not None:
        within = f"< {shown(limit)}: {'met' if median < limit else 'missed'}"
    if not against:
        return cells + ["", "", "", within]
    target = TARGETS.get((operation, against))
    if TARGET_CARDS.get((operation, against), cards) != cards:
        target = None
    ratio = run["ratio"]
    verdict = ""
    if target is not None:
        verdict = f"≤ {target:g}: {'met' if ratio <= target else 'missed'}"
    verdict = "; ".join(part for part in (verdict, within) if part)
    return cells + [against, shown(run["against"]), f"{ratio:.2f}", verdict]


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: performance_table.py CORE.json UI.json")
    print("| operation | cards | median | against | its median | ratio | target |"
          " plain-text accounting tools (measured earlier) |")
    print("|---|---|---|---|---|---|---|---|")
    for path in sys.argv[1:]:
        for name, run in medians(path):
            print("| " + " | ".join(row(name, run)) + " |")


if __name__ == "__main__":
    main()
