#!/usr/bin/env bash
# Builds everything against one engine API and runs what every supported
# system runs: the unit and integration tests, the end-to-end subset labelled
# systems, and the package check. Runs natively or inside a target's chroot
# (scripts/chroot-test.sh). Every stage runs; any that fails fails the script.
# Usage: scripts/system-test.sh BUILD_FOLDER [4.1|4.0]
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:?usage: $0 BUILD_FOLDER [4.1|4.0]}")
api=${2:-4.1}
system=$(. /etc/os-release && echo "$PRETTY_NAME")
say() { printf 'system-test [%s, API %s]: %s\n' "$system" "$api" "$*"; }

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVARNHOLT_WEBKIT_API="$api" ||
    { say "FAILED: configure"; exit 1; }
cmake --build "$build" -j"$(nproc)" || { say "FAILED: build"; exit 1; }

# The host turns the engine's sandbox off when bwrap cannot make its
# namespaces (a chroot often cannot) and traces why; said here as well, so a
# run without it is never mistaken for one with it.
if reason=$(bwrap --die-with-parent --unshare-pid --unshare-uts --unshare-net --unshare-ipc \
    --ro-bind / / --proc /proc --dev /dev --tmpfs /tmp true 2>&1); then
    say "the web processes run in the engine's sandbox"
else
    say "the engine cannot use its sandbox here (${reason:-bwrap failed});" \
        "the end-to-end subset runs with the sandbox off"
fi

failed=()
# ctest before 3.20 has no --test-dir.
in_build() { (cd "$build" && "$root/scripts/with-test-display.sh" "$@"); }
in_build ctest -L 'unit|integration' -LE wayland --output-on-failure -j2 --timeout 300 ||
    failed+=(unit-and-integration)
in_build ctest -L systems --output-on-failure --timeout 300 || failed+=(systems)
VARNHOLT_WEBKIT_API=$api "$root/scripts/with-test-display.sh" \
    "$root/scripts/package-check.sh" "$build-package" || failed+=(package)

if [ ${#failed[@]} -gt 0 ]; then
    say "FAILED: ${failed[*]}"
    exit 1
fi
say "passed"
