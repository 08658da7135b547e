#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Renders the application icon data/icons/tessarine.svg into the hicolor theme sizes:
#   data/icons/hicolor/<N>x<N>/apps/tessarine.png  for N in 16 24 32 48 64 128 256
#   data/icons/hicolor/scalable/apps/tessarine.svg (a copy of the SVG)
# Needs ImageMagick's convert with SVG support (its SVG coder, or librsvg2-bin's rsvg-convert,
# which convert calls for SVG files).
set -euo pipefail

cd "$(dirname "$0")/.."
svg=data/icons/tessarine.svg
out=data/icons/hicolor
sizes=(16 24 32 48 64 128 256)

if ! command -v convert >/dev/null 2>&1; then
    echo "make-icons: ImageMagick's convert is missing (apt-get install imagemagick)" >&2
    exit 1
fi
[ -f "$svg" ] || { echo "make-icons: $svg is missing" >&2; exit 1; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

for n in "${sizes[@]}"; do
    dir=$out/${n}x${n}/apps
    mkdir -p "$dir"
    # The SVG is 256 units wide (256 px at 96 dpi): render at twice the target size, then
    # scale down, which keeps the small sizes crisp.
    density=$((n * 96 * 2 / 256))
    if ! convert -background none -density "$density" "$svg" -resize "${n}x${n}" \
        -strip "PNG32:$tmp/icon.png" 2>"$tmp/err"; then
        cat "$tmp/err" >&2
        echo "make-icons: convert cannot render SVG here; install librsvg2-bin" \
            "(or libmagickcore-6.q16-6-extra)" >&2
        exit 1
    fi
    size=$(identify -format '%wx%h' "$tmp/icon.png")
    if [ "$size" != "${n}x${n}" ]; then
        echo "make-icons: $n px icon came out $size" >&2
        exit 1
    fi
    mv "$tmp/icon.png" "$dir/tessarine.png"
    echo "$dir/tessarine.png"
done

mkdir -p "$out/scalable/apps"
cp "$svg" "$out/scalable/apps/tessarine.svg"
echo "$out/scalable/apps/tessarine.svg"
