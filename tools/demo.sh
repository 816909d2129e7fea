#!/usr/bin/env bash
# The suite's main job on the bundled example data, for `make demo`.
set -euo pipefail
build=${1:-build}
here=$(cd "$(dirname "$0")/.." && pwd)
qvmsg="$build/tools/qvmsg/qvmsg"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

echo "== A data set as a 'QVda' message, built from examples/morley-sample.json"
"$qvmsg" build "$here/examples/morley-sample.json" "$out/morley.msg"
"$qvmsg" dump "$out/morley.msg"
