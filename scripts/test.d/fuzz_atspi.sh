#!/usr/bin/env bash
# Fuzzes the AT-SPI method-call handler for a bounded time, in the same
# clang tree as the other fuzzers (build-fuzz/). Skipped when the build has
# no AT-SPI bridge (no libsystemd headers).
#   FUZZ_ATSPI_SECONDS  time (default 30)
set -euo pipefail
root="${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}"
seconds="${FUZZ_ATSPI_SECONDS:-30}"
build="$root/build-fuzz"

cxx="$(command -v clang++-14 || command -v clang++ || true)"
cc="$(command -v clang-14 || command -v clang || true)"
[ -n "$cxx" ] && [ -n "$cc" ] || { echo "fuzz_atspi: clang is not installed" >&2; exit 1; }
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_C_COMPILER="$cc" \
    -DBOUTON_FUZZ=ON -DBOUTON_TESTS=OFF -DBOUTON_BENCH=OFF >/dev/null
if ! grep -q '^BOUTON_ATSPI:INTERNAL=ON' "$build/CMakeCache.txt"; then
    echo "fuzz_atspi: built without the AT-SPI bridge; skipped"
    exit 0
fi
cmake --build "$build" -j"$(nproc)" --target fuzz_atspi

export LSAN_OPTIONS="suppressions=$root/fuzz/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
mkdir -p "$build/findings" "$build/corpus/atspi"
echo "fuzz_atspi: ${seconds}s"
if ! "$build/fuzz/fuzz_atspi" -max_total_time="$seconds" -rss_limit_mb=2560 -timeout=30 -print_final_stats=1 \
    -artifact_prefix="$build/findings/atspi-" "$build/corpus/atspi" "$root/fuzz/corpus/atspi" \
    >"$build/fuzz_atspi.log" 2>&1; then
    echo "fuzz_atspi: finding (log: $build/fuzz_atspi.log)" >&2
    grep -E "ERROR|SUMMARY|Test unit written" "$build/fuzz_atspi.log" >&2 || tail -n 30 "$build/fuzz_atspi.log" >&2
    exit 1
fi
grep -E "stat::number_of_executed_units|stat::average_exec_per_sec" "$build/fuzz_atspi.log" | tr -s ' ' || true
