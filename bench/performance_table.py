#!/usr/bin/env python3
"""The table of medians and ratios from the JSON of zarvo_bench and zarvo_ui_bench.

    performance_table.py CORE.json UI.json

A benchmark named "Op:against/N" ran the operation Op and its baseline in turns (paired.h):
its counters "operation" and "against" are the times of one operation and one baseline and
"ratio" their quotient, all as medians over the repetitions. A row gives the operation, the number of cards,
its median, what it ran against and that median, the ratio and the target where there is one.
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
    ("YearDevelopment", "SumStatistics"): 14.0,
    ("Process.zrvtool-stats", "reads"): 1.5,
    ("Summary.window", "core"): 3.0,
    ("SumStatistics.window", "core"): 1.5,
    ("PieInvestment.window", "core"): 1.5,
    ("YearDevelopment.window", "core"): 1.5,
}
# Targets set for one size of file only; the other sizes are shown beside it.
TARGET_CARDS = {
    ("Summary.window", "core"): "10000",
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
        name = run["run_name"].split("/manual_time")[0].split("/real_time")[0]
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
    if "operation" in run:
        median = run["operation"]
    else:
        median = run["real_time"] * UNIT_SECONDS[run["time_unit"]]
    cells = [operation, cards, shown(median)]
    if not against:
        return cells + ["", "", "", ""]
    target = TARGETS.get((operation, against))
    if TARGET_CARDS.get((operation, against), cards) != cards:
        target = None
    ratio = run["ratio"]
    verdict = ""
    if target is not None:
        verdict = f"≤ {target:g}: {'met' if ratio <= target else 'missed'}"
    return cells + [against, shown(run["against"]), f"{ratio:.2f}", verdict]


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: performance_table.py CORE.json UI.json")
    print("| operation | cards | median | against | its median | ratio | target |")
    print("|---|---|---|---|---|---|---|")
    for path in sys.argv[1:]:
        for name, run in medians(path):
            print("| " + " | ".join(row(name, run)) + " |")


if __name__ == "__main__":
    main()
