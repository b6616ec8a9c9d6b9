#!/usr/bin/env bash
# The Dear ImGui example (examples/imgui_tool.cpp, bouton/imgui.h), built
# against an installed copy of the library and used in a virtual X server
# with a window manager (openbox, when installed), as a user would:
#  - a click on the "Note" ImGui window, which lies over a bouton button,
#    reaches the Note's own button and no bouton button;
#  - the "Tools" ImGui window, dragged by its title bar, moves, and a click
#    on a bouton button at its new place is reported;
#  - after that click, Tab and Space click the next button (ImGui's keyboard
#    focus is on the buttons);
#  - a close request ends the program with status 0.
#
# Usage: imgui.sh <repository root> [build directory]
set -euo pipefail
root="$(cd "${1:?usage: imgui.sh <repository root> [build directory]}" && pwd)"
build="${2:-${BUILD_DIR:-$root/build}}"

fail() { echo "imgui test: FAILED: $*" >&2; exit 1; }

[ -f "$build/CMakeCache.txt" ] || fail "$build is not a configured build directory"
if ! command -v Xvfb >/dev/null || ! command -v xdotool >/dev/null; then
    echo "imgui test: Xvfb or xdotool missing: skipped"
    exit 0
fi
pkg-config --exists imgui || fail "Dear ImGui is not installed (libimgui-dev)"

tmp="$(mktemp -d /tmp/bouton-imgui.XXXXXX)"
xvfb_pid=""
wm_pid=""
program_pid=""
cleanup() {
    if [ -n "$program_pid" ]; then kill "$program_pid" 2>/dev/null || true; fi
    if [ -n "$wm_pid" ]; then kill "$wm_pid" 2>/dev/null || true; fi
    if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
    rm -rf "$tmp"
}
trap cleanup EXIT

echo "-- installing the library and building the example against it"
cmake --build "$build" --target bouton bouton-snapshot -j"$(nproc)" >"$tmp/build.log" 2>&1 ||
    { cat "$tmp/build.log" >&2; fail "the library does not build"; }
cmake --install "$build" --prefix "$tmp/prefix" >"$tmp/install.log" 2>&1 ||
    { cat "$tmp/install.log" >&2; fail "cmake --install failed"; }
[ -f "$tmp/prefix/include/bouton/imgui.h" ] || fail "bouton/imgui.h was not installed"
cmake -S "$root/examples" -B "$tmp/examples" -DCMAKE_PREFIX_PATH="$tmp/prefix" >"$tmp/examples.log" 2>&1 ||
    { cat "$tmp/examples.log" >&2; fail "the examples do not configure"; }
cmake --build "$tmp/examples" --target bouton-imgui-example -j"$(nproc)" >"$tmp/examples.log" 2>&1 ||
    { cat "$tmp/examples.log" >&2; fail "bouton-imgui-example does not build"; }

. "$root/scripts/xvfb.sh"
start_xvfb 800x600x24 "$tmp/xvfb.log" || { cat "$tmp/xvfb.log" >&2; fail "Xvfb did not start"; }
if command -v openbox >/dev/null; then
    openbox --sm-disable >"$tmp/openbox.log" 2>&1 &
    wm_pid=$!
    sleep 0.5
else
    echo "-- openbox missing: no window manager"
fi

err="$tmp/imgui.err"
"$tmp/examples/bouton-imgui-example" 2>"$err" &
program_pid=$!
window="$(timeout 20 xdotool search --sync --name '^bouton imgui example$' | head -n 1)" ||
    { cat "$err" >&2; fail "its window did not appear"; }
xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window" 2>/dev/null || true
sleep 0.5

# last_at <what>: the last "bouton-imgui: <what> at X Y" line's X Y.
last_at() { grep "^bouton-imgui: $1 at " "$err" | tail -n 1 | awk '{print $4, $5}'; }
# press_at <x> <y> / release_at: in the window's coordinates.
move() { xdotool mousemove --sync --window "$window" "$1" "$2" 2>/dev/null || xdotool mousemove --window "$window" "$1" "$2"; sleep 0.15; }
click_at() { move "$1" "$2"; xdotool mousedown 1; sleep 0.15; xdotool mouseup 1; sleep 0.3; }
clicks() { grep -c "^bouton-imgui: click " "$err" || true; }

read -r px py <<<"$(last_at buttons)"
read -r nx ny <<<"$(last_at note)"
[ -n "${px:-}" ] && [ -n "${nx:-}" ] || { cat "$err" >&2; fail "the program did not say where its buttons and note are"; }

echo "-- a click on the Note window over the Help button"
# The Note's button, at a point over the Help button (panel 155..285 x 80..135).
hx=$((nx + 8)) hy=$((ny + 5))
[ "$hx" -ge $((px + 155)) ] && [ "$hx" -lt $((px + 285)) ] && [ "$hy" -ge $((py + 80)) ] && [ "$hy" -lt $((py + 135)) ] ||
    fail "the Note's button ($hx, $hy) is not over the Help button (panel at $px, $py)"
click_at "$hx" "$hy"
grep -qx "bouton-imgui: note 1" "$err" || { cat "$err" >&2; fail "the Note window did not take its click"; }
[ "$(clicks)" -eq 0 ] || { cat "$err" >&2; fail "a click on the Note window reached the buttons under it"; }

echo "-- dragging the Tools window by its title bar"
# The title bar: the panel lies 43 pixels below it in ImGui's default style.
tx=$((px + 60)) ty=$((py - 36))
move "$tx" "$ty"
xdotool mousedown 1
sleep 0.2
for step in 1 2 3 4 5; do move $((tx + 24 * step)) $((ty + 16 * step)); done
xdotool mouseup 1
sleep 0.5
read -r qx qy <<<"$(last_at buttons)"
[ "$qx" -eq $((px + 120)) ] && [ "$qy" -eq $((py + 80)) ] ||
    { cat "$err" >&2; fail "the Tools window did not follow its title bar: buttons at $qx $qy, were at $px $py"; }
[ "$(clicks)" -eq 0 ] || { cat "$err" >&2; fail "dragging the title bar clicked a button"; }

echo "-- a click on Open at its new place, then Tab and Space"
click_at $((qx + 80)) $((qy + 42))
grep -qx "bouton-imgui: click 1" "$err" || { cat "$err" >&2; fail "the click on Open at its new place was not reported"; }
xdotool key Tab
sleep 0.3
xdotool key space
sleep 0.5
grep -qx "bouton-imgui: click 2" "$err" || { cat "$err" >&2; fail "Tab then Space did not click Save"; }
[ "$(clicks)" -eq 2 ] || { cat "$err" >&2; fail "clicks reported: $(clicks), expected 2"; }

"$build/bouton-snapshot" --close-window "$window" >/dev/null || fail "the close request could not be sent"
for _ in $(seq 100); do
    kill -0 "$program_pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$program_pid" 2>/dev/null && fail "the program did not end on the close request"
status=0
wait "$program_pid" || status=$?
program_pid=""
[ "$status" -eq 0 ] || { cat "$err" >&2; fail "the program exited with $status"; }
echo "imgui test: passed"
