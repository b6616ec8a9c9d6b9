#!/usr/bin/env bash
# The cost of accessibility, with screen reading on: the demonstration
# through the AT-SPI bridge (sd-bus) next to at-spi2-core's ATK bridge
# serving the same tree (bench/a11y/atk_probe.c, built here; needs
# libatk-bridge2.0-dev), each next to its floor. Starts its own Xvfb, D-Bus
# session and accessibility bus.
#   bench/a11y/measure.sh [build directory]     (RUNS=5 by default)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
work="$(mktemp -d /tmp/bouton-a11y-bench.XXXXXX)"
xvfb_pid=""
trap '[ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null; rm -rf "$work"' EXIT
cc -O2 -o "$work/atk-probe" "$here/atk_probe.c" $(pkg-config --cflags --libs atk-bridge-2.0 atk glib-2.0 gobject-2.0)
. "$root/scripts/xvfb.sh"
start_xvfb 1280x800x24 "$work/xvfb.log"
unset BOUTON_ACCESSIBILITY AT_SPI_BUS_ADDRESS
demo="$build/bouton-demo"
HOME="$work" dbus-run-session -- bash -c '
    /usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
    launcher=$!
    sleep 1
    for p in IsEnabled ScreenReaderEnabled; do
        dbus-send --session --dest=org.a11y.Bus --print-reply=literal /org/a11y/bus \
            org.freedesktop.DBus.Properties.Set string:org.a11y.Status string:$p variant:boolean:true >/dev/null
    done
    /usr/bin/python3 "$0" \
        "demo, forced off=-:$1:BOUTON_ACCESSIBILITY=0" \
        "demo, on by status=bouton-demo:$1:" \
        "demo, forced on=bouton-demo:$1:BOUTON_ACCESSIBILITY=1" \
        "ATK probe, no bridge=-:$2:PROBE_NO_BRIDGE=1" \
        "ATK probe, bridge=atk-probe:$2:"
    for p in IsEnabled ScreenReaderEnabled; do
        dbus-send --session --dest=org.a11y.Bus --print-reply=literal /org/a11y/bus \
            org.freedesktop.DBus.Properties.Set string:org.a11y.Status string:$p variant:boolean:false >/dev/null
    done
    /usr/bin/python3 "$0" "demo, status off=-:$1:" "demo, forced off=-:$1:BOUTON_ACCESSIBILITY=0"
    kill $launcher
' "$here/measure.py" "$demo" "$work/atk-probe"
