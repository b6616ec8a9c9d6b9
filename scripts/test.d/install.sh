#!/usr/bin/env bash
# Installs the library from a build directory into a temporary prefix, then
# uses the installed copy the two ways a user would: the example project
# through find_package(bouton), and a one-line program through pkg-config.
# The example is also run: without a display it must say why and exit 1;
# in a virtual X server (when Xvfb and xdotool are there) one click on its
# button must be reported and a close request must end it. Then the
# programs that keep their own window (scripts/hosts.sh) run from the same
# installed copy and examples build.
#
# Usage: install.sh <repository root> [build directory]
# The build directory defaults to $BUILD_DIR, then <root>/build.
set -euo pipefail
root="$(cd "${1:?usage: install.sh <repository root> [build directory]}" && pwd)"
build="${2:-${BUILD_DIR:-$root/build}}"

fail() { echo "install test: FAILED: $*" >&2; exit 1; }

# expect_exit_0 <name> <on what> <its stderr file>: waits up to 10 s for
# $example_pid to end, then wants status 0.
expect_exit_0() {
    for _ in $(seq 100); do
        kill -0 "$example_pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$example_pid" 2>/dev/null && fail "$1 did not end $2"
    local status=0
    wait "$example_pid" || status=$?
    example_pid=""
    [ "$status" -eq 0 ] || { cat "$3" >&2; fail "$1 exited with $status"; }
}

[ -f "$build/CMakeCache.txt" ] || fail "$build is not a configured build directory"
command -v pkg-config >/dev/null || fail "pkg-config is not installed (package pkg-config)"

tmp="$(mktemp -d /tmp/bouton-install.XXXXXX)"
xvfb_pid=""
example_pid=""
cleanup() {
    if [ -n "$example_pid" ]; then kill "$example_pid" 2>/dev/null || true; fi
    if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
    rm -rf "$tmp"
}
trap cleanup EXIT
prefix="$tmp/prefix"

echo "-- building the library in $build"
cmake --build "$build" --target bouton -j"$(nproc)" >"$tmp/build.log" 2>&1 ||
    { cat "$tmp/build.log" >&2; fail "the library does not build"; }

echo "-- cmake --install into a temporary prefix"
cmake --install "$build" --prefix "$prefix" >"$tmp/install.log" 2>&1 ||
    { cat "$tmp/install.log" >&2; fail "cmake --install failed"; }
for header in bouton.h champs.h runtime.h headless.h sdl.h pixels.h testing.hpp gtest.hpp imgui.h; do
    [ -f "$prefix/include/bouton/$header" ] || fail "include/bouton/$header was not installed"
done
# Nothing but the bouton/ folder on a user's include path, and no internal
# header (the registry's globals) among the installed ones.
extra="$(find "$prefix/include" -mindepth 1 -maxdepth 1 ! -name bouton)"
[ -z "$extra" ] || fail "the include directory holds more than bouton/: $extra"
[ ! -e "$prefix/include/bouton/registry.h" ] || fail "the internal registry.h was installed"
config="$(find "$prefix" -name boutonConfig.cmake -print -quit)"
[ -n "$config" ] || fail "no boutonConfig.cmake was installed"
[ -f "$(dirname "$config")/boutonConfigVersion.cmake" ] || fail "no boutonConfigVersion.cmake was installed"
pc="$(find "$prefix" -name bouton.pc -print -quit)"
[ -n "$pc" ] || fail "no bouton.pc was installed"
# Programs linked with -lbouton find a shared library there.
export LD_LIBRARY_PATH="$(dirname "$(dirname "$pc")")${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}"

echo "-- building the example against it (find_package)"
cmake -S "$root/examples" -B "$tmp/example" -DCMAKE_PREFIX_PATH="$prefix" >"$tmp/example.log" 2>&1 ||
    { cat "$tmp/example.log" >&2; fail "the example does not configure against the installed package"; }
cmake --build "$tmp/example" -j"$(nproc)" >"$tmp/example.log" 2>&1 ||
    { cat "$tmp/example.log" >&2; fail "the example does not build against the installed package"; }
example="$tmp/example/bouton-example"
[ -x "$example" ] || fail "the example's build made no bouton-example"

echo "-- the three-button window's own tests (GoogleTest, bouton/testing.hpp), with the installed faces"
[ -x "$tmp/example/tests/three-buttons-tests" ] || fail "the example's build made no three-buttons-tests"
BOUTON_TEST_FONTS="$prefix/share/bouton/fonts" "$tmp/example/tests/three-buttons-tests" >"$tmp/three-tests.log" 2>&1 ||
    { cat "$tmp/three-tests.log" >&2; fail "the three-button window's tests failed"; }

echo "-- building a one-line program with pkg-config (${pc#"$prefix"/})"
PKG_CONFIG_PATH="$(dirname "$pc")"
export PKG_CONFIG_PATH
flags="$(pkg-config --cflags --libs bouton)" || fail "pkg-config does not know bouton"
cat >"$tmp/one.cpp" <<'CPP'
#include <bouton/bouton.h>
int main() { bouton::AllouerRegistreBouton(); return bouton::platform::init("headless") && bouton::platform::open_window(0, 0, 0, 50, 50, "", 0) ? 0 : 1; }
CPP
# shellcheck disable=SC2086
c++ -std=c++20 "$tmp/one.cpp" -o "$tmp/one" $flags >"$tmp/one.log" 2>&1 ||
    { cat "$tmp/one.log" >&2; echo "flags: $flags" >&2; fail "a program does not build with pkg-config --cflags --libs bouton"; }
"$tmp/one" || fail "the pkg-config program built but does not run"

# A consumer with names of its own that a leaky header would clash with: its
# own struct Bouton, and its own runtime.h and registry.h next to it, built
# at the lowest C++ level the headers promise (C++17).
mkdir -p "$tmp/own"
echo 'struct Caracteristiques { int mine = 1; };' >"$tmp/own/registry.h"
echo 'inline int runtime_of_my_own() { return 3; }' >"$tmp/own/runtime.h"
cat >"$tmp/own/main.cpp" <<'CPP'
#include "registry.h"
#include "runtime.h"
#include <bouton/bouton.h>
#include <bouton/headless.h>
#include <bouton/pixels.h>
#include <bouton/runtime.h>
#include <bouton/sdl.h>
struct Bouton { int id = 0; };
int LireX(int) { return 7; }
int main() {
    Bouton b;
    Caracteristiques c;
    bouton::AllouerRegistreBouton();
    return b.id + c.mine - 1 + runtime_of_my_own() - 3 + LireX(0) - 7 + static_cast<int>(bouton::LireX(0));
}
CPP
# shellcheck disable=SC2086
c++ -std=c++17 -Wall -Wextra -I"$tmp/own" "$tmp/own/main.cpp" -o "$tmp/own/main" $flags >"$tmp/own.log" 2>&1 ||
    { cat "$tmp/own.log" >&2; fail "a C++17 consumer with its own Bouton, runtime.h and registry.h does not build"; }
"$tmp/own/main" || fail "the consumer with names of its own built but does not run"

echo "-- running the example without a display"
status=0
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$example" 2>"$tmp/nodisplay.err" || status=$?
[ "$status" -eq 1 ] || fail "without a display the example exited with $status instead of 1"
grep -q "^bouton-example: " "$tmp/nodisplay.err" ||
    fail "without a display the example did not say why: $(cat "$tmp/nodisplay.err")"

if ! command -v Xvfb >/dev/null || ! command -v xdotool >/dev/null; then
    echo "-- Xvfb or xdotool missing: the example is not run in a virtual X server"
    echo "install test: passed"
    exit 0
fi

echo "-- running the example in a virtual X server: one click, then a close request"
snapshot="$build/bouton-snapshot"
cmake --build "$build" --target bouton-snapshot -j"$(nproc)" >"$tmp/build.log" 2>&1 ||
    { cat "$tmp/build.log" >&2; fail "bouton-snapshot (the close-request helper) does not build"; }
. "$root/scripts/xvfb.sh"
start_xvfb 640x480x24 "$tmp/xvfb.log" || { cat "$tmp/xvfb.log" >&2; fail "Xvfb did not start"; }
"$example" 2>"$tmp/example.err" &
example_pid=$!
window="$(timeout 20 xdotool search --sync --name '^bouton example$' | head -n 1)" ||
    { cat "$tmp/example.err" >&2; fail "the example's window did not appear"; }
# (Not the middle of the window: that is where the pointer starts on a
# centred window, and a --sync move to where the pointer already is waits.)
xdotool mousemove --sync --window "$window" 60 30
sleep 0.3
xdotool mousedown 1
sleep 0.3
xdotool mouseup 1
sleep 0.3
# The disabled button: a click on it, then the keyboard (Tab can only reach
# the enabled button, whose click is the second line) write nothing of it.
xdotool mousemove --sync --window "$window" 290 40
sleep 0.2
xdotool click 1
sleep 0.3
xdotool windowfocus --sync "$window" 2>/dev/null || true
xdotool key Tab Tab space
sleep 0.5
"$snapshot" --close-window "$window" >/dev/null || fail "the close request could not be sent"
expect_exit_0 "the example" "on the close request" "$tmp/example.err"
grep -qx "bouton-example: click 1" "$tmp/example.err" ||
    { cat "$tmp/example.err" >&2; fail "the click was not reported"; }
grep -q "disabled button was clicked" "$tmp/example.err" &&
    { cat "$tmp/example.err" >&2; fail "the disabled button reported a click"; }
grep -qx "bouton-example: click 2" "$tmp/example.err" ||
    { cat "$tmp/example.err" >&2; fail "Tab Tab space did not click the enabled button (the disabled one is skipped)"; }

echo "-- the typed-layer example: a click on each of its three buttons, then Quit"
three="$tmp/example/three-buttons"
[ -x "$three" ] || fail "the example's build made no three-buttons"
[ "$(grep -cv '^\s*$' "$root/examples/three_buttons.cpp")" -le 30 ] || fail "examples/three_buttons.cpp is over 30 lines"
"$three" 2>"$tmp/three.err" &
example_pid=$!
window="$(timeout 20 xdotool search --sync --name '^three buttons$' | head -n 1)" ||
    { cat "$tmp/three.err" >&2; fail "the three-buttons window did not appear"; }
for x in 50 155 260 370; do
    xdotool mousemove --sync --window "$window" "$x" 30
    sleep 0.2
    xdotool mousedown 1
    sleep 0.2
    xdotool mouseup 1
    sleep 0.3
done
expect_exit_0 three-buttons "on a click of Quit" "$tmp/three.err"
[ "$(cat "$tmp/three.err")" = "$(printf 'three-buttons: star\nthree-buttons: leaf\nthree-buttons: drop')" ] ||
    { cat "$tmp/three.err" >&2; fail "three-buttons did not report exactly its three clicks"; }
echo "install test: passed"

# The programs that keep their own window, from the same installed copy.
echo "==> hosts"
bash "$root/scripts/hosts.sh" "$root" "$build" "$tmp/example"
