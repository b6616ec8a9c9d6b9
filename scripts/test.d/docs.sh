#!/usr/bin/env bash
# The reference documentation: `cmake --build build --target docs` must
# succeed, which means Doxygen gave no warning (an undocumented public name
# is one).
#
# Usage: docs.sh <repository root> [build directory]
set -euo pipefail
root="$(cd "${1:?usage: docs.sh <repository root> [build directory]}" && pwd)"
build="${2:-${BUILD_DIR:-$root/build}}"
fail() { echo "docs test: FAILED: $*" >&2; exit 1; }
command -v doxygen >/dev/null || fail "doxygen is not installed (Debian packages doxygen, graphviz)"
[ -f "$build/CMakeCache.txt" ] || fail "$build is not a configured build directory"
log="$(mktemp /tmp/bouton-docs.XXXXXX)"
trap 'rm -f "$log"' EXIT
# Configure again: the docs target appears once Doxygen is installed.
cmake "$build" >"$log" 2>&1 || { cat "$log" >&2; fail "cannot configure $build"; }
cmake --build "$build" --target docs >"$log" 2>&1 ||
    { grep -E 'error|warning' "$log" >&2 || cat "$log" >&2; fail "the reference has warnings (above)"; }
[ -f "$build/docs/html/index.html" ] || fail "no $build/docs/html/index.html"
echo "docs test: passed ($build/docs/html/index.html)"
