#!/usr/bin/env bash
# Makes the Debian package for the system this runs on: against the engine's
# 4.1 API where the system has it, else the 4.0 API, and with the library
# packages of this system as its dependencies (dpkg-shlibdeps).
# Usage: scripts/package.sh [build folder [CMake options...]]
#        (default folder: build-package)
# VARNHOLT_WEBKIT_API=4.0|4.1 picks the API instead.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$root/build-package}")
shift || true
api=${VARNHOLT_WEBKIT_API:-}
if [ -z "$api" ]; then
    api=4.0
    pkg-config --exists webkit2gtk-4.1 && api=4.1
fi
cmake -S "$root" -B "$build" -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DBUILD_TESTING=OFF -DVARNHOLT_WEBKIT_API="$api" "$@"
cmake --build "$build" -j"$(nproc)"
rm -f "$build"/varnholt_*.deb
(cd "$build" && cpack -G DEB)
deb=$(ls "$build"/varnholt_*.deb)
echo "package.sh: $deb (engine API $api) depends on: $(dpkg-deb -f "$deb" Depends)"
