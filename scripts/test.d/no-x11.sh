#!/usr/bin/env bash
# A build without X11, as on a system without its headers: configures with
# -DCMAKE_DISABLE_FIND_PACKAGE_X11=ON, builds the library, the demonstration
# and every test that needs no X server, checks that nothing of Xlib is
# linked in, and runs those tests.
#
# Usage: no-x11.sh <repository root> [build directory]
# The build directory defaults to $NO_X11_BUILD_DIR, then <root>/build-no-x11.
# Objects are cached by ccache in /var/cache/bouton/ccache (or $CCACHE_DIR).
set -euo pipefail
root="$(cd "${1:?usage: no-x11.sh <repository root> [build directory]}" && pwd)"
build="${2:-${NO_X11_BUILD_DIR:-$root/build-no-x11}}"

fail() { echo "no-X11 build: FAILED: $*" >&2; exit 1; }

. "$root/scripts/deps.sh"
install_missing "${NO_X11_PACKAGES[@]}" >/dev/null || fail "cannot install ${NO_X11_PACKAGES[*]}"
# Compiled objects are kept outside the clone, so that a second run only
# compiles what changed.
launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
if [ -z "${CCACHE_DIR:-}" ] && mkdir -p /var/cache/bouton/ccache 2>/dev/null && [ -w /var/cache/bouton/ccache ]; then
    export CCACHE_DIR=/var/cache/bouton/ccache
fi
tmp="$(mktemp -d /tmp/bouton-no-x11.XXXXXX)"
trap 'rm -rf "$tmp"' EXIT

echo "-- configuring without X11 in $build"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_DISABLE_FIND_PACKAGE_X11=ON \
    -DBOUTON_BENCH=OFF "${launcher[@]}" >"$tmp/configure.log" 2>&1 ||
    { cat "$tmp/configure.log" >&2; fail "configuration failed"; }
grep -q "bouton: X11 fast paths OFF" "$tmp/configure.log" || fail "CMake still found X11"

echo "-- building"
cmake --build "$build" -j"$(nproc)" >"$tmp/build.log" 2>&1 ||
    { tail -n 60 "$tmp/build.log" >&2; fail "the build failed"; }
if grep -n "warning:" "$tmp/build.log" >&2; then fail "the build has warnings"; fi

# Nothing of Xlib in the library or the demonstration.
if nm -u "$build/libbouton.a" 2>/dev/null | grep -E ' (X[A-Z][A-Za-z]*|_XReply)$' >&2; then
    fail "the library calls Xlib"
fi
if readelf -d "$build/bouton-demo" | grep -E 'NEEDED.*libX(11|ext)' >&2; then
    fail "the demonstration links an X11 library of its own"
fi
[ ! -e "$build/tests/bouton_x11_tests" ] || fail "the X11 tests were built"

echo "-- tests (no X server)"
(cd "$build" && ctest --output-on-failure -j1 >"$tmp/ctest.log" 2>&1) ||
    { tail -n 80 "$tmp/ctest.log" >&2; fail "tests failed"; }
tail -n 3 "$tmp/ctest.log"
echo "no-X11 build: passed"
