#!/usr/bin/env bash
# The Windows build, tested under Wine: scripts/windows.sh cross-builds the
# programs, then the unit tests (bouton_tests.exe) run under Wine in a
# virtual X server, and the demonstration (bouton-demo.exe) is looked at and
# clicked through under Wine by tests/system/wine_demo.cpp, built with the
# Linux tests.
#
# Usage: windows.sh <repository root> [Linux build directory]
# The Linux build directory defaults to $BUILD_DIR, then <root>/build.
# Wine's prefix is kept in /var/cache/bouton/wine (BOUTON_WINEPREFIX
# overrides), so that it is made once.
set -euo pipefail
root="$(cd "${1:?usage: windows.sh <repository root> [Linux build directory]}" && pwd)"
build="${2:-${BUILD_DIR:-$root/build}}"
. "$root/scripts/deps.sh"

fail() { echo "windows test: FAILED: $*" >&2; exit 1; }
say() { echo "==> $*"; }
start=$SECONDS

install_missing xvfb xdotool x11-apps >/dev/null

say "cross-building for Windows (scripts/windows.sh)"
folder="$(bash "$root/scripts/windows.sh" "$root/build-windows" | tail -n 1)"
[ -f "$folder/bouton-demo.exe" ] && [ -f "$folder/bouton_tests.exe" ] || fail "scripts/windows.sh built no programs"
say "built in $((SECONDS - start)) s: $folder"

wine=/usr/lib/wine/wine64
[ -x "$wine" ] || fail "$wine is missing (Debian package wine64)"
export WINEPREFIX="${BOUTON_WINEPREFIX:-/var/cache/bouton/wine}"
export WINEDEBUG=-all
# No Mono or Gecko installers at the prefix's creation: nothing here needs them.
export WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$WINEPREFIX"

work="$(mktemp -d /tmp/bouton-windows-test.XXXXXX)"
xvfb_pid=""
cleanup() {
    WINEPREFIX="$WINEPREFIX" /usr/lib/wine/wineserver -k 2>/dev/null || true
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

exec {displayfd}<> <(:)
Xvfb -displayfd "$displayfd" -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
display=""
read -r -t 20 display <&"$displayfd" || true
exec {displayfd}<&-
[ -n "$display" ] || { cat "$work/xvfb.log" >&2; fail "Xvfb did not start"; }
export DISPLAY=":$display"

if [ ! -f "$WINEPREFIX/system.reg" ]; then
    say "making Wine's prefix ($WINEPREFIX)"
    "$wine" wineboot --init >"$work/wineboot.log" 2>&1 || { cat "$work/wineboot.log" >&2; fail "wineboot failed"; }
    /usr/lib/wine/wineserver -w
fi

say "unit tests under Wine"
unit_start=$SECONDS
# (ShapesDiagnostics runs the program again through a POSIX shell command.)
if ! "$wine" "$folder/bouton_tests.exe" --gtest_brief=1 --gtest_filter='-ShapesDiagnostics.*' >"$work/unit.log" 2>&1; then
    tail -n 60 "$work/unit.log" >&2
    fail "bouton_tests.exe failed under Wine"
fi
tail -n 3 "$work/unit.log"
say "unit tests under Wine: $((SECONDS - unit_start)) s"

say "the demonstration under Wine: looks, clicks, keys, close"
cmake --build "$build" --target bouton_wine_tests >"$work/build.log" 2>&1 ||
    { tail -n 30 "$work/build.log" >&2; fail "bouton_wine_tests does not build in $build"; }
# The test starts its own X server: Wine's processes of this one go first
# (its desktop process would stay on the old display).
/usr/lib/wine/wineserver -k 2>/dev/null || true
kill "$xvfb_pid" 2>/dev/null || true
wait "$xvfb_pid" 2>/dev/null || true
xvfb_pid=""
BOUTON_WINDOWS_DEMO="$folder/bouton-demo.exe" BOUTON_WINE="$wine" "$build/tests/bouton_wine_tests" ||
    fail "the demonstration under Wine"
say "windows test passed in $((SECONDS - start)) s"
