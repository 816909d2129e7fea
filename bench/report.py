#!/usr/bin/env python3
"""Times the suite's programs from outside beside pandas + matplotlib, numpy +
scipy and R (bench/outside.py), then runs the whole-path benchmarks and the
marking loop, for 10^5, 10^6 and 10^7 records, and writes the tables, with the
scaling exponent fitted to each step, as docs/performance.md; the sections of
that file it does not write are kept after its own.

usage: bench/report.py BUILD_DIR OUTPUT [COUNT ...]
       bench/report.py BUILD_DIR - [COUNT ...]   the programs from outside only,
                                                 printed rather than written
"""
import contextlib
import fcntl
import json
import math
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import outside  # noqa: E402

PROGRAMS = ["bench_wholepath", "bench_convert"]
COUNTS = [100000, 1000000, 10000000]

# A hundred million records: a plotter opened on a data file of them, and each
# step of such a set in each plotter (bench_bigset). They take some ten
# gigabytes; with QV_BENCH_LOCK naming a lock file, each of those runs holds
# it, so that two such runs on a shared machine never meet.
BIG = 100000000
BIGSET = "bench_bigset"
BIGSET_STEPS = [
    ("build set", "the set built in memory as a plotter receives it (not the user's)", None),
    ("recalculate", "added, values gathered, sorted, statistics; fitchart: the "
     "regression and the axes scaled", None),
    ("group", "histogram groups", None),
    ("regroup", "the group width changed", None),
    ("first draw", "the window drawn offscreen", None),
    ("zoom redraw", "the axes zoomed to the middle half both ways, redrawn", 300),
    ("percentile redraw", "", None),
    ("probit redraw", "", None),
    ("100,000 marks applied", "the marks message markdesk sends (keys), unflattened, "
     "the records found and marked", None),
    ("marks recalculated", "the figures again", None),
    ("marks drawn", "the window redrawn", None),
    ("marks, all", "applied + recalculated + drawn", 1000),
    ("save document", "archived as a plot document and written", None),
]


@contextlib.contextmanager
def big_lock():
    path = os.environ.get("QV_BENCH_LOCK")
    if not path:
        yield
        return
    with open(path, "a") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        try:
            yield
        finally:
            fcntl.flock(lock, fcntl.LOCK_UN)


def bigset(build, plotter, count):
    """{step: ms} of bench_bigset, "refused" what was refused, "resident" the
    bytes a record once drawn and marked."""
    path = os.path.join(build, "bench", BIGSET)
    with big_lock():
        result = subprocess.run([path, plotter, str(count)], capture_output=True, text=True)
    figures = {}
    for line in result.stdout.splitlines():
        parts = line.split("\t")
        if parts[0] == "step" and len(parts) == 4:
            figures[parts[1]] = float(parts[3])
        elif parts[0] == "refused" and len(parts) == 4:
            figures.setdefault("refused", {})[parts[1]] = parts[3]
        elif parts[0] == "resident" and parts[1] == "drawn and marked":
            figures["resident"] = f"{parts[3]} ({parts[4]})"
    if result.returncode != 0 or not figures:
        figures["failed"] = result.stderr.strip().splitlines()[-1:] or ["no figures"]
    return figures


def bigset_table(count, figures):
    lines = [f"| step | freqchart, {count:,} records (ms) | fitchart (ms) | target (ms) | what |",
             "|---|---|---|---|---|"]
    for plotter in figures.values():
        if all(s in plotter for s in ("100,000 marks applied", "marks recalculated",
                                       "marks drawn")):
            plotter["marks, all"] = (plotter["100,000 marks applied"] +
                                     plotter["marks recalculated"] + plotter["marks drawn"])
    for step, what, target in BIGSET_STEPS:
        cells = []
        for plotter in ("freqchart", "fitchart"):
            ms = figures[plotter].get(step)
            refused = figures[plotter].get("refused", {}).get(step)
            cells.append("refused²" if refused else "–" if ms is None else f"{ms:,.1f}")
        lines.append(f"| {step} | {cells[0]} | {cells[1]} | {target or ''} | {what} |")
    lines.append("| resident once drawn and marked | " + " | ".join(
        figures[p].get("resident", "–") for p in ("freqchart", "fitchart")) + " | | |")
    lines.append("")
    for plotter in ("freqchart", "fitchart"):
        for step, why in figures[plotter].get("refused", {}).items():
            lines.append(f"² {plotter}: {step}: {why}.\n")
        if "failed" in figures[plotter]:
            lines.append(f"{plotter} failed: {figures[plotter]['failed'][0]}\n")
    return "\n".join(lines)

# The marking loop with the real programs; fitchart's own benchmark gives the
# marks applied in one plotter's process, for its million records.
LOOP = "bench_markloop"
ONE_PLOTTER = ("bench_fitchart", "BM_MarksRecalculatedAndRedrawn")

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
    "arrived to first drawn",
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
    "recalculate and group": "values gathered, sorted, statistics, fit, histogram groups",
    "first draw": "the window drawn offscreen",
    "received to first drawn": "instantiate + recalculate + first draw",
    "arrived to first drawn": "unflatten + received to first drawn: from the last byte in",
    "save document": "archived, written, flushed, renamed",
    "open document": "read, rebuilt, recalculated, drawn",
    "convert old file": "upgrader: old file read, version-2 file written",
}


LOOP_STEPS = [
    "drag released to markdesk mapped",
    "drag released to markdesk shown (its list drawn)",
    "apply to markdesk gone (the marks taken by both)",
    "apply to fitchart redrawn",
    "apply to freqchart redrawn",
    "marks round trip",
    "marks applied in one plotter",
    "whole loop",
]

LOOP_NOTES = {
    "drag released to markdesk mapped":
        "fitchart finds the records under the drag, starts markdesk, hands them over",
    "drag released to markdesk shown (its list drawn)": "markdesk's list of them on the screen",
    "apply to markdesk gone (the marks taken by both)":
        "markdesk builds the 'Mmrk', both plotters read it, markdesk quits",
    "apply to fitchart redrawn": "marks applied, regression recalculated, plot and panel drawn",
    "apply to freqchart redrawn": "marks applied, distribution recalculated and regrouped, drawn",
    "marks round trip": "Apply to both plotters redrawn; target under 500 ms",
    "marks applied in one plotter":
        "bench_fitchart, in the plotter's own process, offscreen; target under 300 ms",
    "whole loop": "release to markdesk shown + Apply to both redrawn; target under 2 s",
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
        if len(parts) == 4 and parts[0] in ("step", "target"):
            key = parts[1] if parts[0] == "step" else ("target", parts[1])
            figures[key] = float(parts[3])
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


# A Google Benchmark's mean time in milliseconds (its unit is set to them).
def run_benchmark(build, program, name):
    path = os.path.join(build, "bench", program)
    result = subprocess.run([path, f"--benchmark_filter=^{name}$", "--benchmark_format=json"],
                            capture_output=True, text=True)
    if result.returncode != 0:
        sys.stderr.write(f"{program} {name} failed:\n{result.stderr}")
        sys.exit(1)
    return json.loads(result.stdout)["benchmarks"][0]["real_time"]


# A figure, and beside it the target the benchmark printed for it.
def cell(ms, target):
    if ms is None:
        return "–"
    return f"{ms:,.1f}" if target is None else f"{ms:,.1f} (target {target:,.0f})"


def table(counts, figures, steps, notes, bold):
    head = "| step | " + " | ".join(f"{n:,} records (ms)" for n in counts)
    lines = [head + " | exponent | what |", "|" + "---|" * (len(counts) + 3)]
    for step in steps:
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
        targets = [figures[n].get(("target", step)) for n in counts]
        cells = " | ".join(cell(t, target) for t, target in zip(times, targets))
        fitted = f"{slope:.2f}" if slope is not None else "–"
        note = notes.get(step, "build message to first draw")
        name = f"**{step}**" if step in bold else step
        lines.append(f"| {name} | {cells} | {fitted} | {note} |")
    return "\n".join(lines)


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    build, output = sys.argv[1], sys.argv[2]
    counts = [int(c) for c in sys.argv[3:]] or COUNTS
    started = time.time()
    measured = outside.measure(build, counts)
    outside_tables = outside.tables(measured[0], measured[1], counts, measured[2])
    with big_lock():
        opened = outside.measure_files(build, counts)
    file_counts = counts
    if BIG not in counts:
        with big_lock():
            big = outside.measure_files(build, [BIG])
        opened[0].update(big[0])
        opened[1].update(big[1])
        file_counts = counts + [BIG]
    file_table = outside.file_tables(opened[0], opened[1], file_counts)
    if output == "-":
        print(outside_tables)
        print(file_table)
        return
    big_table = bigset_table(BIG, {p: bigset(build, p, BIG) for p in ("freqchart", "fitchart")})
    figures = {}
    loop = {}
    for n in counts:
        figures[n] = {}
        for program in PROGRAMS:
            print(f"{program} {n:,} records", flush=True)
            figures[n].update(run(build, program, n))
        print(f"{LOOP} {n:,} records", flush=True)
        loop[n] = run(build, LOOP, n)
    if 1000000 in loop:
        print(f"{ONE_PLOTTER[0]} {ONE_PLOTTER[1]}", flush=True)
        loop[1000000]["marks applied in one plotter"] = run_benchmark(build, *ONE_PLOTTER)
    path_table = table(counts, figures, STEPS + ["whole path"], NOTES,
                       ("received to first drawn", "arrived to first drawn", "whole path"))
    loop_table = table(counts, loop, LOOP_STEPS, LOOP_NOTES, ("marks round trip", "whole loop"))
    minutes = (time.time() - started) / 60
    text = f"""# Performance

## From outside, beside the peers

The whole commands a user runs, each process timed from its start to its
end, beside the tools a user would pick instead, on the same CSV tables in
the same run: {os.cpu_count()} cores, and 2 (`taskset -c 0,1`). Each figure is
the fastest of three runs (two at 10,000,000 rows, one above) with the peak
resident memory of that run's largest process; the suite's programs draw on
Qt's offscreen platform, matplotlib on Agg. A ratio below 1 is the suite
ahead. The tables are normal values, written once under the build folder by
bench/outside.py; the peers' scripts are in bench/peers/.

{outside_tables}
### A plotter opened on a data file

`freqchart F.qvd2` and `fitchart F.qvd2` (the table imported once by qvimport
before the clock starts) timed from the command's start to the plot on the
screen of a private X server (bench/loop/bench_firstpixel reads the window
back until it holds still: the plot is shown when the window first showed
what it then went on showing), and with `--export plot.png --size 800x600`
to its end; beside pandas + matplotlib on pandas' own file of the same table
(a pickled frame of 32-bit floats, made once), drawn as the CSV tasks' peers
draw it, shown in a Tk window (`plt.show()`) and written with `savefig`
(bench/peers/plot_file.py). All cores; the fastest of the runs, as above.

{file_table}
Before the record names stopped waiting on one lock, documents and
qvstats's files were read straight into the bytes the message keeps, qvstats
built each set once, qvimport built its records on several threads and a
set freed its records on several threads, the same run gave, for
10,000,000 rows on 15 cores: CSV → histogram PNG 12.08 s and 4,176 MB
(qvimport 5.47 + freqchart 6.62), statistics of the values 15.40 s and
6,205 MB, CSV → statistics 20.01 s (qvimport 5.55 + qvstats 14.46); for
1,000,000 rows: CSV → histogram PNG 1.20 s, CSV → scatter + line PNG 1.13 s,
statistics of the values 1.36 s. On 2 cores the suite took 0.92 to 1.08 times
its time on 15 at 10,000,000 rows: the threads bought nothing.

Before qvimport read each piece of a table straight into its columns (no
copy of its fields, then of the whole), found its bad cells, notes and texts
per piece, and wrote a data file's records as it made them instead of making
every record first, a run of the CSV → version-2 data file task alone gave
`qvimport --x x --y y --out set.qvd2` of 10,000,000 rows (145 MB) 4.05 to
5.30 s and 1,738 MB on 15 cores, 4.88 to 5.80 s and 1,792 MB on 2, beside
pandas `read_csv`'s 1.14 to 1.50 s and 385 MB in the same run; after, 0.54 to
0.86 s and 218 MB on 15 cores, 1.14 to 1.34 s on 2, beside pandas' 0.89 to
1.51 s.

## Inside: each step of a set's path

Each step of a data set's path through freqchart, timed once per record count
on a machine of {os.cpu_count()} cores, one float field a record. The sender is
a process of its own; the set goes to the receiver as a flattened 'QVda' over a
local socket, and the receiver draws on Qt's offscreen platform.
The exponent is the slope of log(time) over log(records), fitted by least
squares: 1 is linear, about 1.1 is n log n over these counts.

Written by `make bench-report` (bench/report.py, {minutes:.1f} minutes); the
programs are bench/wholepath/bench_wholepath, bench/upgrader/bench_convert and
bench/loop/bench_markloop, each given the record count. Other programs share
the machine, so a figure can be off by a third from one run to the next.

{path_table}

Before the records were read in place from the message's bytes, the same
benchmark gave, for 1,000,000 records, 1,268 ms to instantiate and 1,351 ms
from received to first drawn. Before the messages of a set's records were
checked on several threads, and the bytes taken over without a copy,
unflattening them took 352 ms.

A dash is a count the step cannot take: an old file is one message, which
holds less than 2 GiB, so no old file holds a set of ten million records.

The targets are beside the figures: received to first drawn 300 ms a
million records, one set's recalculation 30 ms a million values.
bench/freqchart/bench_recalculate times the parts of the recalculation (and
fitchart's) for 1,000,000 and 10,000,000 values. Before a team of threads
gathered, sorted and fitted the values, recalculate and group took 67.8 ms
for 1,000,000 records and 504.6 ms for 10,000,000.

## A hundred million records in one plotter

bench/bigset/bench_bigset: one plotter's window over a set of
{BIG:,} records of its own (freqchart one float field, fitchart two), each
step a user takes timed once, on Qt's offscreen platform.

{big_table}

## The marking loop

The real programs under an X server of the benchmark's own: freqchart and
fitchart are each sent the same set, two float fields a record; a Shift-drag
across a tenth of fitchart's plot (about a tenth of the records) starts
markdesk with the records under it; its Suppress and Apply send the marks to
both plotters. The drag and the keys are sent to the server by the benchmark,
which reads the windows back from the screen: markdesk is shown when its list
is drawn, a plotter redrawn when it first shows what it then goes on showing.
The one-plotter row is fitchart's own benchmark, for its million records only.
No message holds a set of ten million records of two fields (it would pass
2 GiB), so the loop has no figures for them.

{loop_table}

The targets: for 1,000,000 records and 100,000 marks, the whole loop under
2 s, the marks round trip under 500 ms, the marks applied, recalculated and
redrawn in one plotter under 300 ms.
"""
    with open(output, "w") as out:
        out.write(text + kept_sections(output, text))
    print(f"wrote {output}")


def kept_sections(path, text):
    """The sections of the file at `path` that this report does not write
    (figures measured by hand or by other benchmarks), each as it stands, so
    that writing the report again loses none of them."""
    try:
        with open(path) as old:
            before = old.read()
    except FileNotFoundError:
        return ""
    written = {line for line in text.splitlines() if line.startswith("## ")}
    kept = []
    for section in before.split("\n## ")[1:]:
        heading = "## " + section.splitlines()[0]
        if heading not in written:
            kept.append("\n## " + section.rstrip("\n") + "\n")
    return "".join(kept)


main()
