#!/usr/bin/env bash
# Runs a command on a private Xvfb (1920x1080x24 unless --screen says
# otherwise) with openbox as the window manager, then stops both.
# Usage: with-test-display.sh [--screen WIDTHxHEIGHT] COMMAND...
set -euo pipefail
screen=1920x1080
if [ "${1:-}" = "--screen" ]; then screen=$2; shift 2; fi
display=""
for n in $(seq 90 140); do
    if [ ! -e "/tmp/.X${n}-lock" ] && [ ! -e "/tmp/.X11-unix/X${n}" ]; then display=":$n"; break; fi
done
[ -n "$display" ] || { echo "no free X display number" >&2; exit 1; }

Xvfb "$display" -screen 0 "${screen}x24" -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
openbox_pid=""
cleanup() {
    [ -n "$openbox_pid" ] && kill "$openbox_pid" 2>/dev/null || true
    kill "$xvfb" 2>/dev/null || true
    wait 2>/dev/null || true
}
trap cleanup EXIT
for _ in $(seq 50); do DISPLAY=$display xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
DISPLAY=$display openbox >/dev/null 2>&1 &
openbox_pid=$!
# openbox sets _NET_WORKAREA once it manages the screen; a window mapped
# before then (a test's panel) can go unmanaged.
for _ in $(seq 100); do
    DISPLAY=$display xprop -root _NET_WORKAREA 2>/dev/null | grep -q '=' && break
    sleep 0.1
done
DISPLAY=$display "$@"
