#!/usr/bin/env bash
# The demonstration without a display: runs bouton-demo in a virtual X server,
# hovers and presses each of its four buttons in turn (so each is clicked
# once, and its line appears below from the program's standard error), takes
# a screenshot of the window at each step, then closes the window the way a
# window manager's close box does.
#
# Usage: tour.sh <path to bouton-demo>
# The screenshots go to out/tour/ (or $TOUR_OUT). Needs Xvfb (package xvfb),
# xdotool (xdotool) and xwd (x11-apps); scripts/demo.sh installs them. The
# helper bouton-snapshot is built next to bouton-demo when missing.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

fail() { echo "tour: error: $*" >&2; exit 1; }
say() { echo "==> $*"; }

[ $# -eq 1 ] || fail "usage: tour.sh <path to bouton-demo>"
demo="$1"
[ -x "$demo" ] || fail "$demo is not an executable (build it with: cmake --build build --target bouton-demo)"
demo="$(cd "$(dirname "$demo")" && pwd)/$(basename "$demo")"
build="$(dirname "$demo")"

need() {
    command -v "$1" >/dev/null 2>&1 ||
        fail "$1 is not installed (Debian package $2; scripts/demo.sh installs it, or: apt-get install $2)"
}
need Xvfb xvfb
need xdotool xdotool
need xwd x11-apps

snapshot="$build/bouton-snapshot"
if [ -f "$build/CMakeCache.txt" ]; then
    say "building the tour's helper (bouton-snapshot)"
    cmake --build "$build" --target bouton-snapshot -j"$(nproc)" >/dev/null ||
        fail "bouton-snapshot does not build (cmake --build $build --target bouton-snapshot)"
fi
[ -x "$snapshot" ] || fail "$snapshot is missing; build it with: cmake --build $build --target bouton-snapshot"

out="${TOUR_OUT:-$root/out/tour}"
mkdir -p "$out" || fail "cannot create $out"
rm -f "$out"/*.png "$out/demo.log"
work="$(mktemp -d /tmp/bouton-tour.XXXXXX)"

xvfb_pid=""
demo_pid=""
cleanup() {
    if [ -n "$demo_pid" ] && kill -0 "$demo_pid" 2>/dev/null; then kill "$demo_pid" 2>/dev/null || true; fi
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

# The server picks a free display number and writes it on the given file
# descriptor once it accepts connections.
say "starting a virtual X server (Xvfb, 1024x768, 24 bits)"
exec {displayfd}<> <(:)
Xvfb -displayfd "$displayfd" -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
display=""
read -r -t 20 display <&"$displayfd" || true
exec {displayfd}<&-
if [ -z "$display" ]; then
    cat "$work/xvfb.log" >&2
    fail "Xvfb did not start"
fi
export DISPLAY=":$display"
say "the virtual X server is display $DISPLAY"

say "starting $demo (its standard error follows)"
"$demo" 2> >(tee "$out/demo.log" >&2) &
demo_pid=$!

title="Fenêtre windows"
# (xdotool's pattern does not match the "ê" byte for byte: it is left to ".*".)
window="$(timeout 20 xdotool search --sync --name '^Fen.*tre windows$' 2>/dev/null | head -n 1)" || true
if [ -z "$window" ]; then
    kill -0 "$demo_pid" 2>/dev/null || fail "bouton-demo ended before its window appeared"
    fail "the window \"$title\" did not appear within 20 seconds"
fi
say "found the window \"$title\" (id $window)"

# Lets the program draw what the last input changed, then captures the
# window's contents as $out/<name>.png.
shot() {
    sleep 0.5
    xwd -silent -id "$window" -out "$work/shot.xwd" || fail "xwd could not capture the window"
    "$snapshot" --xwd-to-png "$work/shot.xwd" "$out/$1.png" >/dev/null ||
        fail "could not convert the capture to $out/$1.png"
    echo "    screenshot $out/$1.png ($2)"
}

shot window "the window at start-up"
names=(jaune rouge vert bleu)
ys=(10 36 62 88)
widths=(115 128 128 128)
for i in 0 1 2 3; do
    n=$((i + 1))
    x=$((10 + widths[i] / 2))
    y=$((ys[i] + 12))
    say "button $n: hover, press, release (at $x,$y in the window)"
    xdotool mousemove --sync --window "$window" "$x" "$y" || fail "xdotool could not move the pointer"
    shot "button$n-hovered" "button $n hovered"
    xdotool mousedown 1 || fail "xdotool could not press the mouse button"
    shot "button$n-pressed" "button $n pressed"
    xdotool mouseup 1 || fail "xdotool could not release the mouse button"
done
xdotool mousemove --sync --window "$window" 300 200 || fail "xdotool could not move the pointer"
shot window-end "the window at the end, pointer away from the buttons"

say "asking the window to close (WM_DELETE_WINDOW, as a close box does)"
"$snapshot" --close-window "$window" >/dev/null || fail "the close request could not be sent"
for _ in $(seq 100); do
    kill -0 "$demo_pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$demo_pid" 2>/dev/null && fail "bouton-demo did not end within 10 seconds of the close request"
status=0
wait "$demo_pid" || status=$?
demo_pid=""
[ "$status" -eq 0 ] || fail "bouton-demo exited with status $status"
say "bouton-demo ended (status 0)"

# The standard error copy is complete once tee has seen the end of it.
for _ in $(seq 20); do
    [ "$(grep -c "appuyer !" "$out/demo.log" 2>/dev/null)" -ge 4 ] && break
    sleep 0.1
done
for colour in "${names[@]}"; do
    grep -qx "Bouton $colour appuyer !" "$out/demo.log" ||
        fail "the click on the $colour button was not reported (see $out/demo.log)"
done
say "each of the four clicks was reported"
say "screenshots in $out:"
for shot_file in "$out"/*.png; do echo "    $(basename "$shot_file")"; done
