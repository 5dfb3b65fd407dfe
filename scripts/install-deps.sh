#!/usr/bin/env bash
# Installs what building, running and testing Varnholt needs on Debian.
set -euo pipefail
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
$SUDO apt-get update
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends \
    build-essential cmake pkg-config ca-certificates clang libclang-rt-14-dev llvm \
    libgtk-3-dev libwebkit2gtk-4.1-dev libx11-dev libcjson-dev libminizip-dev zlib1g-dev \
    libgstreamer1.0-dev gstreamer1.0-plugins-base gstreamer1.0-plugins-good \
    fonts-wqy-microhei python3 nodejs node-typescript \
    libgtest-dev libbenchmark-dev xvfb openbox xdotool x11-utils imagemagick weston \
    pulseaudio pulseaudio-utils bubblewrap xdg-dbus-proxy dbus-daemon \
    dpkg-dev fakeroot file lintian desktop-file-utils appstream man-db procps
