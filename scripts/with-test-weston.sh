#!/usr/bin/env bash
# Runs a command natively on a private headless Weston (desktop shell with its
# panel, no XWayland) whose output is 1920x1080 at scale 1 unless --screen and
# --scale say otherwise, then stops it.
# Usage: with-test-weston.sh [--screen WIDTHxHEIGHT] [--scale N] COMMAND...
set -euo pipefail
width=1920 height=1080 scale=1
while [ $# -gt 0 ]; do
    case "$1" in
        --screen) width=${2%x*} height=${2#*x}; shift 2 ;;
        --scale) scale=$2; shift 2 ;;
        *) break ;;
    esac
done
# A runtime folder of its own: the socket, and the host's instance lock that
# lives beside it, never meet those of a user's session or of another run.
runtime=$(mktemp -d "${TMPDIR:-/tmp}/varnholt-weston.XXXXXX")
chmod 0700 "$runtime"
socket=wayland-vh
weston_pid=""
cleanup() {
    if [ -n "$weston_pid" ]; then
        kill "$weston_pid" 2>/dev/null || true
        wait "$weston_pid" 2>/dev/null || true
    fi
    rm -rf "$runtime"
}
trap cleanup EXIT
# Stopped from outside (a CI time-out), it still cleans up.
trap 'exit 130' INT
trap 'exit 143' TERM

# The pixman renderer composites what clients draw, as a real output would;
# without it headless Weston discards their buffers. --debug lets tests take
# screenshots (weston-screenshooter), the only outside view of a Wayland screen.
env -u DISPLAY -u WAYLAND_DISPLAY XDG_RUNTIME_DIR="$runtime" \
    weston --backend=headless-backend.so --use-pixman --width="$width" --height="$height" \
    --scale="$scale" --socket="$socket" --idle-time=0 --debug --no-config \
    --log="$runtime/weston.log" \
    >"$runtime/weston.out" 2>&1 &
weston_pid=$!
for _ in $(seq 100); do
    [ -S "$runtime/$socket" ] && break
    kill -0 "$weston_pid" 2>/dev/null || break
    sleep 0.1
done
if [ ! -S "$runtime/$socket" ]; then
    echo "weston did not come up:" >&2
    cat "$runtime/weston.log" "$runtime/weston.out" >&2 2>/dev/null || true
    exit 1
fi

# No exec: the trap must still stop Weston and remove the folder.
status=0
env -u DISPLAY XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY="$socket" GDK_BACKEND=wayland \
    "$@" || status=$?
exit "$status"
