#!/usr/bin/env bash
# Installs what building, running and testing Varnholt needs on Debian. Asks
# the package manager for nothing when every package is there; otherwise
# waits for a package manager that another program is running (unattended
# upgrades), up to VARNHOLT_APT_LOCK_WAIT seconds (default 600).
set -euo pipefail
packages=(
    build-essential cmake pkg-config ca-certificates clang libclang-rt-14-dev llvm gettext
    libgtk-3-dev libwebkit2gtk-4.1-dev libx11-dev libcjson-dev libminizip-dev zlib1g-dev
    libgstreamer1.0-dev gstreamer1.0-plugins-base gstreamer1.0-plugins-good
    fonts-wqy-microhei python3 nodejs node-typescript openssl
    libgtest-dev libbenchmark-dev xvfb openbox xdotool x11-utils imagemagick weston sway
    pulseaudio pulseaudio-utils bubblewrap xdg-dbus-proxy dbus-daemon dbus-x11 at-spi2-core
    dpkg-dev fakeroot file lintian desktop-file-utils appstream man-db procps
    libwebkit2gtk-4.0-dev mmdebstrap
)
missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null | grep -qx installed ||
        missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
wait_seconds=${VARNHOLT_APT_LOCK_WAIT:-600}
lock=(-o "DPkg::Lock::Timeout=$wait_seconds")
echo "install-deps.sh: installing ${missing[*]}" >&2
echo "install-deps.sh: if another program is installing or upgrading packages, this waits" \
    "for it (up to $wait_seconds s)" >&2
# The lock timeout covers dpkg's lock; the package lists' lock is waited for here.
deadline=$((SECONDS + wait_seconds))
until output=$($SUDO apt-get "${lock[@]}" update 2>&1); do
    if ! grep -q "Could not get lock" <<<"$output" || [ $SECONDS -ge $deadline ]; then
        printf '%s\n' "$output" >&2
        exit 1
    fi
    echo "install-deps.sh: waiting for the package lists, which another program holds" >&2
    sleep 5
done
DEBIAN_FRONTEND=noninteractive $SUDO apt-get "${lock[@]}" install -y --no-install-recommends \
    "${missing[@]}"
