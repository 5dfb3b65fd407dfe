#!/bin/sh
# Regenerates the notification sound, the two caption strips and the icons in
# this folder. Needs sox, lame, ImageMagick's convert and rsvg-convert.
set -eu
cd "$(dirname "$0")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A two-note chime (E6 then C6 with an octave overtone), each note decaying.
sox -R -n -r 16000 -c 1 -b 16 "$work/high.wav" synth 1.6 sine 1318.5 \
    fade q 0.015 fade l 0 1.6 1.55 vol 0.45
sox -R -n -r 16000 -c 1 -b 16 "$work/low.wav" synth 2.6 sine 1046.5 \
    fade q 0.015 fade l 0 2.6 2.55 vol 0.45 pad 0.4
sox -R -n -r 16000 -c 1 -b 16 "$work/over.wav" synth 2.6 sine 2093 \
    fade q 0.015 fade l 0 2.6 2.5 vol 0.08 pad 0.4
sox -R -m "$work/high.wav" "$work/low.wav" "$work/over.wav" "$work/chime.wav" trim 0 2.97 gain -n -3
# -t leaves out the info frame: the decoder asserts on it for 16 kHz streams.
lame --quiet -t -m m -b 32 --cbr --resample 16 "$work/chime.wav" freshorder.mp3

# Metadata chunks carry the creation time; leave them out so a rerun with the
# same tools gives the same bytes.
png() { convert "$@" -strip -depth 8 -define png:exclude-chunks=date,time "$last"; }

# Working-look strip: a subtle vertical gradient of dark grey.
last=PNG24:back_all.png
png -size 1280x20 "gradient:rgb(77,77,77)-rgb(57,57,57)" -define png:color-type=2

# Login-look strip: grey in the middle, fading to black at both ends.
convert -size 20x960 "gradient:rgb(110,110,110)-black" -rotate 90 "$work/left.png"
last=PNG24:back_login.png
png "$work/left.png" \( "$work/left.png" -flop \) +append -define png:color-type=2

# Window and desktop icons: a rounded blue tile with a white "V".
./make-icons.sh
