#!/usr/bin/env bash
# Installs the dependencies, builds, serves the demo console on the intranet
# endpoint (http://localhost:7511) and starts the host. Without a display the
# host runs on a private Xvfb and a screenshot is saved after a few seconds.
# Usage: scripts/run.sh [build folder]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j"$(nproc)" --target varnholt

python3 -m http.server 7511 --bind 127.0.0.1 --directory "$root/demo" >/dev/null 2>&1 &
server=$!
trap 'kill $server 2>/dev/null || true' EXIT
for _ in $(seq 50); do
    (exec 3<>/dev/tcp/127.0.0.1/7511) 2>/dev/null && break
    sleep 0.1
done

if [ -n "${DISPLAY:-}" ]; then
    "$build/varnholt"
else
    shot="$build/varnholt-screenshot.png"
    "$root/scripts/with-test-display.sh" bash -c '
        "$1" & host=$!
        sleep 8
        import -window root "$2" && echo "screenshot: $2"
        kill $host; wait $host || true' _ "$build/varnholt" "$shot"
fi
