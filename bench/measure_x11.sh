#!/usr/bin/env bash
# Start-up of the demonstration next to a bare SDL2 program, as a user sees
# them in a real X server: starts an Xvfb of its own and runs
# bouton-startup-bench on both, RUNS interleaved runs (default 10), then
# prints medians and ratios to the bare program.
#   bench/measure_x11.sh [build directory] [NAME=PROGRAM ...]
# Extra programs (an older build of the demonstration, say) join the runs.
# The figures are taken with a desktop's fonts installed, since what font
# lookup costs grows with them: the packages in DESKTOP_FONT_PACKAGES
# (scripts/deps.sh) are installed first, and fewer than MIN_FACES faces
# (default 100) stop the measure. FONTS=as-is measures the machine as it is.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build}"
shift || true
runs="${RUNS:-10}"
. "$root/scripts/deps.sh"
if [ "${FONTS:-desktop}" != as-is ]; then
    BOUTON_LOGS="$build/logs" install_missing "${DESKTOP_FONT_PACKAGES[@]}" >/dev/null
    faces="$(fc-list | wc -l)"
    if [ "$faces" -lt "${MIN_FACES:-100}" ]; then
        echo "only $faces font faces installed, fewer than ${MIN_FACES:-100}: the figures would not be a desktop's" >&2
        exit 1
    fi
fi
echo "fonts: $(fc-list | wc -l) faces installed"
bench="$build/bench/bouton-startup-bench"
for program in "$build/bouton-demo" "$build/bench/bouton-bare-sdl" "$bench"; do
    [ -x "$program" ] || { echo "no $program: build first" >&2; exit 1; }
done

displayfile="$(mktemp)"
# No window manager: windows are mapped the moment the program asks.
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$displayfile" 2>/dev/null &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true; rm -f "$displayfile"' EXIT
number=""
for _ in $(seq 100); do
    number="$(head -n1 "$displayfile")"
    [ -n "$number" ] && break
    sleep 0.05
done
[ -n "$number" ] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$number"

"$bench" --runs "$runs" "$@" demo="$build/bouton-demo" bare-sdl="$build/bench/bouton-bare-sdl"
