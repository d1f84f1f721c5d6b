#!/bin/sh
# Renders the program's icon (desktop/data/icons/cerulox.svg) as the PNG
# sizes that are installed and built into the program. The PNGs are kept in
# the repository, so a build needs no renderer; run this after changing the
# SVG (needs rsvg-convert, Debian package librsvg2-bin).
set -e
cd "$(dirname "$0")/.."
for size in 16 22 24 32 48 64 128 256; do
  rsvg-convert -w "$size" -h "$size" desktop/data/icons/cerulox.svg -o "desktop/data/icons/cerulox-$size.png"
done
