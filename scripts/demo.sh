#!/usr/bin/env bash
# Builds and runs the demonstration. Without a display it starts a virtual X
# server and takes the demonstration through a guided tour instead. Each
# step prints one line; what the tools print goes to build/logs/.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
. "$root/scripts/deps.sh"
. "$root/scripts/quiet.sh"

install_missing "${BUILD_PACKAGES[@]}"
step "configuring (build/)" configure cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
step "building bouton-demo" build-demo cmake --build "$root/build" -j"$(nproc)" --target bouton-demo

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    echo "==> running bouton-demo (close its window to quit)"
    exec "$root/build/bouton-demo"
fi
install_missing "${TOUR_PACKAGES[@]}"
exec "$root/scripts/tour.sh" "$root/build/bouton-demo"
