#!/usr/bin/env bash
# The screen reader test: a private D-Bus session, a virtual X server, and
# tests/system/a11y/check.py, which starts the accessibility bus and the programs
# and reads them as a screen reader does. Exits 77 (skipped) when a tool it
# needs is missing (scripts/deps.sh installs them).
#   run.sh <build directory>
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../../.." && pwd)"
build="$(cd "${1:?usage: run.sh <build directory>}" && pwd)"

for tool in dbus-run-session Xvfb xdotool /usr/libexec/at-spi-bus-launcher /usr/bin/python3; do
    command -v "$tool" >/dev/null || { echo "accessibility test: $tool is missing; skipped"; exit 77; }
done
/usr/bin/python3 -c "import gi; gi.require_version('Atspi', '2.0'); from gi.repository import Atspi" 2>/dev/null ||
    { echo "accessibility test: libatspi's Python binding (python3-pyatspi) is missing; skipped"; exit 77; }

. "$root/scripts/xvfb.sh"
work="$(mktemp -d /tmp/bouton-a11y.XXXXXX)"
xvfb_pid=""
trap '[ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null; rm -rf "$work"' EXIT
start_xvfb 1280x800x24 "$work/xvfb.log" || { echo "accessibility test: Xvfb did not start" >&2; exit 1; }
# A session of its own: nothing of the caller's desktop (or its screen
# reader settings) leaks in.
unset BOUTON_ACCESSIBILITY AT_SPI_BUS_ADDRESS
TMPDIR="$work" HOME="$work" dbus-run-session -- /usr/bin/python3 "$here/check.py" "$build"
