#!/usr/bin/env bash
# Builds the Debian package, runs the validators on it, unpacks it into a
# temporary root and runs the unpacked program as an unprivileged user with a
# fresh home on the current display, against a console served on 127.0.0.1.
#
# Usage: scripts/package-check.sh [build folder]   (default: build-package-check)
# The package is built by scripts/package.sh (VARNHOLT_WEBKIT_API as there).
#
# The endpoints are compiled in, so the build folder is configured with the
# console server's port: the package made here is for this check only. Needs
# DISPLAY (scripts/with-test-display.sh scripts/package-check.sh gives one) and
# no other console on that display.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$root/build-package-check}")
started=$(date +%s)

say() { printf 'package-check: %s\n' "$*"; }
fail() {
    printf 'package-check: FAILED: %s\n' "$*" >&2
    exit 1
}

[ -n "${DISPLAY:-}" ] || fail "no DISPLAY; run it as scripts/with-test-display.sh $0 $*"
for tool in cmake cpack dpkg-deb dpkg-shlibdeps fakeroot lintian desktop-file-validate \
    appstreamcli python3 xdotool xprop import; do
    command -v "$tool" >/dev/null || fail "$tool is missing (scripts/install-deps.sh installs it)"
done

work=$(mktemp -d)
chmod 755 "$work"  # the unprivileged user walks into it
server_pid=""
host_pid=""
cleanup() {
    [ -n "$host_pid" ] && kill "$host_pid" 2>/dev/null || true
    [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# The console: a page that reports whether it got b2c, then waits for the
# check's go-ahead before each command, so every step is seen in turn.
cat >"$work/console.py" <<'EOF'
import http.server, os, sys

folder = sys.argv[1]
PAGE = b"""<!doctype html><meta charset="utf-8">
<body style="margin:0;background:#2060c0"><script>
function after(gate, then) {
  fetch('/gate?' + gate).then(function (r) { return r.text(); }).then(function (t) {
    if (t === 'open') then(); else setTimeout(function () { after(gate, then); }, 100);
  });
}
fetch('/report?loaded&b2c=' + typeof b2c).then(function () {
  after('look', function () {
    b2c('{"m":1,"s":5}');
    after('minimise', function () { b2c('{"m":1,"s":3}'); fetch('/report?minimised'); });
  });
});
</script>"""

class Console(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        with open(os.path.join(folder, "requests"), "a") as log:
            log.write(self.path + "\n")
        if self.path == "/":
            body = PAGE
        elif self.path.startswith("/gate?"):
            gate = self.path[len("/gate?"):]
            body = b"open" if os.path.exists(os.path.join(folder, "open-" + gate)) else b"shut"
        else:
            body = b"ok"
        self.send_response(200)
        self.send_header("Content-Type", "text/html; charset=utf-8")
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Cache-Control", "no-store")
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass

server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Console)
with open(os.path.join(folder, "port.new"), "w") as f:
    f.write(str(server.server_address[1]))
os.rename(os.path.join(folder, "port.new"), os.path.join(folder, "port"))
server.serve_forever()
EOF
python3 "$work/console.py" "$work" &
server_pid=$!
for _ in $(seq 100); do [ -s "$work/port" ] && break; sleep 0.1; done
[ -s "$work/port" ] || fail "the console server did not start"
port=$(cat "$work/port")
url="http://127.0.0.1:$port"
say "console at $url"

# Polls `condition` (a command) for up to $1 seconds.
wait_for() {
    local seconds=$1
    shift
    for _ in $(seq $((seconds * 10))); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}
requested() { grep -qxF "$1" "$work/requests" 2>/dev/null; }

# --- Build -----------------------------------------------------------------
say "building the package in $build"
"$root/scripts/package.sh" "$build" -DVARNHOLT_INTRANET_URL="$url" \
    -DVARNHOLT_PUBLIC_URL="$url/public" >"$work/build.log" 2>&1 ||
    { tail -50 "$work/build.log"; fail "building the package"; }
deb=$(ls "$build"/varnholt_*.deb)
say "built $(basename "$deb")"

# --- What the package says and holds ---------------------------------------
version=$(sed -n 's/^project(Varnholt VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
[ "$(dpkg-deb -f "$deb" Package)" = varnholt ] || fail "package name"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "version is not $version"
depends=$(dpkg-deb -f "$deb" Depends)
recommends=$(dpkg-deb -f "$deb" Recommends)
# The engine's library package: libwebkit2gtk-4.1-0, or libwebkit2gtk-4.0-37.
api=$(sed -n 's/^VARNHOLT_WEBKIT_API:STRING=//p' "$build/CMakeCache.txt")
engine_package=libwebkit2gtk-4.1-0
[ "$api" = 4.0 ] && engine_package=libwebkit2gtk-4.0-37
for package in "$engine_package" gstreamer1.0-plugins-base gstreamer1.0-plugins-good; do
    grep -qE "(^|, )$package( |,|$)" <<<"$depends" || fail "Depends lacks $package: $depends"
done
for package in fonts-wqy-microhei bubblewrap xdg-dbus-proxy; do
    grep -qE "(^|, |\| )$package( |,|$)" <<<"$recommends" || fail "Recommends lacks $package"
done

pkgroot="$work/root"
dpkg-deb -x "$deb" "$pkgroot"
chmod 755 "$pkgroot"
[ "$(ls "$pkgroot/usr/bin")" = varnholt ] || fail "usr/bin holds more than varnholt: $(ls "$pkgroot/usr/bin")"
extensions=$(find "$pkgroot/usr/lib" -type d -path '*/varnholt/web-extensions')
[ "$(ls "$extensions")" = libvarnholt-web-extension.so ] ||
    fail "the extension folder holds more than the extension: $(ls "$extensions")"
[ "$("$pkgroot/usr/bin/varnholt" --version)" = "varnholt $version" ] || fail "--version"
# The example the package ships is a settings file the program takes as it is.
"$pkgroot/usr/bin/varnholt" --check-settings "$pkgroot/usr/share/doc/varnholt/examples/varnholt.conf" \
    >"$work/check-settings" || { cat "$work/check-settings"; fail "--check-settings on the example"; }
release=$(sed -n 's/.*<release version="\([^"]*\)".*/\1/p' \
    "$pkgroot/usr/share/metainfo/io.github.varnholt.Console.metainfo.xml" | head -1)
[ "$release" = "$version" ] || fail "the AppStream data's newest release is $release, not $version"

# --- Validators ------------------------------------------------------------
desktop="$pkgroot/usr/share/applications/io.github.varnholt.Console.desktop"
desktop-file-validate "$desktop" || fail "desktop-file-validate"
# The menu and the software centre speak the operator's language too.
for key in GenericName Comment Keywords; do
    grep -q "^$key\[zh_CN\]=" "$desktop" || fail "desktop entry: no $key[zh_CN]"
done
grep -q '<summary xml:lang="zh_CN">' \
    "$pkgroot/usr/share/metainfo/io.github.varnholt.Console.metainfo.xml" ||
    fail "metainfo: no Chinese summary"
appstreamcli validate --no-net "$pkgroot/usr/share/metainfo/io.github.varnholt.Console.metainfo.xml" ||
    fail "appstreamcli validate"
# Warnings and notes are shown; errors fail.
lintian --fail-on error --display-info "$deb" || fail "lintian found errors"
say "validators passed"

# --- Run the unpacked program as an unprivileged user ----------------------
home="$work/home"
mkdir "$home"
run_as=()
if [ "$(id -u)" -eq 0 ]; then
    chown nobody:nogroup "$home"
    run_as=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi
user_env=(env -i HOME="$home" DISPLAY="$DISPLAY" PATH=/usr/bin:/bin LANG=C.UTF-8)
"${run_as[@]}" "${user_env[@]}" xprop -root _NET_SUPPORTING_WM_CHECK >/dev/null 2>&1 ||
    fail "the unprivileged user cannot open $DISPLAY"

snapshot() { (cd "$pkgroot" && find . -printf '%p %y %s %m %u\n' | sort); }
snapshot >"$work/tree.before"

"${run_as[@]}" "${user_env[@]}" "$pkgroot/usr/bin/varnholt" 2>"$work/trace" &
host_pid=$!
window=""
find_window() {
    kill -0 "$host_pid" 2>/dev/null || return 2
    # The program started is the supervisor; the window is its child's, the host's.
    local host
    host=$(pgrep -P "$host_pid" | head -1)
    [ -n "$host" ] || return 1
    window=$(xdotool search --onlyvisible --pid "$host" 2>/dev/null | head -1)
    [ -n "$window" ]
}
if ! wait_for 60 find_window; then
    cat "$work/trace"
    grep -q '^EXIT Me:' "$work/trace" && fail "another console runs on $DISPLAY"
    fail "no window appeared"
fi
say "window $window is shown; $(grep -m1 '^Web process sandbox' "$work/trace" || true)"

wm_class=$(xprop -id "$window" WM_CLASS | sed -n 's/.*= "\(.*\)", "\(.*\)"/\2/p')
startup_class=$(sed -n 's/^StartupWMClass=//p' "$desktop")
[ "$wm_class" = "$startup_class" ] || fail "WM_CLASS class $wm_class, desktop entry $startup_class"

wait_for 30 requested "/report?loaded&b2c=function" ||
    { cat "$work/requests" "$work/trace"; fail "the page did not load with b2c"; }
say "page loaded with b2c"

cache="$home/.cache/varnholt/ZURizOdo"
user=$("${run_as[@]}" id -un)
for file in back_all.png back_login.png freshorder.mp3; do
    [ -f "$cache/$file" ] || fail "$cache/$file is missing"
    [ "$(stat -c %U "$cache/$file")" = "$user" ] ||
        fail "$cache/$file belongs to $(stat -c %U "$cache/$file"), not $user"
done

# The strip is painted from the user's folder: a one-colour image put there
# shows once the page switches the caption to its working look.
python3 - "$work/strip.png" <<'EOF'
import struct, sys, zlib
width, height, rgb = 1280, 20, bytes((0xC0, 0x30, 0x20))
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
rows = b"".join(b"\0" + rgb * width for _ in range(height))
with open(sys.argv[1], "wb") as f:
    f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))
EOF
chmod 644 "$work/strip.png"
"${run_as[@]}" cp "$work/strip.png" "$cache/back_all.png.new"
"${run_as[@]}" mv "$cache/back_all.png.new" "$cache/back_all.png"
touch "$work/open-look"
strip_pixel() { import -window "$window" -crop 1x1+600+10 -depth 8 txt:- 2>/dev/null | grep -q '#C03020'; }
wait_for 30 strip_pixel || fail "the caption strip does not show the image in $cache"
say "caption painted from $cache"

touch "$work/open-minimise"
minimised() { xprop -id "$window" _NET_WM_STATE | grep -q _NET_WM_STATE_HIDDEN; }
wait_for 30 minimised || { cat "$work/trace"; fail "b2c minimise did not minimise the window"; }
say "b2c minimised the window"

kill "$host_pid"
wait "$host_pid" 2>/dev/null || true
host_pid=""

snapshot >"$work/tree.after"
diff "$work/tree.before" "$work/tree.after" || fail "the program wrote into its unpacked tree"

# Every per-user folder the installed program made is one its manual page
# names; the libraries' own folders aside.
manual=$(zcat "$pkgroot/usr/share/man/man1/varnholt.1.gz" | sed 's/\\-/-/g')
for base in .cache:XDG_CACHE_HOME .local/share:XDG_DATA_HOME .local/state:XDG_STATE_HOME; do
    folder=$home/${base%%:*}
    [ -d "$folder" ] || continue
    for entry in "$folder"/* "$folder"/.[!.]*; do
        [ -e "$entry" ] || continue
        name=$(basename "$entry")
        case $name in
            .flatpak | dconf | fontconfig | gstreamer-1.0 | mesa_shader_cache | mesa_shader_cache_db | webkitgtk) continue ;;
        esac
        # The program's own folder by its parts, the engine's as one.
        parts=("$entry")
        [ "$name" = varnholt ] && parts=("$entry"/*)
        for made in "${parts[@]}"; do
            [ -e "$made" ] || continue
            path="\$${base#*:}/${made#"$folder"/}"
            [ -d "$made" ] && path="$path/"
            grep -qF "$path" <<<"$manual" || fail "the program made $made, which the manual page does not name ($path)"
        done
    done
done
say "the per-user folders the program made are the ones the manual page names"
if grep -E 'No writable resource folder|Web extension not found' "$work/trace"; then
    fail "the program did not find its folders"
fi

say "passed in $(($(date +%s) - started)) s"
