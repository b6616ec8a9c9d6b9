#!/usr/bin/env bash
# The demonstration and the runtime as Wayland clients, in a real compositor:
# weston with its X11 backend inside Xvfb, at output scales 1 and 2 (first
# picture, hover and press looks, clicks, keys, the decoration's close
# button, resizing, and a compositor that goes away). The tests are
# tests/wayland_demo.cpp; each starts its own Xvfb and weston and stops
# them by their PIDs.
#
# Usage: wayland.sh <repository root> [build directory]
# The build directory defaults to $BUILD_DIR, then <root>/build.
set -euo pipefail
root="$(cd "${1:?usage: wayland.sh <repository root> [build directory]}" && pwd)"
build="${2:-${BUILD_DIR:-$root/build}}"

fail() { echo "wayland test: FAILED: $*" >&2; exit 1; }

. "$root/scripts/deps.sh"
install_missing "${WAYLAND_PACKAGES[@]}" >/dev/null || fail "cannot install ${WAYLAND_PACKAGES[*]}"
[ -f "$build/CMakeCache.txt" ] || fail "$build is not a configured build directory"

echo "-- building bouton-demo and the Wayland tests in $build"
tmp="$(mktemp -d /tmp/bouton-wayland.XXXXXX)"
trap 'rm -rf "$tmp"' EXIT
cmake --build "$build" --target bouton-demo bouton_wayland_tests -j"$(nproc)" >"$tmp/build.log" 2>&1 ||
    { cat "$tmp/build.log" >&2; fail "the demonstration or the Wayland tests do not build"; }

echo "-- the demonstration on weston (scales 1 and 2)"
"$build/tests/bouton_wayland_tests" --gtest_brief=1 2>&1 | tee "$tmp/run.log" ||
    fail "see above"
# Skipped or absent tests would pass too: insist on every one.
grep -q '^\[  PASSED  \] 8 tests' "$tmp/run.log" || fail "not every Wayland test ran"
echo "wayland test: passed"
