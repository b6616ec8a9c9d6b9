#!/usr/bin/env bash
# Runs the demonstration under valgrind's memcheck in a virtual X server:
# start-up, a click on each button, a press given up, a close request. Fails
# on any invalid memory access or definite leak of ours; what the system's
# libraries (X, SDL, fontconfig, D-Bus) do on their own is suppressed in
# tests/support/valgrind.supp. The run itself is the test
# X11Demo.ValgrindRun (tests/system/x11_demo.cpp), which starts its own Xvfb
# and stops it by its PID.
#
# Usage: valgrind.sh <repository root> [build directory]
# The build directory defaults to $BUILD_DIR, then <root>/build.
set -euo pipefail
root="$(cd "${1:?usage: valgrind.sh <repository root> [build directory]}" && pwd)"
build="${2:-${BUILD_DIR:-$root/build}}"

fail() { echo "valgrind test: FAILED: $*" >&2; exit 1; }

[ -f "$build/CMakeCache.txt" ] || fail "$build is not a configured build directory"
for program in valgrind Xvfb xdotool xwd; do
    command -v "$program" >/dev/null ||
        fail "$program is not installed (Debian packages valgrind, xvfb, xdotool, x11-apps)"
done

echo "-- building bouton-demo and the X11 tests in $build"
tmp="$(mktemp -d /tmp/bouton-valgrind.XXXXXX)"
trap 'rm -rf "$tmp"' EXIT
cmake --build "$build" --target bouton-demo bouton_x11_tests -j"$(nproc)" >"$tmp/build.log" 2>&1 ||
    { cat "$tmp/build.log" >&2; fail "the demonstration or the X11 tests do not build"; }

echo "-- bouton-demo under valgrind (memcheck, definite leaks are errors)"
status=0
BOUTON_VALGRIND=1 "$build/tests/bouton_x11_tests" --gtest_filter=X11Demo.ValgrindRun 2>&1 |
    tee "$tmp/run.log" || status=$?
[ "$status" -eq 0 ] || fail "memcheck reported errors or the run did not complete (see above)"
# A run that was skipped or matched no test passes too: insist on it.
grep -q '^\[       OK \] X11Demo.ValgrindRun' "$tmp/run.log" || fail "the valgrind run did not take place"
echo "valgrind test: passed"
