#!/usr/bin/env bash
# Makes a fresh chroot of a Debian release from Debian's registry, with only
# what building and testing need, and runs scripts/system-test.sh in it on the
# source tree (bound into the chroot; the build folder is build-ci-RELEASE).
# Nothing is installed on the host for it. Needs root and mmdebstrap.
#
# Usage: scripts/chroot-test.sh bullseye|trixie
# VARNHOLT_CHROOTS: where the chroots and the apt cache they share are kept
# (default /var/cache/varnholt-chroots); VARNHOLT_MIRROR: the Debian mirror
# (default: the host's, from its apt sources).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
release=${1:?usage: $0 bullseye|trixie}
started=$(date +%s)
say() { printf 'chroot-test [%s]: %s\n' "$release" "$*"; }

# What differs between the releases; the rest is the same list.
case $release in
    bullseye) api=4.0 extra=(libwebkit2gtk-4.0-dev dbus) ;;  # its node has no test runner
    trixie) api=4.1 extra=(libwebkit2gtk-4.1-dev dbus-daemon nodejs) ;;
    *) say "unknown release (bullseye or trixie)"; exit 2 ;;
esac
packages=(
    build-essential cmake pkg-config ca-certificates gettext
    libgtk-3-dev libx11-dev libcjson-dev libminizip-dev zlib1g-dev
    libgstreamer1.0-dev gstreamer1.0-plugins-base gstreamer1.0-plugins-good
    fonts-wqy-microhei python3 openssl libgtest-dev libbenchmark-dev
    xvfb openbox xdotool x11-utils imagemagick pulseaudio pulseaudio-utils
    bubblewrap xdg-dbus-proxy dpkg-dev fakeroot file lintian desktop-file-utils appstream
    man-db procps "${extra[@]}"
)

[ "$(id -u)" -eq 0 ] || { say "needs root (it makes and enters a chroot)"; exit 1; }
command -v mmdebstrap >/dev/null || { say "mmdebstrap is missing (scripts/install-deps.sh)"; exit 1; }
mirror=${VARNHOLT_MIRROR:-$( (grep -rhoE 'https?://[^ ]+/debian/?( |$)' /etc/apt/sources.list \
    /etc/apt/sources.list.d 2>/dev/null || true) | head -1 | tr -d ' ')}
mirror=${mirror:-http://deb.debian.org/debian}
store=${VARNHOLT_CHROOTS:-/var/cache/varnholt-chroots}
chroot_dir=$store/$release
cache=$store/apt-cache
mkdir -p "$cache"

say "making $chroot_dir from $mirror"
rm -rf --one-file-system "$chroot_dir"
list=$(IFS=,; echo "${packages[*]}")
mmdebstrap --quiet --variant=apt --mode=root --include="$list" \
    --skip=essential/unlink --skip=download/empty \
    --setup-hook='mkdir -p "$1"/var/cache/apt/archives/' \
    --setup-hook="sync-in $cache /var/cache/apt/archives/" \
    --customize-hook="sync-out /var/cache/apt/archives $cache" \
    --customize-hook='rm -f "$1"/var/cache/apt/archives/*.deb' \
    --customize-hook='printf "127.0.0.1\tlocalhost\n::1\tlocalhost ip6-localhost ip6-loopback\n" >"$1/etc/hosts"' \
    "$release" "$chroot_dir" "$mirror"
made=$(date +%s)
say "chroot made in $((made - started)) s"

status=0
"$root/scripts/in-chroot.sh" "$chroot_dir" "$root/scripts/system-test.sh" \
    "$root/build-ci-$release" "$api" || status=$?
say "$( [ $status -eq 0 ] && echo passed || echo FAILED ) in $(($(date +%s) - started)) s" \
    "(chroot $((made - started)) s, build and tests $(($(date +%s) - made)) s)"
exit $status
