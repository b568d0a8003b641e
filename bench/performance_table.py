#!/usr/bin/env python3
"""The table of medians and ratios from the JSON of zarvo_bench and zarvo_ui_bench.

    performance_table.py CORE.json UI.json

Every ratio is taken between two benchmarks of the same run of the same binary. The rows name
the operation, the number of cards, its median, what it is measured against (the positioned
reads it has to make, the same work in the core, or the sum statistics walk), that median,
the ratio and the target; a row without a target is there to be read beside the others.
"""

import json
import sys

# (operation, against, target) for every size; "against" names a benchmark of the same binary.
CORE_ROWS = [
    ("Open", "Open.reads", 1.5),
    ("Open", "Open.calls", None),
    ("Summary", "Summary.reads", 1.5),
    ("LoadCard", "LoadCard.reads", 1.5),
    ("SumStatistics", "SumStatistics.reads", 1.5),
    ("PieInvestment", "PieInvestment.reads", 1.5),
    ("PieDividends", "PieDividends.reads", 1.5),
    ("YearDevelopment", "YearDevelopment.reads", 1.5),
    ("YearDevelopment", "SumStatistics", 14.0),
    ("SequentialRead", None, None),
]
PROCESS_ROWS = [
    ("Process.zrvtool-stats", "Process.zrvtool-stats.reads", 1.5),
    ("Process.zrvtool-stats", "Process.cat", None),
    ("Process.zrvtool-list", "Process.zrvtool-list.reads", None),
    ("Process.zrvtool-yeardev", "Process.zrvtool-yeardev.reads", None),
    ("Process.open", None, None),
    ("Process.cat", None, None),
]
UI_ROWS = [
    ("Summary.window", "Summary.core", 3.0),
    ("SumStatistics.window", "SumStatistics.core", 1.5),
    ("PieInvestment.window", "PieInvestment.core", 1.5),
    ("YearDevelopment.window", "YearDevelopment.core", 1.5),
    ("YearDevelopment.core", "SumStatistics.core", 14.0),
    ("LoadCard.qt", None, None),
    ("Startup.process", None, None),
    ("Startup.inprocess", None, None),
]
SIZES = ["1000", "10000", "100000"]
UNIT_SECONDS = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}


def medians(path):
    """Median real time in seconds of every benchmark, by name without the aggregate suffix."""
    with open(path, encoding="utf-8") as stream:
        report = json.load(stream)
    found = {}
    for run in report["benchmarks"]:
        if run.get("aggregate_name") != "median":
            continue
        name = run["run_name"].replace("/real_time", "")
        found[name] = run["real_time"] * UNIT_SECONDS[run["time_unit"]]
    return found


def shown(seconds):
    if seconds >= 1.0:
        return f"{seconds:.2f} s"
    if seconds >= 1e-3:
        return f"{seconds * 1e3:.2f} ms"
    return f"{seconds * 1e6:.2f} µs"


def rows(found, table, sizes):
    lines = []
    for operation, against, target in table:
        for size in sizes:
            name = f"{operation}/{size}" if size else operation
            if name not in found:
                continue
            cells = [operation, size or "", shown(found[name])]
            if against is None:
                cells += ["", "", "", ""]
            else:
                other = f"{against}/{size}" if size else against
                if other not in found:
                    continue
                ratio = found[name] / found[other]
                verdict = ""
                if target is not None:
                    verdict = f"≤ {target:g} {'met' if ratio <= target else 'missed'}"
                cells += [against, shown(found[other]), f"{ratio:.2f}", verdict]
            lines.append("| " + " | ".join(cells) + " |")
    return lines


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: performance_table.py CORE.json UI.json")
    core = medians(sys.argv[1])
    ui = medians(sys.argv[2])
    print("| operation | cards | median | against | its median | ratio | target |")
    print("|---|---|---|---|---|---|---|")
    for line in rows(core, CORE_ROWS, SIZES):
        print(line)
    for line in rows(core, PROCESS_ROWS, ["100000"]):
        print(line)
    for line in rows(ui, UI_ROWS, SIZES + [""]):
        print(line)


if __name__ == "__main__":
    main()
