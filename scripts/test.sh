#!/usr/bin/env bash
# Builds everything and runs the tests: the unit tests, the tests in a real X
# server, the same suite under AddressSanitizer + UndefinedBehaviorSanitizer,
# the fuzzers for a bounded time, and a build of the example against an
# installed copy of the library.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
. "$root/scripts/deps.sh"
jobs="$(nproc)"

install_missing "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}"

echo "==> build (build/)"
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build" -j"$jobs"
echo "==> tests"
(cd "$root/build" && ctest --output-on-failure -j1)

echo "==> sanitizer build (build-sanitize/)"
cmake -S "$root" -B "$root/build-sanitize" -DCMAKE_BUILD_TYPE=Debug -DBOUTON_SANITIZE=ON -DBOUTON_BENCH=OFF >/dev/null
cmake --build "$root/build-sanitize" -j"$jobs"
echo "==> tests under AddressSanitizer + UndefinedBehaviorSanitizer"
(cd "$root/build-sanitize" && ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0" \
    ctest --output-on-failure -j1)

for extra in "$root"/scripts/test.d/*.sh; do
    [ -e "$extra" ] || continue
    echo "==> $(basename "$extra" .sh)"
    bash "$extra" "$root"
done
echo "==> all tests passed"
