#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Phone photos (HEIF) in, JPEG out: our batch against ImageMagick and libvips doing the same
# work side by side in one run. The real phone photos of ../shared/photos/heic, each linked
# COPIES times, are decoded, fitted into 1600x1200 (never enlarged) and written as JPEG q85 with their EXIF, by
# every tool with both cores busy (our batch with two workers, the others two processes at a
# time, each on half the photos). Best of 3; prints photos per second and the ratios.
#   bench/heic-vs-peers.sh [COPIES]   (build/ must hold tessarine)
set -euo pipefail
cd "$(dirname "$0")/.."
copies=${1:-4}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen TESSARINE_HOME=$work/home
mkdir -p "$work/src"
n=0
for f in $(find ../shared/photos/heic -type f | sort); do
  for i in $(seq 1 "$copies"); do
    ln -s "$(realpath "$f")" "$work/src/p$n.heic"
    n=$((n + 1))
  done
done
ls "$work/src" >"$work/all.txt"
split -n l/2 "$work/all.txt" "$work/half."

best() { # best wall time of 3 runs of "$@" in seconds; the output folder is emptied first
  local best=
  for _ in 1 2 3; do
    rm -rf "$work/out" && mkdir -p "$work/out"
    local start end
    start=$(date +%s.%N)
    "$@" >/dev/null 2>&1
    end=$(date +%s.%N)
    best=$(python3 -c "t=$end-$start; b='$best'; print(t if not b else min(t, float(b)))")
  done
  echo "$best"
}
ours() {
  build/bin/tessarine batch --source "$work/src" --dest "$work/out" --process-only \
    --size 1600x1200 --filter Lanczos3 --format jpeg --quality 85 --keep-exif yes --jobs 2
}
imagemagick() {
  for h in "$work"/half.*; do
    (cd "$work/src" && xargs -a "$h" mogrify -path "$work/out" -format jpg -auto-orient \
      -filter Lanczos -resize '1600x1200>' -quality 85) &
  done
  wait
}
vips() {
  for h in "$work"/half.*; do
    (cd "$work/src" && while read -r f; do
      vipsthumbnail "$f" --size '1600x1200>' -o "$work/out/%s.jpg[Q=85]"
    done <"$h") &
  done
  wait
}
t_ours=$(best ours)
t_im=$(best imagemagick)
t_vips=$(best vips)
python3 - "$n" "$t_ours" "$t_im" "$t_vips" <<'PY'
import sys
n = int(sys.argv[1]); ours, im, vips = map(float, sys.argv[2:])
print(f"{n} phone photos (HEIF, 0.3 to 16 MP) -> fit 1600x1200 Lanczos3, JPEG q85, EXIF kept; best of 3")
print(f"{'tool':40} {'photos/s':>9} {'time against ours':>18}")
for label, t in [("Tessarine, 2 workers", ours), ("ImageMagick mogrify, 2 processes", im),
                 ("libvips vipsthumbnail, 2 processes", vips)]:
    print(f"{label:40} {n / t:9.2f} {t / ours:17.2f}x")
PY
