#!/usr/bin/env bash
# The ABI of libbouton.so against its committed baseline (libabigail).
#
#   tools/abi.sh check  [build directory]   compare the shared library with
#                                           abi/<soname>.abi.gz; fails on any
#                                           change other than additions
#   tools/abi.sh update [build directory]   write abi/<soname>.abi.gz again from
#                                           the shared library (refused when
#                                           it breaks the current baseline)
#
# The build directory (default: build-shared) is configured with
# BUILD_SHARED_LIBS=ON and built when needed. Only the types of the public
# headers count. A break needs a new major version (project(VERSION) in
# CMakeLists.txt): the SONAME changes, and `update` writes the new
# baseline, in the same commit. See "Versions and ABI" in the README.
# The baseline (abidw's XML, a few MB) is kept gzipped.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
action="${1:-}"
build="${2:-$root/build-shared}"
case "$action" in
check | update) ;;
*)
    echo "usage: tools/abi.sh check|update [build directory]" >&2
    exit 2
    ;;
esac
fail() { echo "abi: $*" >&2; exit 1; }
for tool in abidw abidiff readelf; do
    command -v "$tool" >/dev/null || fail "$tool is missing (Debian packages abigail-tools, binutils)"
done

log="$(mktemp /tmp/bouton-abi.XXXXXX)"
xml="$(mktemp /tmp/bouton-abi-xml.XXXXXX)"
trap 'rm -f "$log" "$xml"' EXIT
if [ ! -f "$build/CMakeCache.txt" ]; then
    # The same configuration as scripts/test.d/shared.sh, which builds there too.
    launcher=()
    if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
    cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_SHARED_LIBS=ON "${launcher[@]}" \
        -DBOUTON_TESTS=OFF -DBOUTON_BENCH=OFF -DBOUTON_TOOLS=OFF -DBOUTON_DEMO=OFF >"$log" 2>&1 ||
        { cat "$log" >&2; fail "cannot configure $build"; }
fi
grep -qiE '^BUILD_SHARED_LIBS:[A-Z]*=(on|1|true|yes|y)$' "$build/CMakeCache.txt" ||
    fail "$build is not a BUILD_SHARED_LIBS=ON build"
cmake --build "$build" --target bouton-shared -j"$(nproc)" >"$log" 2>&1 ||
    { cat "$log" >&2; fail "the shared library does not build"; }

library="$(find "$build" -maxdepth 1 -name 'libbouton.so.*.*' -print -quit)"
[ -n "$library" ] || fail "no libbouton.so in $build"
soname="$(readelf -d "$library" | sed -n 's/.*Library soname: \[\(.*\)\].*/\1/p')"
[ -n "$soname" ] || fail "$library has no SONAME"
baseline="$root/abi/$soname.abi.gz"
headers=(--headers-dir "$root/button/include/bouton" --headers-dir "$root/platform/include/bouton")
headers2=(--headers-dir2 "$root/button/include/bouton" --headers-dir2 "$root/platform/include/bouton")

# compare: abidiff of the baseline and the library, additions left out.
# Sets $report; returns 0 for no change but additions, 1 for a change, 2
# when abidiff itself failed.
compare() {
    local status=0
    gzip -dc "$baseline" >"$xml" || return 2
    report="$(abidiff --no-added-syms --drop-private-types "${headers2[@]}" "$xml" "$library" 2>&1)" ||
        status=$?
    if [ $((status & 3)) -ne 0 ]; then return 2; fi
    if [ $((status & 12)) -ne 0 ]; then return 1; fi
    return 0
}

if [ "$action" = check ]; then
    [ -f "$baseline" ] || fail "no baseline for $soname (abi/$soname.abi.gz): a new major version writes one with tools/abi.sh update"
    status=0
    compare || status=$?
    case $status in
    0) echo "abi: $soname matches abi/$soname.abi.gz (additions allowed)" ;;
    1)
        echo "$report" >&2
        fail "$soname changed its ABI (above): restore it, or bump the major version in CMakeLists.txt and run tools/abi.sh update in the same commit"
        ;;
    *) echo "$report" >&2; fail "abidiff failed" ;;
    esac
    exit 0
fi

if [ -f "$baseline" ]; then
    status=0
    compare || status=$?
    if [ $status -eq 1 ]; then
        echo "$report" >&2
        fail "this breaks abi/$soname.abi.gz (above): a break needs a new major version (project(VERSION) in CMakeLists.txt), then run update again"
    fi
    [ $status -eq 0 ] || { echo "$report" >&2; fail "abidiff failed"; }
fi
mkdir -p "$root/abi"
abidw "${headers[@]}" --drop-private-types --no-corpus-path --no-comp-dir-path --short-locs \
    --out-file "$xml" "$library" || fail "abidw failed"
gzip -9n <"$xml" >"$baseline"
echo "abi: wrote abi/$soname.abi.gz from $library"
