#!/usr/bin/env bash
# Installs the dependencies, builds, serves the demo console on the intranet
# endpoint (http://localhost:7511) and starts the host on it, whatever the
# system's settings file names. Without a display the
# host runs on a private Xvfb and a screenshot is saved after a few seconds.
# Stops at once when something else listens on the port.
# Usage: scripts/run.sh [--devtools] [build folder]
#   --devtools  builds with VARNHOLT_DEVTOOLS (Inspect Element in the page's
#               context menu), by default into build-devtools/
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
devtools=OFF
if [ "${1:-}" = "--devtools" ]; then
    devtools=ON
    shift
fi
if [ $devtools = ON ]; then build=${1:-$root/build-devtools}; else build=${1:-$root/build}; fi
port=7511

# Whatever else listens on the port, on either loopback address, would be
# loaded as the console instead of the demo.
require_free_port() {
    if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null ||
        (exec 3<>"/dev/tcp/::1/$port") 2>/dev/null; then
        echo "run.sh: port $port is in use, so the demo console cannot be served there." >&2
        command -v ss >/dev/null && ss -Hltnp "sport = :$port" >&2 || true
        echo "run.sh: stop what listens on it and run again." >&2
        exit 1
    fi
}
require_free_port

"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVARNHOLT_DEVTOOLS=$devtools
cmake --build "$build" -j"$(nproc)" --target varnholt

# The demo at the root and, as it imports ../sdk/varnholt-bridge.js, the
# bridge module at /sdk/. Every response asks the browser to check back, so a
# page edited while the host runs shows at the next reload.
require_free_port
log=$(mktemp)
python3 - "$port" "$root/demo" "$root/sdk" >"$log" 2>&1 <<'EOF' &
import http.server
import sys

port, demo, sdk = int(sys.argv[1]), sys.argv[2], sys.argv[3]


class Handler(http.server.SimpleHTTPRequestHandler):
    def translate_path(self, path):
        self.directory = demo
        if path.startswith("/sdk/"):
            self.directory, path = sdk, path[len("/sdk"):]
        return super().translate_path(path)

    def end_headers(self):
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, *args):
        pass


http.server.ThreadingHTTPServer(("127.0.0.1", port), Handler).serve_forever()
EOF
server=$!
# The host gets a settings folder of its own that names the demo: a system
# settings file (/etc/xdg/varnholt/varnholt.conf) would open the configured
# console instead.
settings=$(mktemp -d)
trap 'kill $server 2>/dev/null || true; rm -f "$log"; rm -rf "$settings"' EXIT
mkdir "$settings/varnholt"
printf '[Console]\nIntranetUrl=http://localhost:%s\n' "$port" >"$settings/varnholt/varnholt.conf"
export XDG_CONFIG_DIRS=$settings
ready=no
for _ in $(seq 100); do
    kill -0 $server 2>/dev/null || break
    if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then ready=yes; break; fi
    sleep 0.1
done
if [ $ready = no ]; then
    echo "run.sh: the demo server did not start on port $port:" >&2
    cat "$log" >&2
    exit 1
fi

# Runs a command with its standard error on ours, but the shell's own notice
# of a killed process goes to /dev/null.
quietly_killable() {
    { ( "$@" 2>&3; exit $? ) 2>/dev/null; } 3>&2
}

echo "run.sh: running the bundled demo console (demo/) at http://localhost:$port;" \
    "the system's settings files are not read."
status=0
if [ -n "${DISPLAY:-}" ]; then
    quietly_killable "$build/varnholt" || status=$?
else
    shot="$build/varnholt-screenshot.png"
    "$root/scripts/with-test-display.sh" bash -c '
        "$1" & host=$!
        sleep 8
        import -window root "$2" && echo "screenshot: $2"
        kill $host 2>/dev/null; wait $host || true' _ "$build/varnholt" "$shot" || status=$?
fi
# The console's exit command ends the host with SIGKILL on purpose.
if [ $status -eq 137 ]; then
    echo "run.sh: the console's exit command ended the host."
    status=0
fi
exit $status
