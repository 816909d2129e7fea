"""What the user sees: whole processes timed from the command's start to their
end, the suite's programs beside the tools a user would pick instead, on the
same tables in the same run, on all cores and on two. Each figure is the
fastest of a few runs, with the peak resident memory of that run's largest
process (wait4's maxrss).

The tables are CSV files of normal values written once under the build folder
and kept for the next run: one column for the histogram and the statistics,
two for the scatter plot.
"""
import os
import random
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
PEERS = os.path.join(HERE, "peers")

# Debian's interpreter, where the bootstrap installs pandas, matplotlib and
# scipy; another python3 on PATH may lack them.
PYTHONS = ["/usr/bin/python3", "python3"]

PANDAS = "pandas + matplotlib"
PANDAS_ALONE = "pandas"
NUMPY = "numpy + scipy"
R = "R"

# A process that takes longer than this is stopped and its figure left out.
TIMEOUT = 900


class Task:
    def __init__(self, name, table, ours, peers, note):
        self.name = name
        # "values" (one column) or "pairs" (two).
        self.table = table
        # ours(programs, csv, folder) -> [argv, ...], run one after the other.
        self.ours = ours
        # {peer: (kind, script)}; the script is given the table and, for a
        # plot, the PNG to write.
        self.peers = peers
        self.note = note


def _plot(plotter, columns, kept_as):
    """A plot's commands: qvimport keeps the table as `kept_as` (a plot
    document, or a version-2 data file, the form a large table is best kept
    in: qvimport writes it a run of records at a time, the plotter reads it
    straight into its records), then the plotter exports it."""
    def commands(p, csv, folder):
        kept = os.path.join(folder, kept_as)
        return [[p["qvimport"]] + columns + ["--out", kept, csv],
                [p[plotter], "--export", os.path.join(folder, "plot.png"), "--size", "800x600",
                 kept]]
    return commands


_histogram = _plot("freqchart", ["--x", "value"], "set.qvdist")
_scatter = _plot("fitchart", ["--x", "x", "--y", "y"], "set.qvregr")
_histogram_by_data_file = _plot("freqchart", ["--x", "value"], "set.qvd2")
_scatter_by_data_file = _plot("fitchart", ["--x", "x", "--y", "y"], "set.qvd2")


def _data_file(p, csv, folder):
    return [[p["qvimport"], "--x", "x", "--y", "y", "--out", os.path.join(folder, "set.qvd2"),
             csv]]


def _import_and_stats(p, csv, folder):
    document = os.path.join(folder, "set.qvdist")
    return [[p["qvimport"], "--x", "value", "--out", document, csv],
            [p["qvstats"], document]]


# qvstats alone reads the document qvimport wrote (made before the clock
# starts, as the user's file would be); the peers read the CSV.
def _stats(p, csv, folder):
    return [[p["qvstats"], os.path.join(folder, "made.qvdist")]]


def _stats_prepare(p, csv, folder):
    return [[p["qvimport"], "--x", "value", "--out", os.path.join(folder, "made.qvdist"), csv]]


TASKS = [
    Task("CSV → histogram PNG", "values", _histogram,
         {PANDAS: ("plot", "histogram.py"), R: ("plot", "histogram.R")},
         "`qvimport --x value --out set.qvdist` + `freqchart --export plot.png --size 800x600`; "
         "pandas `read_csv` + matplotlib `hist(bins=\"auto\")` + `savefig`; R `read.csv` + "
         "`hist` on `png`"),
    Task("CSV → scatter + line PNG", "pairs", _scatter,
         {PANDAS: ("plot", "scatter.py"), R: ("plot", "scatter.R")},
         "`qvimport --x x --y y --out set.qvregr` + `fitchart --export plot.png --size 800x600`; "
         "pandas `read_csv` + numpy `polyfit` + matplotlib `plot` of the points and the line + "
         "`savefig`; R `read.csv` + `plot` + `abline(lm)` on `png`"),
    Task("CSV → histogram PNG by a data file", "values", _histogram_by_data_file,
         {PANDAS: ("plot", "histogram.py"), R: ("plot", "histogram.R")},
         "`qvimport --x value --out set.qvd2` + `freqchart --export plot.png --size 800x600 "
         "set.qvd2`; the peers as above"),
    Task("CSV → scatter + line PNG by a data file", "pairs", _scatter_by_data_file,
         {PANDAS: ("plot", "scatter.py"), R: ("plot", "scatter.R")},
         "`qvimport --x x --y y --out set.qvd2` + `fitchart --export plot.png --size 800x600 "
         "set.qvd2`; the peers as above"),
    Task("statistics of the values", "values", _stats,
         {NUMPY: ("stats", "stats.py"), R: ("stats", "stats.R")},
         "`qvstats set.qvdist` of the document made from the CSV; numpy `loadtxt` + scipy "
         "`describe` + numpy `median`, `percentile`, `histogram` of the CSV; R `read.csv` + "
         "`mean`, `sd`, `median`, `quantile`, `hist`"),
    Task("CSV → version-2 data file", "pairs", _data_file,
         {PANDAS_ALONE: ("read", "read_csv.py")},
         "`qvimport --x x --y y --out set.qvd2`; pandas `read_csv` alone (its columns in "
         "memory, nothing written)"),
    Task("CSV → statistics", "values", _import_and_stats,
         {NUMPY: ("stats", "stats.py"), R: ("stats", "stats.R")},
         "`qvimport --x value --out set.qvdist` + `qvstats set.qvdist`; the peers as above"),
]


def _table_path(folder, kind, count):
    return os.path.join(folder, f"{kind}-{count}.csv")


# Written in pieces so that a hundred million rows need no more memory than a
# piece; the seed makes every run read the same table.
def write_table(path, kind, count):
    if os.path.exists(path):
        return
    print(f"writing {path}", flush=True)
    rng = random.Random(20 * count + len(kind))
    partial = path + ".part"
    with open(partial, "w") as out:
        out.write("value\n" if kind == "values" else "x,y\n")
        left = count
        while left > 0:
            piece = min(left, 100000)
            left -= piece
            if kind == "values":
                out.write("".join(f"{rng.gauss(50, 10):.4f}\n" for _ in range(piece)))
                continue
            lines = []
            for _ in range(piece):
                x = rng.gauss(50, 10)
                lines.append(f"{x:.4f},{2 * x + 3 + rng.gauss(0, 5):.4f}\n")
            out.write("".join(lines))
    os.rename(partial, path)


def _python():
    for python in PYTHONS:
        if shutil.which(python) is None:
            continue
        probe = subprocess.run([python, "-c", "import pandas, matplotlib, numpy, scipy"],
                               capture_output=True)
        if probe.returncode == 0:
            return python, None
    return None, ("no python3 with pandas, matplotlib, numpy and scipy "
                  "(tools/bootstrap.sh installs python3-pandas, python3-matplotlib, "
                  "python3-scipy)")


def find_peers():
    """{peer: interpreter argv prefix}, and {peer: why it is skipped}."""
    found, skipped = {}, {}
    python, why = _python()
    for peer in (PANDAS, PANDAS_ALONE, NUMPY):
        if python is not None:
            found[peer] = [python]
        else:
            skipped[peer] = why
    if shutil.which("Rscript") is not None:
        found[R] = ["Rscript", "--vanilla"]
    else:
        skipped[R] = "no Rscript on PATH (Debian's r-base-core)"
    return found, skipped


class Run:
    def __init__(self, seconds, peak, parts):
        self.seconds = seconds
        # Bytes: the largest maxrss of the run's processes.
        self.peak = peak
        # [(program, seconds), ...]
        self.parts = parts


def _environment(folder):
    env = dict(os.environ)
    env["MPLBACKEND"] = "Agg"
    env["MPLCONFIGDIR"] = os.path.join(folder, "matplotlib")
    env["QT_QPA_PLATFORM"] = "offscreen"
    return env


# The commands one after the other, each reaped with wait4 for its resource
# use; None, with the reason on stderr, when one fails.
def run_commands(commands, prefix, env, log):
    parts = []
    peak = 0
    started = time.perf_counter()
    for argv in commands:
        begun = time.perf_counter()
        with open(log, "w") as errors:
            process = subprocess.Popen(prefix + argv, stdout=subprocess.DEVNULL, stderr=errors,
                                       env=env)
            deadline = begun + TIMEOUT
            while True:
                pid, status, usage = os.wait4(process.pid, os.WNOHANG)
                if pid != 0:
                    break
                if time.perf_counter() > deadline:
                    process.kill()
                    pid, status, usage = os.wait4(process.pid, 0)
                    break
                time.sleep(0.002)
            process.returncode = os.waitstatus_to_exitcode(status)
        parts.append((os.path.basename(argv[0]), time.perf_counter() - begun))
        peak = max(peak, usage.ru_maxrss * 1024)
        if process.returncode != 0:
            with open(log) as errors:
                text = errors.read().strip()
            sys.stderr.write(f"{' '.join(argv)} failed ({process.returncode}): {text}\n")
            # The run's own folder means nothing in a table.
            lines = text.replace(os.path.dirname(log) + "/", "").splitlines()
            return Failure(os.path.basename(argv[0]), lines[-1] if lines else
                           f"exit status {process.returncode}")
    return Run(time.perf_counter() - started, peak, parts)


class Failure:
    """A command that did not do its work: which program, and its last word."""

    def __init__(self, program, why):
        self.program = program
        self.why = why


def _best(runs):
    done = [r for r in runs if isinstance(r, Run)]
    if done:
        return min(done, key=lambda r: r.seconds)
    return runs[0] if runs else None


def measure(build, counts, folder=None, repeats=None, only=None):
    """{(task, peer, count, cores): Run or None}, the cores "all" or "2", the
    peer None for the suite; and the peers skipped with the reason. `only`,
    when given, names the tasks run by a part of their name. The suite's runs
    and the peers' alternate, and each run's figure is printed as it ends."""
    folder = folder or os.path.join(build, "bench-outside")
    os.makedirs(folder, exist_ok=True)
    programs = {
        "qvimport": os.path.join(build, "tools", "qvimport", "qvimport"),
        "qvstats": os.path.join(build, "tools", "qvstats", "qvstats"),
        "freqchart": os.path.join(build, "freqchart", "freqchart"),
        "fitchart": os.path.join(build, "fitchart", "fitchart"),
    }
    peers, skipped = find_peers()
    cores = {"all": [], "2": ["taskset", "-c", "0,1"]}
    if shutil.which("taskset") is None:
        skipped["2 cores"] = "no taskset (Debian's util-linux)"
        del cores["2"]
    work = tempfile.mkdtemp(prefix="outside-", dir=folder)
    env = _environment(folder)
    log = os.path.join(work, "stderr")
    results = {}
    try:
        for count in counts:
            for kind in ("values", "pairs"):
                write_table(_table_path(folder, kind, count), kind, count)
        # A first run of each peer, untimed: matplotlib builds its font cache.
        smallest = min(counts)
        for peer, interpreter in peers.items():
            for task in TASKS:
                if peer in task.peers:
                    _, script = task.peers[peer]
                    run_commands([interpreter + _peer_arguments(task, peer, script,
                                                                _table_path(folder, task.table,
                                                                            smallest), work)],
                                 [], env, log)
        for count in counts:
            times = repeats or (3 if count <= 1000000 else 2 if count <= 10000000 else 1)
            for task in TASKS:
                if only and not any(part in task.name for part in only):
                    continue
                csv = _table_path(folder, task.table, count)
                if task.ours is _stats:
                    run_commands(_stats_prepare(programs, csv, work), [], env, log)
                for name, prefix in cores.items():
                    print(f"{task.name}, {count:,} rows, {name} cores", flush=True)
                    runs = {}
                    for _ in range(times):
                        run = run_commands(task.ours(programs, csv, work), prefix, env, log)
                        runs.setdefault(None, []).append(run)
                        print(f"  Quorvel {_seconds(run)}", flush=True)
                        for peer, interpreter in peers.items():
                            if peer not in task.peers:
                                continue
                            _, script = task.peers[peer]
                            argv = interpreter + _peer_arguments(task, peer, script, csv, work)
                            run = run_commands([argv], prefix, env, log)
                            runs.setdefault(peer, []).append(run)
                            print(f"  {peer} {_seconds(run)}", flush=True)
                    for peer, done in runs.items():
                        results[(task.name, peer, count, name)] = _best(done)
                for leftover in os.listdir(work):
                    if leftover != "stderr":
                        os.unlink(os.path.join(work, leftover))
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return results, skipped, list(cores)


# A plotter started on a version-2 data file (the table imported once, before
# the clock starts): to its plot on a private X server's screen, read back by
# bench_firstpixel, and with --export to its PNG; beside pandas + matplotlib on
# pandas' own file of the same table (a pickled frame, made once), shown in a
# Tk window and written with savefig. (plotter, table, the peer's plot, the
# import's columns, the window's title once it holds the set.)
FILE_TASKS = [
    ("freqchart", "values", "histogram", ["--x", "value"], "{stem}:value/"),
    ("fitchart", "pairs", "scatter", ["--x", "x", "--y", "y"], "{stem}"),
]


def _first_pixel(watcher, title, argv, env, log):
    """The seconds to the plot shown and the command's peak, or a Failure."""
    with open(log, "w") as errors:
        done = subprocess.run([watcher, title] + argv, stdout=subprocess.PIPE, stderr=errors,
                              env=env, text=True, timeout=TIMEOUT)
    for line in done.stdout.splitlines():
        fields = line.split("\t")
        if fields[0] == "firstpixel":
            return Run(float(fields[1]), int(fields[3]), [])
    with open(log) as errors:
        lines = errors.read().strip().splitlines()
    return Failure(os.path.basename(argv[0]), lines[-1] if lines else "no plot was shown")


def _made_once(path, argv, env, log):
    if os.path.exists(path):
        return True
    print(f"writing {path}", flush=True)
    made = run_commands([argv], [], env, log)
    return isinstance(made, Run) and os.path.exists(path)


def measure_files(build, counts, folder=None, repeats=None):
    """{(plotter, "shown" or "export", peer or None, count): Run or Failure},
    on all cores, and the peers skipped with the reason."""
    folder = folder or os.path.join(build, "bench-outside")
    os.makedirs(folder, exist_ok=True)
    watcher = os.path.join(build, "bench", "bench_firstpixel")
    importer = os.path.join(build, "tools", "qvimport", "qvimport")
    python, why = _python()
    skipped = {} if python else {PANDAS: why}
    work = tempfile.mkdtemp(prefix="files-", dir=folder)
    env = _environment(folder)
    screen = dict(env, QT_QPA_PLATFORM="xcb")
    log = os.path.join(work, "stderr")
    script = os.path.join(PEERS, "plot_file.py")
    results = {}
    try:
        for count in counts:
            times = repeats or (3 if count <= 1000000 else 2 if count <= 10000000 else 1)
            for plotter, kind, plot, columns, title in FILE_TASKS:
                csv = _table_path(folder, kind, count)
                write_table(csv, kind, count)
                stem = f"{kind}-{count}"
                data = os.path.join(folder, stem + ".qvd2")
                if not _made_once(data, [importer] + columns + ["--out", data, csv], env, log):
                    results[(plotter, "shown", None, count)] = Failure("qvimport",
                                                                       "no data file was made")
                    continue
                pickled = os.path.join(folder, stem + ".pkl")
                if python and not _made_once(pickled, [python, script, "--pickle", csv, pickled],
                                             env, log):
                    skipped[PANDAS] = "the pickled table was not made"
                program = os.path.join(build, plotter, plotter)
                png = os.path.join(work, "plot.png")
                runs = {}
                print(f"{plotter} {stem}.qvd2", flush=True)
                for _ in range(times):
                    run = _first_pixel(watcher, title.format(stem=stem), [program, data], screen,
                                       log)
                    runs.setdefault(("shown", None), []).append(run)
                    run = run_commands([[program, "--export", png, "--size", "800x600", data]],
                                       [], env, log)
                    runs.setdefault(("export", None), []).append(run)
                    if PANDAS in skipped:
                        continue
                    run = _first_pixel(watcher, "Figure 1", [python, script, plot, pickled],
                                       screen, log)
                    runs.setdefault(("shown", PANDAS), []).append(run)
                    run = run_commands([[python, script, plot, pickled, png]], [], env, log)
                    runs.setdefault(("export", PANDAS), []).append(run)
                for (way, peer), done in runs.items():
                    results[(plotter, way, peer, count)] = _best(done)
                    print(f"  {way} {peer or 'Quorvel'} {_seconds(results[(plotter, way, peer, count)])}",
                          flush=True)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return results, skipped


def file_tables(results, skipped, counts):
    """The table of a plotter opened on a data file, as markdown."""
    lines = ["| plotter | rows | Quorvel: plot shown | pandas + matplotlib: shown | "
             "÷ (time, memory) | Quorvel: --export PNG | pandas + matplotlib: savefig | "
             "÷ (time, memory) |", "|" + "---|" * 8]
    for plotter, _, _, _, _ in FILE_TASKS:
        for count in counts:
            if (plotter, "shown", None, count) not in results:
                continue
            cells = [f"`{plotter} F.qvd2`", f"{count:,}"]
            for way in ("shown", "export"):
                ours = results.get((plotter, way, None, count))
                peer = results.get((plotter, way, PANDAS, count))
                cells += [_seconds(ours), _seconds(peer) if PANDAS not in skipped else "skipped",
                          _ratio(ours, peer)]
            lines.append("| " + " | ".join(cells) + " |")
    failures = {}
    for (plotter, way, peer, count), run in results.items():
        if isinstance(run, Failure):
            who = "Quorvel" if peer is None else peer
            failures.setdefault((who, run.program, run.why), []).append(f"{count:,}")
    lines.append("")
    for (who, program, why), counts_failed in failures.items():
        rows = ", ".join(dict.fromkeys(counts_failed))
        lines.append(f"¹ {who} at {rows} rows: {program} said “{why}”.\n")
    for peer, why in skipped.items():
        lines.append(f"{peer} skipped: {why}.\n")
    return "\n".join(lines)


def _peer_arguments(task, peer, script, csv, folder):
    kind, _ = task.peers[peer]
    arguments = [os.path.join(PEERS, script), csv]
    if kind == "plot":
        arguments.append(os.path.join(folder, "peer.png"))
    return arguments


def _seconds(run):
    if isinstance(run, Failure):
        return "failed¹"
    return "–" if run is None else f"{run.seconds:.2f} s, {run.peak / 1e6:,.0f} MB"


def _ratio(ours, peer):
    if not isinstance(ours, Run) or not isinstance(peer, Run):
        return "–"
    return f"{ours.seconds / peer.seconds:.2f}, {ours.peak / peer.peak:.2f}"


def _parts(run):
    if not isinstance(run, Run) or len(run.parts) < 2:
        return ""
    return " + ".join(f"{name} {seconds:.2f}" for name, seconds in run.parts)


def tables(results, skipped, counts, cores):
    """The tables of docs/performance.md's first section, as markdown."""
    lines = []
    for task in TASKS:
        if not any(key[0] == task.name for key in results):
            continue
        peers = list(task.peers)
        first = peers[0]
        lines.append(f"### {task.name}\n")
        lines.append(task.note + ".\n")
        head = (f"| rows | cores | Quorvel | {first} | Quorvel ÷ {first} (time, memory) |" +
                "".join(f" {peer} |" for peer in peers[1:]) + " Quorvel's processes (s) |")
        lines.append(head)
        lines.append("|" + "---|" * (len(peers) + 5))
        for count in counts:
            for name in cores:
                shown = f"{os.cpu_count()}" if name == "all" else name
                ours = results.get((task.name, None, count, name))
                cells = [f"{count:,}", shown, _seconds(ours)]
                peer = results.get((task.name, first, count, name))
                cells.append(_seconds(peer) if first not in skipped else "skipped")
                cells.append(_ratio(ours, peer))
                for other in peers[1:]:
                    run = results.get((task.name, other, count, name))
                    cells.append(_seconds(run) if other not in skipped else "skipped")
                cells.append(_parts(ours))
                lines.append("| " + " | ".join(cells) + " |")
        failures = {}
        for (name, peer, count, cores_used), run in results.items():
            if name == task.name and isinstance(run, Failure):
                who = "Quorvel" if peer is None else peer
                failures.setdefault((who, run.program, run.why), []).append(f"{count:,}")
        lines.append("")
        for (who, program, why), counts_failed in failures.items():
            rows = ", ".join(dict.fromkeys(counts_failed))
            lines.append(f"¹ {who} at {rows} rows: {program} said “{why}”.\n")
    if "2" in cores:
        lines.append("### The suite on all cores against two\n")
        lines.append(f"Quorvel's time on 2 cores ÷ its time on {os.cpu_count()}: how much the "
                     "threads buy.\n")
        lines.append("| task | " + " | ".join(f"{n:,} rows" for n in counts) + " |")
        lines.append("|" + "---|" * (len(counts) + 1))
        for task in TASKS:
            if not any(key[0] == task.name for key in results):
                continue
            cells = []
            for count in counts:
                all_cores = results.get((task.name, None, count, "all"))
                two = results.get((task.name, None, count, "2"))
                done = isinstance(all_cores, Run) and isinstance(two, Run)
                cells.append("–" if not done else
                             f"{two.seconds / all_cores.seconds:.2f}")
            lines.append(f"| {task.name} | " + " | ".join(cells) + " |")
        lines.append("")
    for peer, why in skipped.items():
        lines.append(f"{peer} skipped: {why}.\n")
    return "\n".join(lines)


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit("usage: bench/outside.py BUILD_DIR [--only TASK] [--runs N] [COUNT ...]\n"
                 "       bench/outside.py BUILD_DIR --files [--runs N] [COUNT ...]")
    arguments = sys.argv[2:]
    files = arguments[:1] == ["--files"]
    arguments = arguments[1:] if files else arguments
    chosen, runs_given = [], None
    while arguments and arguments[0] in ("--only", "--runs"):
        if arguments[0] == "--only":
            chosen.append(arguments[1])
        else:
            runs_given = int(arguments[1])
        arguments = arguments[2:]
    measured_counts = [int(c) for c in arguments] or [100000, 1000000, 10000000]
    if files:
        print(file_tables(*measure_files(sys.argv[1], measured_counts, repeats=runs_given),
                          measured_counts))
        sys.exit(0)
    found = measure(sys.argv[1], measured_counts, repeats=runs_given, only=chosen)
    print(tables(*found[:2], measured_counts, found[2]))
