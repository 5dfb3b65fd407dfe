#!/usr/bin/env bash
# Builds the tests with AddressSanitizer and UBSan (clang) into their own
# folder and runs the unit and integration labels on a private X server. Any
# finding, leaks included, fails its test. The e2e tests are not built there:
# the engine's web process, which loads the extension, is not instrumented.
# Usage: scripts/sanitize.sh [build folder]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-asan}
"$root/scripts/install-deps.sh"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVARNHOLT_SANITIZE=address,undefined
cmake --build "$build" -j"$(nproc)"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_stack_use_after_return=1:strict_init_order=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/tests/lsan.supp}
# The accessibility bridge keeps strings whose allocation the fast unwinder
# cannot trace back to it; no test here needs it.
export NO_AT_BRIDGE=1
"$root/scripts/with-test-display.sh" ctest --test-dir "$build" -L 'unit|integration' \
    --output-on-failure -j2 --timeout 300
