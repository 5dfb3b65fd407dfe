#!/usr/bin/env bash
# Installs the dependencies, builds, and runs the whole test suite: on a private
# X server, then the wayland label natively on a private headless Weston.
# Usage: scripts/test.sh [build folder]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j"$(nproc)"
# Both runs always run; either failing fails the script.
status=0
"$root/scripts/with-test-display.sh" ctest --test-dir "$build" -LE wayland --output-on-failure -j2 \
    --timeout 300 || status=1
"$root/scripts/with-test-weston.sh" ctest --test-dir "$build" -L wayland --output-on-failure \
    --timeout 300 || status=1
exit "$status"
