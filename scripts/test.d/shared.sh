#!/usr/bin/env bash
# The shared library: built with BUILD_SHARED_LIBS=ON (build-shared/), it
# must carry the SONAME of the major version and export nothing but the
# public API (every exported name declared in a public header); then the
# install test runs on that build (both kinds installed side by side), so
# every example is built against libbouton.so and run in a virtual X
# server, as install.sh does for the archive.
#
# Usage: shared.sh <repository root>
set -euo pipefail
root="$(cd "${1:?usage: shared.sh <repository root>}" && pwd)"
build="$root/build-shared"
fail() { echo "shared library test: FAILED: $*" >&2; exit 1; }

tmp="$(mktemp -d /tmp/bouton-shared.XXXXXX)"
trap 'rm -rf "$tmp"' EXIT
launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
echo "-- building the shared library and the demonstration in $build (log: $tmp/build.log)"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_SHARED_LIBS=ON "${launcher[@]}" \
    -DBOUTON_TESTS=OFF -DBOUTON_BENCH=OFF -DBOUTON_TOOLS=ON -DBOUTON_DEMO=ON >"$tmp/build.log" 2>&1 &&
    cmake --build "$build" -j"$(nproc)" >>"$tmp/build.log" 2>&1 ||
    { tail -n 40 "$tmp/build.log" >&2; fail "the shared build failed"; }

library="$(find "$build" -maxdepth 1 -name 'libbouton.so.*.*' -print -quit)"
[ -n "$library" ] || fail "no libbouton.so.<version> was made"
major="$(sed -n 's/^project(bouton VERSION \([0-9]*\)\..*/\1/p' "$root/CMakeLists.txt")"
readelf -d "$library" >"$tmp/dynamic"
grep -q "Library soname: \[libbouton.so.$major\]" "$tmp/dynamic" ||
    fail "the SONAME is not libbouton.so.$major: $(readelf -d "$library" | grep SONAME)"
ldd "$build/bouton-demo" >"$tmp/ldd"
grep -q "libbouton.so.$major => $build/" "$tmp/ldd" || fail "bouton-demo does not use the shared library"

echo "-- public functions marked BOUTON_API (or they stay hidden in the shared library)"
unmarked="$(grep -nE '^[A-Za-z_][A-Za-z0-9_:<>&*, ]* [*&]?[A-Za-z_][A-Za-z0-9_]*\(' \
    "$root"/button/include/bouton/*.h* "$root"/platform/include/bouton/*.h |
    grep -vE ':(BOUTON_API|constexpr|inline|static|template|#|//|struct|enum|using|class|return|typedef)' || true)"
[ -z "$unmarked" ] || fail "public functions without BOUTON_API: $unmarked"

echo "-- exported names: only the public API"
nm -D --defined-only -C "$library" | awk '$2 != "A"' | cut -d' ' -f3- >"$tmp/exported"
[ -s "$tmp/exported" ] || fail "the library exports nothing"
leaks="$(grep -v '^bouton::' "$tmp/exported" || true)"
[ -z "$leaks" ] || fail "names outside namespace bouton are exported: $(echo "$leaks" | head -n 5)"
headers=("$root"/button/include/bouton/*.h* "$root"/platform/include/bouton/*.h)
sed 's/(.*//; s/\[abi:[a-z0-9]*\]//g; s/.*:://; s/^~//' "$tmp/exported" | sort -u | while read -r name; do
    # The accessors are declared from the field list: Lire<field><state>.
    if [[ "$name" =~ ^Lire(.*)(Normale|Survoler|Appuyer)$ ]] && grep -qw "${BASH_REMATCH[1]}" "$root/button/include/bouton/champs.h"; then
        continue
    fi
    if [[ "$name" =~ ^Lire(.*)$ ]] && grep -qw "${BASH_REMATCH[1]}" "$root/button/include/bouton/champs.h"; then
        continue
    fi
    grep -qF -- "$name" "${headers[@]}" || echo "$name"
done >"$tmp/internal"
[ ! -s "$tmp/internal" ] || fail "names that no public header declares are exported: $(head -n 5 "$tmp/internal" | tr '\n' ' ')"
echo "   $(wc -l <"$tmp/exported") names exported, $(stat -c %s "$library") bytes ($(basename "$library"))"

echo "==> install (the shared build: examples against libbouton.so)"
bash "$root/scripts/test.d/install.sh" "$root" "$build"
echo "shared library test: passed"
