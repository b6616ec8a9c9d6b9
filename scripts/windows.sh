#!/usr/bin/env bash
# Cross-builds bouton for 64-bit Windows on this Debian machine with
# mingw-w64: the library, bouton-demo.exe, the examples that need no X11 and
# the unit tests (bouton_tests.exe), all statically linked, into one folder.
# The libraries they need are built first by scripts/windows-deps.sh (cached
# outside the clone). Messages go to standard error, build logs to
# <build>/logs/; the last line on standard output is the folder's path.
#
# Usage: windows.sh [build directory]     (default: <repository>/build-windows)
# Run the programs on Windows, or here under Wine:
#   /usr/lib/wine/wine64 <folder>/bouton-demo.exe
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(mkdir -p "${1:-$root/build-windows}" && cd "${1:-$root/build-windows}" && pwd)"
jobs="$(nproc)"

fail() { echo "windows: $*" >&2; exit 1; }
say() { echo "==> $*" >&2; }

prefix="$("$root/scripts/windows-deps.sh" | tail -n 1)"
[ -f "$prefix/.complete" ] || fail "the Windows libraries were not built (scripts/windows-deps.sh)"

logs="$build/logs"
out="$build/bin"
mkdir -p "$logs" "$out"

launcher=()
command -v ccache >/dev/null 2>&1 && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
# Static through and through: the libraries' archives (cmake/mingw-static.cmake)
# and the C++ runtime and winpthread linked in, so the programs need no DLL
# beside them.
common=(-G Ninja -DCMAKE_BUILD_TYPE=Release "${launcher[@]}"
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake"
    -DCMAKE_PROJECT_INCLUDE="$root/cmake/mingw-static.cmake" -DCMAKE_EXE_LINKER_FLAGS=-static)

say "the library, bouton-demo.exe and bouton_tests.exe (logs in $logs)"
{
    cmake -S "$root" -B "$build/lib" "${common[@]}" -DCMAKE_PREFIX_PATH="$prefix" \
        -DCMAKE_INSTALL_PREFIX="$build/install" -DBOUTON_BENCH=OFF -DBOUTON_TOOLS=OFF -DBOUTON_DOCS=OFF &&
        nice cmake --build "$build/lib" -j"$jobs" --target bouton bouton-demo bouton_tests &&
        cmake --install "$build/lib"
} >"$logs/lib.log" 2>&1 || { tail -n 30 "$logs/lib.log" >&2; fail "the library does not build; see $logs/lib.log"; }

say "the examples, against the installed library"
{
    cmake -S "$root/examples" -B "$build/examples" "${common[@]}" -DCMAKE_PREFIX_PATH="$build/install;$prefix" &&
        nice cmake --build "$build/examples" -j"$jobs"
} >"$logs/examples.log" 2>&1 || { tail -n 30 "$logs/examples.log" >&2; fail "the examples do not build; see $logs/examples.log"; }

# One folder: the programs, and the pictures three-buttons.exe reads.
rm -rf "$out"
mkdir -p "$out"
cp "$build/lib/bouton-demo.exe" "$build/lib/tests/bouton_tests.exe" "$out/"
find "$build/examples" -maxdepth 1 -name '*.exe' -exec cp {} "$out/" \;
cp -r "$root/examples/pictures" "$out/pictures"
say "built: $(cd "$out" && ls *.exe | tr '\n' ' ')"
echo "$out"
