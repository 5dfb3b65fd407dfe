#!/bin/sh
# Renders the application icon from varnholt.svg at the sizes the desktop
# uses (48, 128, 256 px); icon128.png is also the window icon, linked into the
# host. Needs rsvg-convert (librsvg2-bin).
set -eu
cd "$(dirname "$0")"
for size in 48 128 256; do
    rsvg-convert --width "$size" --height "$size" --format png varnholt.svg >"icon$size.png"
done
