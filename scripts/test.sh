#!/usr/bin/env bash
# Builds everything and runs the tests: the unit tests, the tests in a real X
# server, the same suite under AddressSanitizer + UndefinedBehaviorSanitizer,
# the fuzzers for a bounded time, and a build of the example against an
# installed copy of the library. This full run is what continuous
# integration runs.
#
# Usage: ./scripts/test.sh [--quick [PATTERN]]
#
#   --quick     a contributor's loop (a few minutes on a warm cache): the
#               build without the benchmarks, and the tests that need no X
#               server, several at a time.
#   PATTERN     with --quick: only the tests whose name matches this regular
#               expression (ctest -R), such as Registry or '^Golden[.]'. The
#               names are those `ctest -N` lists in build/ (Suite.Test for
#               the unit tests). No test matching is an error (status 2).
#   -h, --help  this text.
#
# Both runs use build/: --quick configures it without the benchmarks, the
# full run with them.
set -euo pipefail
usage() { sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'; }
quick=0
pattern=""
pattern_given=0
for arg in "$@"; do
    case "$arg" in
        --quick) quick=1 ;;
        -h|--help) usage; exit 0 ;;
        -*) echo "test.sh: unknown option \"$arg\" (use --quick [PATTERN], or nothing for the full run; -h for help)" >&2; exit 2 ;;
        *)
            if [ "$pattern_given" = 1 ]; then
                echo "test.sh: one test pattern only, not \"$pattern\" and \"$arg\" (a regular expression: 'A|B' matches either)" >&2
                exit 2
            fi
            pattern="$arg" pattern_given=1 ;;
    esac
done
if [ "$pattern_given" = 1 ] && [ "$quick" = 0 ]; then
    echo "test.sh: a test pattern (\"$pattern\") goes with --quick: ./scripts/test.sh --quick '$pattern'" >&2
    exit 2
fi
if [ "$pattern_given" = 1 ] && [ -z "$pattern" ]; then
    echo "test.sh: the test pattern is empty" >&2
    exit 2
fi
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

# The benchmarks are built by the full run only; the option is given either
# way, since both runs share build/.
if [ "$quick" = 1 ]; then bench=OFF; else bench=ON; fi
step "configuring (build/)" configure \
    cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBOUTON_BENCH="$bench" "${launcher[@]}"
step "building (build/)" build cmake --build "$root/build" -j"$jobs"
if [ "$quick" = 1 ]; then
    # Everything but the tests that start an X server (or those of them that
    # match the pattern), several at a time.
    select=(-LE x11)
    if [ "$pattern_given" = 1 ]; then
        select+=(-R "$pattern")
        # count <ctest options...>: how many tests ctest would run.
        count() { (cd "$root/build" && ctest -N "$@") | sed -n 's/^Total Tests: //p'; }
        matched="$(count "${select[@]}")"
        if [ "${matched:-0}" = 0 ]; then
            echo "test.sh: no test matches \"$pattern\" among those --quick runs (the tests that need no X server)" >&2
            in_x11="$(count -L x11 -R "$pattern")"
            if [ "${in_x11:-0}" != 0 ]; then
                echo "  $in_x11 test(s) in a real X server match; (cd build && ctest -L x11 -R '$pattern') runs them" >&2
            fi
            echo "  the test names: (cd build && ctest -N); the pattern is a regular expression, as ctest -R takes it" >&2
            exit 2
        fi
        echo "==> $matched test(s) match \"$pattern\""
    fi
    quick_tests() {
        (cd "$root/build" && ctest -j"$jobs" "${select[@]}" --no-tests=error --output-on-failure) && return 0
        echo "---- the failed tests again, with their output"
        (cd "$root/build" && ctest --rerun-failed --output-on-failure -j1)
        return 1
    }
    step "the fast tests (no X server)" tests-quick quick_tests
    if [ "$pattern_given" = 1 ]; then
        echo "==> the $matched test(s) matching \"$pattern\" passed (all the fast tests: ./scripts/test.sh --quick)"
    else
        echo "==> the fast tests passed (the full run: ./scripts/test.sh)"
    fi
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
