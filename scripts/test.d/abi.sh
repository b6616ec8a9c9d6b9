#!/usr/bin/env bash
# The shared library's ABI against the committed baseline (tools/abi.sh
# check): any change but an addition fails, unless the major version and
# the baseline moved together.
#
# Usage: abi.sh <repository root>
set -euo pipefail
root="$(cd "${1:?usage: abi.sh <repository root>}" && pwd)"
exec "$root/tools/abi.sh" check "$root/build-shared"
