#!/usr/bin/env bash
# The suite's main job on the bundled example data, for `make demo`.
set -euo pipefail
build=${1:-build}
here=$(cd "$(dirname "$0")/.." && pwd)
qvmsg="$build/tools/qvmsg/qvmsg"

echo "== Michelson's 1879 speed-of-light runs (examples/morley.csv) as the plot programs"
echo "== receive them: a 'QVda' message holding the data set's version-1 archive"
"$qvmsg" dump "$here/examples/morley.qvdata"

echo
echo "== The figures the plotters' statistics panels show for it (qvstats)"
"$build/tools/qvstats/qvstats" "$here/examples/morley.qvdata"

echo
echo "== An old data file (upgrader/examples/light-runs.json) converted by upgrader"
echo "== into a version-2 data file; the old file is kept as light-runs.qvdata.old"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -m 700 "$work/run"
"$qvmsg" build "$here/upgrader/examples/light-runs.json" "$work/light-runs.qvdata"
QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$work/run" "$build/upgrader/upgrader" "$work/light-runs.qvdata"
ls "$work" | grep -v '^run$'
"$qvmsg" dump "$work/light-runs.qvdata"
