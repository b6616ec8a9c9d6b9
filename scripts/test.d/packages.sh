#!/usr/bin/env bash
# The Debian packages: dpkg-buildpackage -us -uc -b on a copy of the tree
# makes libbouton2, libbouton-dev and bouton-demo; lintian may report no
# error; the packages are installed on this machine, the examples are built
# against them (the shared library, then the archive, then pkg-config) and
# started, and the packages are removed again.
#
# Usage: packages.sh <repository root>
# The package build uses ccache in /var/cache/bouton/ccache when ccache is
# installed, in a fixed folder so that a second run finds its objects.
set -euo pipefail
root="$(cd "${1:?usage: packages.sh <repository root>}" && pwd)"
fail() { echo "packages test: FAILED: $*" >&2; exit 1; }
for tool in dpkg-buildpackage dh lintian; do
    command -v "$tool" >/dev/null || fail "$tool is missing (Debian packages dpkg-dev, debhelper, lintian)"
done
[ "$(id -u)" -eq 0 ] || fail "installing the packages needs root"

work=/var/cache/bouton/deb
tmp="$(mktemp -d /tmp/bouton-packages.XXXXXX)"
installed=""
cleanup() {
    if [ -n "$installed" ]; then
        DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq bouton-demo libbouton-dev libbouton2 >/dev/null 2>&1 || true
    fi
    rm -rf "$tmp"
}
trap cleanup EXIT

echo "-- dpkg-buildpackage -us -uc -b (log: $tmp/build.log)"
rm -rf "$work/bouton" "$work"/*.deb "$work"/*.changes "$work"/*.buildinfo
mkdir -p "$work/bouton"
tar -C "$root" --exclude=./.git --exclude='./build*' --exclude='./obj-*' -cf - . | tar -C "$work/bouton" -xf -
ccache=()
if command -v ccache >/dev/null; then
    mkdir -p /var/cache/bouton/ccache
    ccache=(CCACHE_DIR=/var/cache/bouton/ccache)
fi
(cd "$work/bouton" && env "${ccache[@]}" dpkg-buildpackage -us -uc -b -j"$(nproc)") >"$tmp/build.log" 2>&1 ||
    { tail -n 60 "$tmp/build.log" >&2; fail "dpkg-buildpackage failed"; }
for package in libbouton2 libbouton-dev bouton-demo; do
    ls "$work/${package}_"*.deb >/dev/null 2>&1 || fail "no $package package was made"
done

echo "-- lintian"
changes="$(ls "$work"/bouton_*.changes)"
lintian --fail-on error "$changes" >"$tmp/lintian.log" 2>&1 ||
    { cat "$tmp/lintian.log" >&2; fail "lintian reports errors"; }
if [ -s "$tmp/lintian.log" ]; then
    echo "   lintian, no error: $(grep -c '^W:' "$tmp/lintian.log" || true) warnings, $(grep -c '^I:' "$tmp/lintian.log" || true) notes"
fi

echo "-- installing the packages"
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
    "$work"/libbouton2_*.deb "$work"/libbouton-dev_*.deb "$work"/bouton-demo_*.deb >"$tmp/install.log" 2>&1 ||
    { cat "$tmp/install.log" >&2; fail "the packages do not install"; }
installed=1
multiarch="$(dpkg-architecture -qDEB_HOST_MULTIARCH)"
[ -L "/usr/lib/$multiarch/libbouton.so.2" ] || fail "libbouton.so.2 is not installed in /usr/lib/$multiarch"
[ -f "/usr/share/man/man1/bouton-demo.1.gz" ] || fail "the manual page of bouton-demo is not installed"
status=0
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER bouton-demo 2>"$tmp/demo.err" || status=$?
[ "$status" -eq 1 ] && grep -q "^bouton-demo: " "$tmp/demo.err" ||
    fail "the installed bouton-demo did not start and say it has no display (status $status): $(cat "$tmp/demo.err")"

# build_examples <kind ON|OFF> <folder>: the examples against /usr.
build_examples() {
    cmake -S "$root/examples" -B "$2" -Dbouton_SHARED_LIBS="$1" >"$tmp/examples.log" 2>&1 ||
        { cat "$tmp/examples.log" >&2; fail "the examples do not configure against the packages (bouton_SHARED_LIBS=$1)"; }
    cmake --build "$2" -j"$(nproc)" >"$tmp/examples.log" 2>&1 ||
        { tail -n 40 "$tmp/examples.log" >&2; fail "the examples do not build against the packages (bouton_SHARED_LIBS=$1)"; }
}
# runs_without_display <program>: it must start, and say that it has no display.
runs_without_display() {
    local status=0
    env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$1" 2>"$tmp/run.err" || status=$?
    [ "$status" -eq 1 ] || fail "$1 exited with $status without a display: $(cat "$tmp/run.err")"
}

echo "-- the examples against the shared library"
build_examples ON "$tmp/shared"
for program in bouton-example bouton-sdl-example bouton-pixels-example three-buttons; do
    [ -x "$tmp/shared/$program" ] || fail "$program was not built"
    ldd "$tmp/shared/$program" >"$tmp/ldd"
    grep -qE "libbouton.so.2 => (/usr)?/lib/$multiarch/libbouton.so.2 " "$tmp/ldd" ||
        fail "$program does not use the installed libbouton.so.2"
done
runs_without_display "$tmp/shared/bouton-example"

echo "-- the examples against the archive"
build_examples OFF "$tmp/static"
ldd "$tmp/static/bouton-example" >"$tmp/ldd"
grep -q libbouton "$tmp/ldd" && fail "the example built against the archive needs libbouton.so"
runs_without_display "$tmp/static/bouton-example"

echo "-- a program with pkg-config (shared, then --static with the archive)"
cat >"$tmp/one.cpp" <<'CPP'
#include <bouton/bouton.h>
int main() { bouton::AllouerRegistreBouton(); return bouton::platform::init("headless") && bouton::platform::open_window(0, 0, 0, 50, 50, "", 0) ? 0 : 1; }
CPP
# shellcheck disable=SC2046
c++ -std=c++17 "$tmp/one.cpp" -o "$tmp/one-shared" $(pkg-config --cflags --libs bouton) ||
    fail "a program does not build with pkg-config --cflags --libs bouton"
"$tmp/one-shared" || fail "the pkg-config program (shared) does not run"
# shellcheck disable=SC2046
c++ -std=c++17 "$tmp/one.cpp" -o "$tmp/one-static" $(pkg-config --static --cflags --libs bouton-static) ||
    fail "a program does not build with pkg-config --static --cflags --libs bouton-static"
ldd "$tmp/one-static" >"$tmp/ldd"
grep -q libbouton "$tmp/ldd" && fail "the program built with bouton-static.pc needs libbouton.so"
"$tmp/one-static" || fail "the pkg-config program (static) does not run"
echo "packages test: passed"
