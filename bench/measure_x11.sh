#!/usr/bin/env bash
# Start-up of the demonstration to its first frame in a real X server (Xvfb):
# starts Xvfb, runs bouton-demo, waits for its window to be mapped, and
# prints the time from launch to the window; repeated RUNS times (default 10).
#   bench/measure_x11.sh [build directory]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build-perf}"
demo="$build/bouton-demo"
runs="${RUNS:-10}"
[ -x "$demo" ] || { echo "no $demo: build first" >&2; exit 1; }

displayfile="$(mktemp)"
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$displayfile" 2>/dev/null &
xvfb=$!
for _ in $(seq 100); do
    number="$(head -n1 "$displayfile")"
    [ -n "$number" ] && break
    sleep 0.05
done
rm -f "$displayfile"
[ -n "$number" ] || { echo "Xvfb did not start" >&2; kill "$xvfb"; exit 1; }
export DISPLAY=":$number"
trap 'kill "$xvfb" 2>/dev/null || true' EXIT

total=0
for i in $(seq "$runs"); do
    start=$(date +%s%N)
    "$demo" 2>/dev/null &
    pid=$!
    # xdotool's --sync polls only twice a second: poll here instead.
    until xdotool search --onlyvisible --name "^Fen.*windows$" >/dev/null 2>&1; do sleep 0.002; done
    end=$(date +%s%N)
    ms=$(( (end - start) / 1000000 ))
    total=$(( total + ms ))
    echo "run $i: ${ms} ms to the window"
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
done
echo "mean: $(( total / runs )) ms over $runs runs (target 100 ms)"
