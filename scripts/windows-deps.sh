#!/usr/bin/env bash
# Builds the libraries bouton needs for 64-bit Windows (SDL2, FreeType,
# HarfBuzz, FriBidi, libpng, and GoogleTest for the tests) with Debian's
# mingw-w64 cross-compiler, from Debian's own source packages: the same
# versions, with the same patches, as the Linux packages of this machine.
# zlib comes built from Debian (libz-mingw-w64-dev).
#
# Static libraries, installed into one prefix in a cache outside the clone,
# named after the source versions and this script's own hash: a second run
# finds it and takes a second. Its last line on standard output is the
# prefix's path. Build logs go to <cache>/logs/.
#
# Usage: windows-deps.sh            (BOUTON_MINGW_CACHE overrides the cache,
#                                    default /var/cache/bouton/mingw)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
. "$root/scripts/deps.sh"

cache="${BOUTON_MINGW_CACHE:-/var/cache/bouton/mingw}"
triplet=x86_64-w64-mingw32
jobs="$(nproc)"

fail() { echo "windows-deps: $*" >&2; exit 1; }

# The cross-compiler, Wine to run what it builds, and the tools the source
# packages build with.
WINDOWS_PACKAGES=(g++-mingw-w64-x86-64-posix libz-mingw-w64-dev wine64 wine dpkg-dev cmake meson ninja-build
    pkg-config libgtest-dev)
install_missing "${WINDOWS_PACKAGES[@]}" >&2

# Debian source package of each library, and one binary package built from
# it whose version names the source version.
declare -A binary_of=([libsdl2]=libsdl2-dev [freetype]=libfreetype-dev [harfbuzz]=libharfbuzz-dev
    [fribidi]=libfribidi-dev [libpng1.6]=libpng-dev)
sources=(libpng1.6 freetype harfbuzz fribidi libsdl2)

# The candidate version of a binary package, without a binary-only upload's
# "+bN" suffix: the version of the source it was built from.
source_version() {
    local v
    v="$(apt-cache policy "$1" | awk '/Candidate:/ {print $2}')"
    [ -n "$v" ] && [ "$v" != "(none)" ] || fail "apt knows no version of $1"
    echo "${v%+b[0-9]*}"
}

declare -A version
key_input="$(sha256sum "${BASH_SOURCE[0]}" "$root/cmake/mingw-w64-x86_64.cmake" | awk '{print $1}')"
key_input+=" $($triplet-g++-posix -dumpfullversion 2>/dev/null || $triplet-g++-posix -dumpversion)"
for src in "${sources[@]}"; do
    version[$src]="$(source_version "${binary_of[$src]}")"
    key_input+=" $src=${version[$src]}"
done
gtest_version="$(dpkg-query -W -f='${Version}' libgtest-dev)"
key_input+=" googletest=$gtest_version"
key="$(echo "$key_input" | sha256sum | cut -c1-16)"
prefix="$cache/$key"

if [ -f "$prefix/.complete" ]; then
    echo "==> Windows libraries: cached in $prefix" >&2
    echo "$prefix"
    exit 0
fi

# ------------------------------------------------------------------ sources

# apt-get source needs deb-src entries: the same URIs, suites and components
# as the machine's own deb entries, in a file of our own.
deb_src_file=/etc/apt/sources.list.d/bouton-deb-src.sources
write_deb_src() {
    local out
    out="$(mktemp)"
    {
        # deb822 files: each stanza whose types include deb, as deb-src.
        for f in /etc/apt/sources.list.d/*.sources; do
            [ -e "$f" ] && [ "$f" != "$deb_src_file" ] || continue
            awk '
                function flush() { if (isdeb && body != "") printf "Types: deb-src\n%s\n", body; body = ""; isdeb = 0 }
                /^[ \t]*#/ { next }
                /^[ \t]*$/ { flush(); next }
                /^Types:/ { for (i = 2; i <= NF; i++) if ($i == "deb") isdeb = 1; next }
                { body = body $0 "\n" }
                END { flush() }' "$f"
        done
        # One-line files: every "deb" line, as a deb822 stanza.
        for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
            [ -e "$f" ] || continue
            awk '
                $1 == "deb" {
                    opts = ""; i = 2
                    if ($2 ~ /^\[/) { while (i <= NF) { opts = opts " " $i; if ($i ~ /\]$/) break; i++ }; i++ }
                    uri = $i; suite = $(i + 1); comps = ""
                    for (j = i + 2; j <= NF; j++) comps = comps " " $j
                    printf "Types: deb-src\nURIs: %s\nSuites: %s\nComponents:%s\n", uri, suite, comps
                    if (opts ~ /signed-by=/) { sub(/.*signed-by=/, "", opts); sub(/[ \]].*/, "", opts); printf "Signed-By: %s\n", opts }
                    printf "\n"
                }' "$f"
        done
    } >"$out"
    [ -s "$out" ] || fail "no deb entry found in /etc/apt/sources.list or /etc/apt/sources.list.d/ to derive a source entry from"
    if ! cmp -s "$out" "$deb_src_file" 2>/dev/null; then
        echo "==> adding source entries ($deb_src_file) and updating apt's lists" >&2
        install -m 644 "$out" "$deb_src_file"
        apt-get update -qq >&2 || fail "apt-get update failed"
    fi
    rm -f "$out"
}

mkdir -p "$cache/logs"
logs="$cache/logs"
# One run at a time; the sources and builds in a folder of a fixed name, so
# that ccache finds the same paths from one run to the next.
exec {lock}>"$cache/.lock"
flock "$lock"
if [ -f "$prefix/.complete" ]; then
    echo "$prefix"
    exit 0
fi
work="$cache/work"
rm -rf "$work"
mkdir -p "$work"
trap 'rm -rf "$work"' EXIT

write_deb_src
codename="$(. /etc/os-release && echo "${VERSION_CODENAME:-}")"
fetch() {
    local src="$1" v="${version[$1]}"
    # The version the key names; where the security archive lacks its
    # source, the release's own.
    (cd "$work" && { apt-get source -qq "$src=$v" || { [ -n "$codename" ] && apt-get source -qq "$src/$codename"; }; }) \
        >"$logs/$src-source.log" 2>&1 || fail "apt-get source $src failed; see $logs/$src-source.log"
    local dir
    dir="$(find "$work" -mindepth 1 -maxdepth 1 -type d -name "${src%1.6}*" | head -n1)"
    [ -n "$dir" ] || fail "apt-get source $src unpacked nothing; see $logs/$src-source.log"
    echo "$dir"
}

# ------------------------------------------------------------------ builds

# Built in place (the .pc and CMake files name the prefix), complete once
# .complete is there.
stage="$prefix"
rm -rf "$stage"
mkdir -p "$stage"
export PKG_CONFIG_LIBDIR="$stage/lib/pkgconfig:/usr/$triplet/lib/pkgconfig"
export PKG_CONFIG_PATH=""

# ccache, when there, makes a rebuild after a change to this script cheap.
launcher=()
meson_cc=("'$triplet-gcc-posix'") meson_cxx=("'$triplet-g++-posix'")
if command -v ccache >/dev/null 2>&1; then
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    meson_cc=("'ccache'" "'$triplet-gcc-posix'") meson_cxx=("'ccache'" "'$triplet-g++-posix'")
fi

cmake_build() {  # <name> <source dir> [cmake options...]
    local name="$1" dir="$2"
    shift 2
    echo "==> $name for Windows" >&2
    {
        cmake -S "$dir" -B "$work/build-$name" -G Ninja -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" \
            -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" -DCMAKE_PREFIX_PATH="$stage" \
            -DCMAKE_INSTALL_PREFIX="$stage" -DBUILD_SHARED_LIBS=OFF "$@" &&
            nice cmake --build "$work/build-$name" -j"$jobs" &&
            cmake --install "$work/build-$name"
    } >"$logs/$name.log" 2>&1 || fail "$name failed to build; see $logs/$name.log"
}

cat >"$work/cross.ini" <<EOF
[binaries]
c = [$(IFS=,; echo "${meson_cc[*]}")]
cpp = [$(IFS=,; echo "${meson_cxx[*]}")]
ar = '$triplet-gcc-ar-posix'
strip = '$triplet-strip'
windres = '$triplet-windres'
pkgconfig = 'pkg-config'

[host_machine]
system = 'windows'
cpu_family = 'x86_64'
cpu = 'x86_64'
endian = 'little'
EOF

meson_build() {  # <name> <source dir> [meson options...]
    local name="$1" dir="$2"
    shift 2
    echo "==> $name for Windows" >&2
    {
        meson setup "$work/build-$name" "$dir" --cross-file "$work/cross.ini" --prefix "$stage" --libdir lib \
            --buildtype release --default-library static --wrap-mode nodownload "$@" &&
            nice ninja -C "$work/build-$name" -j"$jobs" &&
            ninja -C "$work/build-$name" install
    } >"$logs/$name.log" 2>&1 || fail "$name failed to build; see $logs/$name.log"
}

start=$SECONDS
cmake_build libpng "$(fetch libpng1.6)" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF
# FreeType reads TrueType/OpenType outlines through zlib; no HarfBuzz inside
# it (HarfBuzz is built on it next), no PNG, Brotli or bzip2.
cmake_build freetype "$(fetch freetype)" -DFT_REQUIRE_ZLIB=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON \
    -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_BROTLI=ON
# HarfBuzz's CMake build compiles its one-file amalgam: a fraction of the
# time of its file-by-file build.
cmake_build harfbuzz "$(fetch harfbuzz)" -DHB_HAVE_FREETYPE=ON -DHB_BUILD_SUBSET=OFF -DHB_BUILD_UTILS=OFF
meson_build fribidi "$(fetch fribidi)" -Ddocs=false
# SDL2 with what a window program needs: video, events, timers, threads;
# no audio, joystick, haptic or sensor support.
cmake_build sdl2 "$(fetch libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL2_DISABLE_SDL2MAIN=ON \
    -DSDL_AUDIO=OFF -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF -DSDL_SENSOR=OFF -DSDL_POWER=OFF
cmake_build googletest /usr/src/googletest -DBUILD_GMOCK=OFF -DINSTALL_GTEST=ON -Dgtest_force_shared_crt=ON

echo "$key_input" >"$stage/.key"
touch "$stage/.complete"
# Older builds (other versions, another script) make room for this one.
find "$cache" -mindepth 1 -maxdepth 1 -type d ! -name logs ! -name "$key" ! -name work -exec rm -rf {} +
echo "==> Windows libraries built in $((SECONDS - start)) s: $prefix" >&2
echo "$prefix"
