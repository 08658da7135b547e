#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the frame pictures shipped in data/frames/ (ImageMagick): PNG pictures whose
# transparent part lets the photo show through.
set -euo pipefail
cd "$(dirname "$0")/../data/frames"
# A white border with rounded inner corners.
convert -size 1200x900 xc:white \
  \( -size 1200x900 xc:black -fill white -draw "roundrectangle 60,60 1139,839 40,40" \) \
  -alpha off -compose CopyOpacity -composite -channel A -negate +channel "White rounded.png"
# A dark film frame with two sprocket holes.
convert -size 1200x900 xc:"#101010" \
  \( -size 1200x900 xc:white -fill black -draw "rectangle 90,70 1109,829" \) \
  -alpha off -compose CopyOpacity -composite -fill white \
  -draw "rectangle 20,18 48,44" -draw "rectangle 20,858 48,884" "Film.png"
# A soft dark edge.
convert -size 1200x900 radial-gradient:"rgba(0,0,0,0)-rgba(20,12,4,0.85)" "Soft edge.png"
