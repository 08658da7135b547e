#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the image layer's benchmarks and the same work with ImageMagick, side by side, and
# prints the ratios. Usage: bench/imaging-vs-imagemagick.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
ninja -C "$build" imaging_bench >/dev/null
export QT_QPA_PLATFORM=offscreen
json=$(mktemp)
"$build/bin/imaging_bench" --benchmark_format=json --benchmark_min_time=2 >"$json" 2>/dev/null
src=/tmp/tessarine-bench-6000x4000.jpg # written by the benchmark
tmp=$(mktemp -d)
trap 'rm -rf "$tmp" "$json"' EXIT
convert "$src" -resize 1600x1200 -quality 85 "$tmp/enc-src.jpg" 2>/dev/null
convert "$src" -crop 1600x1200+0+0 +repage "$tmp/enc.ppm"

# Seconds per run of a command, best of five.
best() {
  python3 - "$@" <<'PY'
import subprocess, sys, time
runs = []
for _ in range(5):
    t = time.perf_counter()
    subprocess.run(sys.argv[1:], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    runs.append(time.perf_counter() - t)
print(min(runs))
PY
}
im_full=$(best convert "$src" -format ppm "$tmp/full.ppm")
im_scaled=$(best convert -define jpeg:size=1601x1201 "$src" "$tmp/half.ppm")
im_resample=$(best convert "$tmp/full.ppm" -filter Lanczos -resize 1600x1067! "$tmp/small.ppm")
im_encode=$(best convert "$tmp/enc.ppm" -quality 85 "$tmp/enc.jpg")

python3 - "$json" "$im_full" "$im_scaled" "$im_resample" "$im_encode" <<'PY'
import json, sys
data = json.load(open(sys.argv[1]))
ours = {b["name"]: b["real_time"] / 1000.0 for b in data["benchmarks"]}  # ms -> s
im = dict(zip(["full", "scaled", "resample", "encode"], map(float, sys.argv[2:])))
rows = [
    ("decode 24 MP JPEG, full size", "DecodeJpegFull", "full"),
    ("decode 24 MP JPEG for a 1600x1200 fit", "DecodeJpegScaledForFit", "scaled"),
    ("Lanczos3 24 MP -> 1600x1067, one core", "Resample24MPto1600x1067/filter:5/engine:1/real_time",
     "resample"),
    ("encode 1600x1200 JPEG q85", "EncodeJpeg1600x1200Q85", "encode"),
]
print(f"{'work':42} {'Tessarine':>10} {'ImageMagick':>12} {'IM / ours':>10}")
for label, key, imkey in rows:
    t = ours.get(key)
    if t is None:
        continue
    print(f"{label:42} {t*1000:9.1f}ms {im[imkey]*1000:10.1f}ms {im[imkey]/t:9.2f}x")
print("(ImageMagick times are whole commands, including process start and file I/O.)")
PY
