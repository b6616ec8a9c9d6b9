#!/usr/bin/env bash
# The demonstration and the runtime as Wayland clients, in real compositors
# at output scales 1 and 2: sway with its headless backend, driven through a
# virtual pointer and keyboard of the tests' own (first picture, hover and
# press looks, clicks, keys, start-up without being told the driver, a
# compositor that goes away), and weston with its X11 backend inside Xvfb,
# driven by xdotool (where new windows are placed, the decoration's close
# button, resizing by the decoration). The tests are
# tests/system/wayland_demo.cpp; each starts its own compositor (and X
# server) and stops them by their PIDs.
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
# Configured again: the Wayland tests are left out of a build configured
# before wayland-client, xkbcommon or wayland-scanner was there.
{ cmake "$build" && cmake --build "$build" --target bouton-demo bouton_wayland_tests -j"$(nproc)"; } \
    >"$tmp/build.log" 2>&1 ||
    { cat "$tmp/build.log" >&2; fail "the demonstration or the Wayland tests do not build"; }

echo "-- the demonstration and the runtime on sway and weston (scales 1 and 2)"
"$build/tests/bouton_wayland_tests" --gtest_brief=1 2>&1 | tee "$tmp/run.log" ||
    fail "see above"
# Skipped or absent tests would pass too: insist on every one.
grep -q '^\[  PASSED  \] 12 tests\.' "$tmp/run.log" || fail "not every Wayland test ran (12 expected)"
echo "wayland test: passed"
