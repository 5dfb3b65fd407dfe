#!/usr/bin/env bash
# Runs a command natively on a private headless sway (no XWayland) with one
# 1920x1080 output at scale 1 unless --screen and --scale say otherwise, then
# stops it. SWAYSOCK names its IPC socket for swaymsg.
# Usage: with-test-sway.sh [--screen WIDTHxHEIGHT] [--scale N] COMMAND...
set -euo pipefail
screen=1920x1080 scale=1
while [ $# -gt 0 ]; do
    case "$1" in
        --screen) screen=$2; shift 2 ;;
        --scale) scale=$2; shift 2 ;;
        *) break ;;
    esac
done
runtime=$(mktemp -d "${TMPDIR:-/tmp}/varnholt-sway.XXXXXX")
chmod 0700 "$runtime"
sway_pid=""
cleanup() {
    if [ -n "$sway_pid" ]; then
        kill "$sway_pid" 2>/dev/null || true
        wait "$sway_pid" 2>/dev/null || true
    fi
    rm -rf "$runtime"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# Title bars and borders on for every window: a window without them has asked
# for none.
cat >"$runtime/config" <<CONFIG
xwayland disable
default_border normal
output HEADLESS-1 mode --custom ${screen} scale ${scale}
CONFIG
# sway refuses to run as root; the command may, and reaches its socket anyway.
as_user=()
if [ "$(id -u)" -eq 0 ]; then
    chown nobody "$runtime"
    as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi
env -u DISPLAY -u WAYLAND_DISPLAY XDG_RUNTIME_DIR="$runtime" WLR_BACKENDS=headless \
    WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman HOME="$runtime" \
    "${as_user[@]}" sway --config "$runtime/config" >"$runtime/sway.log" 2>&1 &
sway_pid=$!
socket=""
for _ in $(seq 100); do
    socket=$(find "$runtime" -maxdepth 1 -name 'sway-ipc.*.sock' -print -quit)
    [ -n "$socket" ] && ls "$runtime"/wayland-* >/dev/null 2>&1 && break
    kill -0 "$sway_pid" 2>/dev/null || break
    sleep 0.1
done
wayland=$(find "$runtime" -maxdepth 1 -name 'wayland-*' ! -name '*.lock' -print -quit)
if [ -z "$socket" ] || [ -z "$wayland" ]; then
    echo "sway did not come up:" >&2
    cat "$runtime/sway.log" >&2 || true
    exit 1
fi

status=0
env -u DISPLAY XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY="$(basename "$wayland")" \
    SWAYSOCK="$socket" GDK_BACKEND=wayland "$@" || status=$?
exit "$status"
