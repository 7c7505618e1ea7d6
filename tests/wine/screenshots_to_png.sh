#!/usr/bin/env bash
# Turns the screenshots that the Wine tests left as Windows bitmaps into PNGs, on the Linux side:
#   screenshots_to_png.sh FOLDER
# The tests write bitmaps because that is what the screen's pixels already are; ImageMagick does
# the compressing.
set -euo pipefail
folder=${1:?screenshot folder}
shopt -s nullglob
for bmp in "$folder"/*.bmp; do
    convert "$bmp" "${bmp%.bmp}.png"
    rm "$bmp"
    echo "screenshot: ${bmp%.bmp}.png"
done
