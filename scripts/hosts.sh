#!/usr/bin/env bash
# The three programs that keep their own window and loop (examples/: SDL
# renderer, pixel buffer, Dear ImGui), built against an installed copy of
# the library and run in a virtual X server: xdotool clicks each button,
# each click must be reported for that button, only the program's own
# window may appear (the runtime opens none), the programs that wait for
# events must take no CPU while idle, and a close request must end the
# program with status 0.
#
# Usage: hosts.sh <repository root> [build directory [examples build]]
# With an examples build (the install test's, already made against its
# installed copy) the library is not installed and built a second time.
set -euo pipefail
root="$(cd "${1:?usage: hosts.sh <repository root> [build directory [examples build]]}" && pwd)"
build="${2:-${BUILD_DIR:-$root/build}}"
examples="${3:-}"

fail() { echo "hosts test: FAILED: $*" >&2; exit 1; }

[ -f "$build/CMakeCache.txt" ] || fail "$build is not a configured build directory"
if ! command -v Xvfb >/dev/null || ! command -v xdotool >/dev/null; then
    echo "hosts test: Xvfb or xdotool missing: skipped"
    exit 0
fi

tmp="$(mktemp -d /tmp/bouton-hosts.XXXXXX)"
xvfb_pid=""
program_pid=""
cleanup() {
    if [ -n "$program_pid" ]; then kill "$program_pid" 2>/dev/null || true; fi
    if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
    rm -rf "$tmp"
}
trap cleanup EXIT

cmake --build "$build" --target bouton-snapshot -j"$(nproc)" >"$tmp/build.log" 2>&1 ||
    { cat "$tmp/build.log" >&2; fail "bouton-snapshot (the close-request helper) does not build"; }
snapshot="$build/bouton-snapshot"
if [ -z "$examples" ]; then
    echo "-- building and installing the library"
    cmake --build "$build" --target bouton -j"$(nproc)" >"$tmp/build.log" 2>&1 ||
        { cat "$tmp/build.log" >&2; fail "the library does not build"; }
    cmake --install "$build" --prefix "$tmp/prefix" >"$tmp/install.log" 2>&1 ||
        { cat "$tmp/install.log" >&2; fail "cmake --install failed"; }
    echo "-- building the examples against it"
    examples="$tmp/examples"
    cmake -S "$root/examples" -B "$examples" -DCMAKE_PREFIX_PATH="$tmp/prefix" >"$tmp/examples.log" 2>&1 ||
        { cat "$tmp/examples.log" >&2; fail "the examples do not configure"; }
    cmake --build "$examples" -j"$(nproc)" >"$tmp/examples.log" 2>&1 ||
        { cat "$tmp/examples.log" >&2; fail "the examples do not build"; }
fi

. "$root/scripts/xvfb.sh"
start_xvfb 800x600x24 "$tmp/xvfb.log" || { cat "$tmp/xvfb.log" >&2; fail "Xvfb did not start"; }

# run_program <name> <program> <window title> <log prefix> <x,y of button 1> <x,y of 2> ...
# Positions are in the window; "@" before them means: relative to the
# position the program printed as "<prefix>: buttons at X Y".
run_program() {
    local name="$1" program="$2" title="$3" prefix="$4"
    shift 4
    [ -x "$program" ] || fail "$name was not built"
    echo "-- $name: one click on each button, then a close request"
    : >"$tmp/$name.err"
    "$program" 2>"$tmp/$name.err" &
    program_pid=$!
    local window
    window="$(timeout 20 xdotool search --sync --name "^$title\$" | head -n 1)" ||
        { cat "$tmp/$name.err" >&2; fail "$name: its window did not appear"; }
    sleep 0.5
    # The program's own window is its only one.
    local windows
    windows="$(xdotool search --name '.' 2>/dev/null | while read -r w; do
        if [ "$(xdotool getwindowpid "$w" 2>/dev/null || true)" = "$program_pid" ]; then echo "$w"; fi
        done | sort -u | wc -l)"
    [ "$windows" -le 1 ] || fail "$name: $windows windows belong to the program (the runtime opened one)"
    # A program that waits for its events takes no CPU while nothing happens.
    if [ -n "${IDLE_CHECK:-}" ]; then
        local before after
        before="$(awk '{print $14 + $15}' "/proc/$program_pid/stat")"
        sleep 2
        after="$(awk '{print $14 + $15}' "/proc/$program_pid/stat")"
        [ $((after - before)) -le 2 ] || fail "$name: $((after - before)) CPU ticks in 2 s of idling"
    fi
    local dx=0 dy=0
    if [ "${1:0:1}" = "@" ]; then
        local at
        at="$(grep -m1 "^$prefix: buttons at " "$tmp/$name.err" | awk '{print $4, $5}')"
        [ -n "$at" ] || { cat "$tmp/$name.err" >&2; fail "$name: did not say where its buttons are"; }
        read -r dx dy <<<"$at"
    fi
    local n=0 spot x y
    for spot in "$@"; do
        n=$((n + 1))
        spot="${spot#@}"
        x=$((dx + ${spot%,*}))
        y=$((dy + ${spot#*,}))
        xdotool mousemove --sync --window "$window" "$x" "$y" || xdotool mousemove --window "$window" "$x" "$y"
        sleep 0.3
        xdotool mousedown 1
        sleep 0.2
        xdotool mouseup 1
        sleep 0.3
    done
    "$snapshot" --close-window "$window" >/dev/null || fail "$name: the close request could not be sent"
    for _ in $(seq 100); do
        kill -0 "$program_pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$program_pid" 2>/dev/null && fail "$name: did not end on the close request"
    local status=0
    wait "$program_pid" || status=$?
    program_pid=""
    [ "$status" -eq 0 ] || { cat "$tmp/$name.err" >&2; fail "$name exited with $status"; }
    local expected got
    expected="$(seq 1 $n | sed "s/^/$prefix: click /")"
    got="$(grep "^$prefix: click " "$tmp/$name.err" || true)"
    [ "$got" = "$expected" ] || { cat "$tmp/$name.err" >&2; fail "$name: clicks reported: [$got], expected [$expected]"; }
    # Move the pointer away for the next program.
    xdotool mousemove 790 590 || true
}

run_program sdl "$examples/bouton-sdl-example" "bouton sdl example" bouton-sdl 95,115 240,115 385,115
IDLE_CHECK=1 run_program pixels "$examples/bouton-pixels-example" "bouton pixels example" bouton-pixels 60,55 160,55 260,55
if [ -x "$examples/bouton-imgui-example" ]; then
    IDLE_CHECK=1 run_program imgui "$examples/bouton-imgui-example" "bouton imgui example" bouton-imgui \
        @80,42 @220,42 @80,107 @220,107
else
    fail "bouton-imgui-example was not built (libimgui-dev missing?)"
fi
echo "hosts test: passed"
