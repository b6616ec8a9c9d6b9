#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into build-fuzz/ and runs each one
# for a bounded time from its seed corpus. Any finding fails the run; the
# reproducer is left in build-fuzz/findings/.
#   FUZZ_SECONDS  time per target (default 60)
# A single input may take long under the sanitizers (a 1000-point font draws
# huge glyphs), so only inputs above two minutes count as hangs.
set -euo pipefail
root="${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}"
seconds="${FUZZ_SECONDS:-60}"
build="$root/build-fuzz"

cxx="$(command -v clang++-14 || command -v clang++ || true)"
cc="$(command -v clang-14 || command -v clang || true)"
if [ -z "$cxx" ] || [ -z "$cc" ]; then
    echo "fuzz: clang is not installed" >&2
    exit 1
fi

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_C_COMPILER="$cc" \
    -DBOUTON_FUZZ=ON -DBOUTON_TESTS=OFF -DBOUTON_BENCH=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target fuzz_png fuzz_api fuzz_nom fuzz_theme

export LSAN_OPTIONS="suppressions=$root/fuzz/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
mkdir -p "$build/findings"
status=0
for target in png api nom theme; do
    work="$build/corpus/$target"  # grows during the run; the seeds stay as committed
    mkdir -p "$work"
    echo "fuzz_$target: ${seconds}s"
    if ! "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -rss_limit_mb=2560 -timeout=120 \
        -print_final_stats=1 -artifact_prefix="$build/findings/${target}-" \
        "$work" "$root/fuzz/corpus/$target" >"$build/fuzz_$target.log" 2>&1; then
        echo "fuzz_$target: finding (log: $build/fuzz_$target.log)" >&2
        grep -E "ERROR|SUMMARY|Test unit written" "$build/fuzz_$target.log" >&2 || tail -n 30 "$build/fuzz_$target.log" >&2
        status=1
    else
        grep -E "stat::number_of_executed_units|stat::average_exec_per_sec" "$build/fuzz_$target.log" | tr -s ' ' || true
    fi
done
exit "$status"
