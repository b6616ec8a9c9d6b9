#!/usr/bin/env bash
# Builds everything and runs the tests: the unit tests, the tests in a real X
# server, the same suite under AddressSanitizer + UndefinedBehaviorSanitizer,
# the fuzzers for a bounded time, and a build of the example against an
# installed copy of the library.
#
# --quick: the build and the tests that need no X server, in parallel, for a
# contributor's loop (a few minutes on a warm cache). The full run, without
# it, is what continuous integration runs.
set -euo pipefail
quick=0
for arg in "$@"; do
    case "$arg" in
        --quick) quick=1 ;;
        -h|--help) sed -n '2,9p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
        *) echo "test.sh: unknown argument \"$arg\" (use --quick, or nothing for the full run)" >&2; exit 2 ;;
    esac
done
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
. "$root/scripts/deps.sh"
. "$root/scripts/quiet.sh"
jobs="$(nproc)"

if [ "$quick" = 1 ]; then
    install_missing "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}" ccache
else
    install_missing "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}" "${PACKAGING_PACKAGES[@]}"
fi

# Objects are cached outside the tree, for the next run on this machine.
launcher=()
if command -v ccache >/dev/null; then
    export CCACHE_DIR="${CCACHE_DIR:-/var/cache/bouton/ccache}"
    mkdir -p "$CCACHE_DIR"
    # Paths inside the checkout are hashed relative to it, so that a clone
    # in another folder (a worktree, continuous integration) reuses them.
    export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}" CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-true}"
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi

# ctest_in <build directory>: every test; when some fail, they run again with
# their output at the end of the log.
ctest_in() {
    (cd "$1" && ctest --output-on-failure -j1) && return 0
    echo "---- the failed tests again, with their output"
    (cd "$1" && ctest --rerun-failed --output-on-failure -j1)
    return 1
}

step "configuring (build/)" configure cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}"
step "building (build/)" build cmake --build "$root/build" -j"$jobs"
if [ "$quick" = 1 ]; then
    # Everything but the tests that start an X server, several at a time.
    quick_tests() {
        (cd "$root/build" && ctest -j"$jobs" -LE x11 --output-on-failure) && return 0
        echo "---- the failed tests again, with their output"
        (cd "$root/build" && ctest --rerun-failed --output-on-failure -j1)
        return 1
    }
    step "the fast tests (no X server)" tests-quick quick_tests
    echo "==> the fast tests passed (the full run: ./scripts/test.sh)"
    exit 0
fi
step "tests" tests ctest_in "$root/build"

step "configuring the sanitizer build (build-sanitize/)" configure-sanitize \
    cmake -S "$root" -B "$root/build-sanitize" -DCMAKE_BUILD_TYPE=Debug -DBOUTON_SANITIZE=ON -DBOUTON_BENCH=OFF "${launcher[@]}"
step "building with AddressSanitizer + UndefinedBehaviorSanitizer" build-sanitize cmake --build "$root/build-sanitize" -j"$jobs"
ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS="suppressions=$root/tests/support/lsan.supp:print_suppressions=0" \
    step "tests under AddressSanitizer + UndefinedBehaviorSanitizer" tests-sanitize ctest_in "$root/build-sanitize"

for extra in "$root"/scripts/test.d/*.sh; do
    [ -e "$extra" ] || continue
    name="$(basename "$extra" .sh)"
    step "$name" "$name" bash "$extra" "$root"
done
echo "==> all tests passed"
