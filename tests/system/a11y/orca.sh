#!/usr/bin/env bash
# The demonstration with a real screen reader: Orca on a private D-Bus
# session and accessibility bus, a virtual X server with a window manager,
# speech through speech-dispatcher's dummy module into ALSA's null device,
# and what Orca says read from its debug file (tests/system/a11y/orca_check.py).
# Exits 77 (skipped) when a tool it needs is missing (scripts/deps.sh
# installs them).
#   orca.sh <build directory>
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../../.." && pwd)"
build="$(cd "${1:?usage: orca.sh <build directory>}" && pwd)"

for tool in dbus-run-session Xvfb openbox xdotool orca speech-dispatcher /usr/libexec/at-spi-bus-launcher /usr/bin/python3; do
    command -v "$tool" >/dev/null || { echo "screen reader test: $tool is missing; skipped"; exit 77; }
done
# A build without X11's libraries reaches X servers through SDL alone: it
# cannot tell the screen reader a key's X keycode (Orca matches its commands
# by keycode) nor mend what SDL sets wrong on the window, so Orca's commands
# and mouse review are not for it.
if grep -q '^CMAKE_DISABLE_FIND_PACKAGE_X11:[A-Z]*=ON' "$build/CMakeCache.txt" 2>/dev/null; then
    echo "screen reader test: this build has no X11 libraries; skipped"
    exit 77
fi
[ -x /usr/lib/speech-dispatcher-modules/sd_dummy ] ||
    { echo "screen reader test: speech-dispatcher's dummy module is missing; skipped"; exit 77; }

. "$root/scripts/xvfb.sh"
work="$(mktemp -d /tmp/bouton-orca.XXXXXX)"
xvfb_pid="" wm_pid=""
cleanup() {
    if [ -n "$wm_pid" ]; then kill "$wm_pid" 2>/dev/null || true; fi
    if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
    # Kept for a look when the test failed.
    if [ "${keep:-0}" = 1 ]; then echo "screen reader test: logs kept in $work"; else rm -rf "$work" || true; fi
}
trap cleanup EXIT
start_xvfb 1280x800x24 "$work/xvfb.log" || { echo "screen reader test: Xvfb did not start" >&2; exit 1; }
# Orca follows the active window, which needs a window manager.
openbox --config-file /dev/null >"$work/openbox.log" 2>&1 &
wm_pid=$!
unset BOUTON_ACCESSIBILITY AT_SPI_BUS_ADDRESS
mkdir -m 700 "$work/run"
status=0
TMPDIR="$work" HOME="$work" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" \
    XDG_CACHE_HOME="$work/cache" XDG_RUNTIME_DIR="$work/run" \
    dbus-run-session -- /usr/bin/python3 "$here/orca_check.py" "$build" "$work" || status=$?
[ "$status" = 0 ] || keep=1
exit "$status"
