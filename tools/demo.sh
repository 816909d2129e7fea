#!/usr/bin/env bash
# The suite's main job on the bundled example data, for `make demo`.
set -euo pipefail
build=${1:-build}
here=$(cd "$(dirname "$0")/.." && pwd)
qvmsg="$build/tools/qvmsg/qvmsg"
qvsend="$build/tools/qvsend/qvsend"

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

echo
echo "== freqchart on the examples: Michelson's runs and Old Faithful's eruptions as two"
echo "== sets in one window, the speeds 850 to 900 marked blue by the marks message"
echo "== markdesk sends on Apply"
pictures="$build/demo-pictures"
"$build/tools/plotpictures/freqchart_pictures" "$here/examples" "$pictures" 2>/dev/null
if [ -n "${DISPLAY:-}" ]; then
  # The programs run on in the user's session; each start is a new window,
  # and the roster finds freqchart and markdesk on PATH.
  export PATH="$(cd "$build" && pwd)/freqchart:$(cd "$build" && pwd)/markdesk:$PATH"
  # One 'QVda' holding both sets starts a new freqchart with them; the marks
  # and the set's colour then go to every running freqchart, as markdesk's
  # Apply and a set box's Apply send them. (freqchart inherits qvsend's
  # output, so the demo does not wait for it.)
  if "$qvsend" --launch application/x-KT.Quorvel.Plot.Dist "$pictures/examples.msg" \
    >/dev/null 2>&1; then
    "$qvsend" Plot.Dist "$pictures/marks.msg" "$pictures/colour.msg" >/dev/null
    echo "freqchart shows both sets in one window, \"Morley 1879:Speed/\": they came in one"
    echo "'QVda' message ($pictures/examples.msg), and qvsend broadcast the marks"
    echo "($pictures/marks.msg) and Michelson's colour, dark red ($pictures/colour.msg)."
    echo "The sets share one axis, so Old Faithful's eruptions (1.6 to 5.1 minutes) stand"
    echo "in its first bar: drag a rectangle over either set's bars to zoom in, and"
    echo "Data > Reset Axes scales back. Shift-drag over bars to mark them in markdesk."
  else
    echo "freqchart could not be started"
  fi
else
  echo "No display: freqchart's window is drawn into $pictures, one PNG per plot type:"
  echo "on both sets as the demo would open it (freqchart-examples-*.png), and on"
  echo "Michelson's runs alone with the fitted normal (freqchart-histogram.png, …)."
fi

echo
echo "== fitchart on Anscombe's quartet: four sets of eleven points that share one line,"
echo "== each drawn in its own colour and mark; the third set's outlier is suppressed and"
echo "== the fourth's far point marked magenta by the marks messages markdesk sends"
"$build/tools/plotpictures/fitchart_pictures" "$here/examples" "$pictures" 2>/dev/null
if [ -n "${DISPLAY:-}" ]; then
  export PATH="$(cd "$build" && pwd)/fitchart:$PATH"
  "$qvsend" --launch application/x-KT.Quorvel.Plot.2D "$here/examples/anscombe.qvdata" \
    >/dev/null 2>&1 || echo "fitchart could not be started"
  "$qvsend" Plot.2D "$pictures"/look-*.msg "$pictures/suppress-outlier.msg" \
    "$pictures/mark-far.msg" >/dev/null
  # Below freqchart rather than over it, where a window manager leaves that to us.
  if command -v xdotool >/dev/null; then
    for window in $(xdotool search --sync --name '^Anscombe I[+]' 2>/dev/null); do
      xdotool windowmove "$window" 100 490 2>/dev/null || true
    done
  fi
  echo "fitchart shows the quartet below freqchart; Shift-drag over points to mark them"
  echo "in markdesk, and both plotters take the marks."
else
  echo "No display: fitchart's window and its axis editor are drawn into $pictures."
fi
