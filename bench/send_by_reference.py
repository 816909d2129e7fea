"""Sets sent by reference, timed from outside: a table of ROWS records of two
fields through `qvimport --x x --y y --send both` to the two plotters it starts
under a private X server, from the command's start to each plotter's window
titled with the set (its sets added, the plot redrawn next), with the
importer's own time and the plotters' resident memory once they show it.

    python3 bench/send_by_reference.py BUILD [ROWS ...]

ROWS defaults to 1,000,000 and 10,000,000. The tables are CSV files of normal
values written once under BUILD/bench-tables and kept for the next run.
"""
import glob
import os
import random
import shutil
import subprocess
import sys
import tempfile
import time


def table(build, rows):
    folder = os.path.join(build, "bench-tables")
    os.makedirs(folder, exist_ok=True)
    path = os.path.join(folder, "reference-%d.csv" % rows)
    if os.path.exists(path):
        return path
    generator = random.Random(rows)
    with open(path + ".part", "w") as out:
        out.write("x,y\n")
        chunk = []
        for _ in range(rows):
            x = generator.gauss(0, 1)
            chunk.append("%.5f,%.5f\n" % (x, 2 * x + generator.gauss(0, 1)))
            if len(chunk) == 100000:
                out.write("".join(chunk))
                chunk = []
        out.write("".join(chunk))
    os.rename(path + ".part", path)
    return path


def start_display():
    read, write = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x1024x24"],
                              pass_fds=[write], stderr=subprocess.DEVNULL)
    os.close(write)
    number = b""
    while not number.endswith(b"\n"):
        piece = os.read(read, 16)
        if not piece:
            break
        number += piece
    os.close(read)
    return server, ":" + number.decode().strip()


def window_shown(environment, title):
    found = subprocess.run(["xdotool", "search", "--name", title], env=environment,
                           stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    return found.returncode == 0 and found.stdout.strip() != b""


def resident_mb(pid):
    try:
        with open("/proc/%d/status" % pid) as status:
            for line in status:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1]) / 1024.0
    except OSError:
        pass
    return float("nan")


def run(build, rows, display):
    csv = table(build, rows)
    name = os.path.splitext(os.path.basename(csv))[0]
    private = tempfile.mkdtemp(prefix="qv-bench-reference-")
    environment = dict(os.environ)
    for variable in ("XDG_RUNTIME_DIR", "XDG_CACHE_HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME",
                     "HOME"):
        folder = os.path.join(private, variable.lower())
        os.makedirs(folder, mode=0o700)
        environment[variable] = folder
    environment["DISPLAY"] = display
    environment["PATH"] = "%s/freqchart:%s/fitchart:%s" % (build, build, os.environ["PATH"])
    titles = {"freqchart": "^%s:x/y$" % name, "fitchart": "^%s$" % name}
    shown = {}
    # The plotters qvimport starts inherit its stderr: a file, not a pipe
    # whose end would wait for them.
    said = os.path.join(private, "said.txt")
    start = time.monotonic()
    with open(said, "w") as errors:
        imported = subprocess.run([os.path.join(build, "tools/qvimport/qvimport"), "--x", "x",
                                   "--y", "y", "--send", "both", csv], env=environment,
                                  stdout=subprocess.DEVNULL, stderr=errors)
    importer = time.monotonic() - start
    if imported.returncode != 0:
        with open(said) as errors:
            print("qvimport failed: " + errors.read().strip())
    while imported.returncode == 0 and len(shown) < 2 and time.monotonic() - start < 600:
        for program, title in titles.items():
            if program not in shown and window_shown(environment, title):
                shown[program] = time.monotonic() - start
        time.sleep(0.02)
    roster = os.path.join(environment["XDG_RUNTIME_DIR"], "quorvel")
    pids = [int(os.path.basename(info)[:-5]) for info in glob.glob(roster + "/*.info")]
    memory = {}
    for pid in pids:
        try:
            with open("/proc/%d/comm" % pid) as comm:
                memory[comm.read().strip()] = resident_mb(pid)
        except OSError:
            pass
    cached = sum(os.path.getsize(f) for f in glob.glob(environment["XDG_CACHE_HOME"] +
                                                        "/quorvel/*"))
    for pid in pids:
        try:
            os.kill(pid, 15)
        except OSError:
            pass
    time.sleep(1)
    shutil.rmtree(private, ignore_errors=True)

    def figure(program):
        return "%.2f" % shown[program] if program in shown else "-"

    def resident(program):
        mb = memory.get(program, float("nan"))
        return "%.0f MB (%.0f B a record)" % (mb, mb * 1048576 / rows) if mb == mb else "-"

    print("| %s | %.2f | %s | %s | %.0f MB | %s | %s |" %
          (format(rows, ","), importer, figure("freqchart"), figure("fitchart"),
           cached / 1048576.0, resident("freqchart"), resident("fitchart")))


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    build = os.path.abspath(sys.argv[1])
    counts = [int(r) for r in sys.argv[2:]] or [1000000, 10000000]
    server, display = start_display()
    try:
        print("| records | qvimport ends (s) | freqchart shows the set (s) | fitchart shows "
              "the set (s) | data file in the cache | freqchart resident | fitchart "
              "resident |")
        print("|---|---|---|---|---|---|---|")
        for rows in counts:
            run(build, rows, display)
    finally:
        server.terminate()
        server.wait()
    return 0


if __name__ == "__main__":
    sys.exit(main())
