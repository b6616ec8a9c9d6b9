#!/usr/bin/env bash
# A tooltip under X11: after the pointer rests on a button, a window of its
# own (override-redirect, as a tooltip is) shows near the pointer; leaving
# the button takes it away. Exits 77 (skipped) when a tool is missing.
#   x11_tooltip.sh <build directory>
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="$(cd "${1:?usage: x11_tooltip.sh <build directory>}" && pwd)"
for tool in Xvfb xdotool xwininfo; do
    command -v "$tool" >/dev/null || { echo "tooltip test: $tool is missing; skipped"; exit 77; }
done
. "$root/scripts/xvfb.sh"
work="$(mktemp -d /tmp/bouton-tooltip.XXXXXX)"
xvfb_pid="" program=""
# (The program may have ended already: the last step clicks its Quit.)
cleanup() {
    if [ -n "$program" ]; then kill "$program" 2>/dev/null || true; fi
    if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
    rm -rf "$work" || true
}
trap cleanup EXIT
start_xvfb 1024x768x24 "$work/xvfb.log" || { echo "tooltip test: Xvfb did not start" >&2; exit 1; }
fail() { echo "FAIL - $*"; exit 1; }

# The override-redirect windows that are mapped: "id x y width height" each.
popups() {
    local w info
    for w in $(xwininfo -root -children | awk '/^ +0x/{print $1}'); do
        info="$(xwininfo -id "$w")"
        grep -q "Override Redirect State: yes" <<<"$info" || continue
        grep -q "Map State: IsViewable" <<<"$info" || continue
        awk -v id="$w" '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF} /Width:/{w=$NF} /Height:/{h=$NF}
                        END{print id, x, y, w, h}' <<<"$info"
    done
}
# Waits up to 10 s for `popups` to give `count` lines.
wait_popups() {
    local count="$1" tries=0
    while [ "$(popups | grep -c . || true)" != "$count" ]; do
        tries=$((tries + 1))
        [ "$tries" -lt 100 ] || return 1
        sleep 0.1
    done
}

"$build/tests/bouton-tooltip" 2>"$work/program.log" &
program=$!
window=""
for _ in $(seq 100); do
    window="$(xdotool search --onlyvisible --pid "$program" 2>/dev/null | tail -1 || true)"
    [ -n "$window" ] && break
    sleep 0.1
done
[ -n "$window" ] || fail "the program's window did not show"
[ "$(popups | grep -c . || true)" = 0 ] || fail "a pop-up window before any rest: $(popups)"

# Rest on "Save" (20, 20, 120 x 36 in the window at 100, 100).
xdotool mousemove --sync 160 140
wait_popups 1 || fail "no tooltip window after the pointer rested on the button"
read -r _ x y w h <<<"$(popups)"
[ "$x" -gt 160 ] && [ "$y" -gt 140 ] || fail "the tooltip at ($x, $y) is not below-right of the pointer (160, 140)"
[ "$w" -gt 60 ] && [ "$h" -gt 10 ] && [ "$h" -lt 60 ] || fail "the tooltip is $w x $h"
echo "ok 1 - a tooltip window ($w x $h at $x, $y) after the rest"

# Leaving the button takes it away.
xdotool mousemove --sync 600 600
wait_popups 0 || fail "the tooltip stayed after the pointer left: $(popups)"
echo "ok 2 - gone when the pointer leaves"

# Back on the other button: its own tooltip, then a press hides it.
xdotool mousemove --sync 300 140
wait_popups 1 || fail "no tooltip on the second button"
xdotool mousedown 1
wait_popups 0 || fail "the tooltip stayed after a press"
xdotool mouseup 1
echo "ok 3 - a press hides it"
