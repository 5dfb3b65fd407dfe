#!/usr/bin/env bash
# Installs the dependencies, builds, and runs the whole test suite on a private
# X server. Usage: scripts/test.sh [build folder]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j"$(nproc)"
"$root/scripts/with-test-display.sh" ctest --test-dir "$build" --output-on-failure -j2 --timeout 300
