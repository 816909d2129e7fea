#!/usr/bin/env python3
"""Runs the whole-path benchmarks for 10^5, 10^6 and 10^7 records and writes
the table of their steps, with the scaling exponent fitted to each, as
docs/performance.md.

usage: bench/report.py BUILD_DIR OUTPUT [COUNT ...]
"""
import math
import os
import subprocess
import sys
import time

PROGRAMS = ["bench_wholepath", "bench_convert"]
COUNTS = [100000, 1000000, 10000000]

# The steps in the order of the path; "received to first drawn" is the sum of
# instantiate, recalculate and group, and first draw.
STEPS = [
    "build message",
    "flatten",
    "send",
    "unflatten",
    "instantiate",
    "recalculate and group",
    "first draw",
    "received to first drawn",
    "save document",
    "open document",
    "convert old file",
]
# The steps a user waits on from the sender's message to the first drawing.
PATH = STEPS[:7]

NOTES = {
    "build message": "the sender archives its set into a 'QVda'",
    "flatten": "the sender's message into bytes",
    "send": "the bytes over a local socket to the receiving process",
    "unflatten": "the bytes checked and read into a message",
    "instantiate": "the set rebuilt from its archive",
    "recalculate and group": "statistics, histogram groups",
    "first draw": "the window drawn offscreen",
    "received to first drawn": "instantiate + recalculate + first draw",
    "save document": "archived, written, flushed, renamed",
    "open document": "read, rebuilt, recalculated, drawn",
    "convert old file": "upgrader: old file read, version-2 file written",
}


def run(build, program, count):
    path = os.path.join(build, "bench", program)
    result = subprocess.run([path, str(count)], capture_output=True, text=True)
    if result.returncode != 0:
        sys.stderr.write(f"{program} {count} failed:\n{result.stderr}")
        sys.exit(1)
    figures = {}
    for line in result.stdout.splitlines():
        parts = line.split("\t")
        if len(parts) == 4 and parts[0] == "step":
            figures[parts[1]] = float(parts[3])
    return figures


# The least-squares slope of log(time) over log(records): 1 grows linearly,
# about 1.1 is n log n over these counts.
def exponent(counts, times):
    points = [(math.log(n), math.log(t)) for n, t in zip(counts, times) if t > 0]
    if len(points) < 2:
        return None
    mx = sum(x for x, _ in points) / len(points)
    my = sum(y for _, y in points) / len(points)
    sxx = sum((x - mx) ** 2 for x, _ in points)
    sxy = sum((x - mx) * (y - my) for x, y in points)
    return sxy / sxx


def table(counts, figures):
    head = "| step | " + " | ".join(f"{n:,} records (ms)" for n in counts)
    lines = [head + " | exponent | what |", "|" + "---|" * (len(counts) + 3)]
    rows = STEPS + ["whole path"]
    for step in rows:
        times = []
        for n in counts:
            if step == "whole path":
                times.append(sum(figures[n].get(s, 0.0) for s in PATH))
            else:
                times.append(figures[n].get(step))
        if all(t is None for t in times):
            continue
        slope = exponent([n for n, t in zip(counts, times) if t is not None],
                         [t for t in times if t is not None])
        cells = " | ".join("–" if t is None else f"{t:,.1f}" for t in times)
        fitted = f"{slope:.2f}" if slope is not None else "–"
        note = NOTES.get(step, "build message to first draw")
        name = f"**{step}**" if step in ("received to first drawn", "whole path") else step
        lines.append(f"| {name} | {cells} | {fitted} | {note} |")
    return "\n".join(lines)


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    build, output = sys.argv[1], sys.argv[2]
    counts = [int(c) for c in sys.argv[3:]] or COUNTS
    figures = {}
    started = time.time()
    for n in counts:
        figures[n] = {}
        for program in PROGRAMS:
            print(f"{program} {n:,} records", flush=True)
            figures[n].update(run(build, program, n))
    minutes = (time.time() - started) / 60
    text = f"""# Performance

Each step of a data set's path through freqchart, timed once per record count
on a machine of {os.cpu_count()} cores, one float field a record. The sender is
a process of its own; the set goes to the receiver as a flattened 'QVda' over a
local socket, and the receiver draws on Qt's offscreen platform.
The exponent is the slope of log(time) over log(records), fitted by least
squares: 1 is linear, about 1.1 is n log n over these counts.

Written by `make bench-report` (bench/report.py, {minutes:.1f} minutes); the
programs are bench/wholepath/bench_wholepath and bench/upgrader/bench_convert,
each given the record count. Other programs share the machine, so a figure
can be off by a third from one run to the next.

{table(counts, figures)}

Before the records were read in place from the message's bytes, the same
benchmark gave, for 1,000,000 records, 1,268 ms to instantiate and 1,351 ms
from received to first drawn.

A dash is a count the step cannot take: an old file is one message, which
holds less than 2 GiB, so no old file holds a set of ten million records.

The targets: 1,000,000 records received to first drawn under 300 ms, one
set's recalculation of 1,000,000 values under 30 ms.
"""
    with open(output, "w") as out:
        out.write(text)
    print(f"wrote {output}")


main()
