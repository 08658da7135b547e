#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the bundled sample photos: synthetic pictures carrying real camera EXIF and IPTC.
# The results are committed under data/samples; run again only to change them.
set -euo pipefail
cd "$(dirname "$0")/.."
out=data/samples
mkdir -p "$out"

make_photo() { # name size gradient exif...
    local name=$1 size=$2 gradient=$3
    shift 3
    convert -size "$size" "gradient:$gradient" -quality 88 "$out/$name"
    exiftool -q -overwrite_original "$@" "$out/$name"
}

make_photo harbour.jpg 1600x1200 'skyblue-navy' \
    -Make=Canon -Model="Canon EOS 20D" -DateTimeOriginal="2005:03:10 14:05:09" \
    -CreateDate="2005:03:10 14:05:09" -ModifyDate="2005:03:10 14:05:09" \
    -FNumber=5.6 -ExposureTime=1/250 -ISO=100 -EXIF:Flash#=0 -FocalLength=35 -Orientation#=1 \
    -XResolution=300 -YResolution=300 -ResolutionUnit=inches \
    -IPTC:Caption-Abstract="Harbour at noon" -IPTC:Keywords=harbour -IPTC:Keywords=boats \
    -IPTC:By-line="Sample Photographer"
make_photo meadow.jpg 1200x1600 'palegreen-darkgreen' \
    -Make="NIKON CORPORATION" -Model="NIKON D70" -DateTimeOriginal="2006:07:21 09:30:00" \
    -FNumber=8 -ExposureTime=1/500 -ISO=200 -EXIF:Flash#=16 -FocalLength=18 -Orientation#=1 \
    -IPTC:Caption-Abstract="Meadow in the morning"
make_photo portrait.jpg 1200x900 'wheat-sienna' \
    -Make=FUJIFILM -Model="FinePix E500" -DateTimeOriginal="2010:01:15 18:45:30" \
    -FNumber=2.8 -ExposureTime=1/60 -ISO=400 -EXIF:Flash#=1 -FocalLength=6.3 -Orientation#=6
ls -la "$out"
