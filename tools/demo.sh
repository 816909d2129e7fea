#!/usr/bin/env bash
# The suite's main job on the bundled example data, for `make demo`.
set -euo pipefail
build=${1:-build}
here=$(cd "$(dirname "$0")/.." && pwd)
qvmsg="$build/tools/qvmsg/qvmsg"

echo "== Michelson's 1879 speed-of-light runs (examples/morley.csv) as the plot programs"
echo "== receive them: a 'QVda' message holding the data set's version-1 archive"
"$qvmsg" dump "$here/examples/morley.qvdata"
