#!/usr/bin/env bash
# Builds the fuzz targets with clang, libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer,
# and runs each for a while on a copy of its corpus.
#   scripts/fuzz.sh [SECONDS_PER_TARGET] [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(wmk)
export QT_QPA_PLATFORM=offscreen
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTESSARINE_FUZZ=ON -DTESSARINE_SANITIZE=ON -DTESSARINE_BUILD_TESTS=OFF \
  -DTESSARINE_BUILD_BENCH=OFF -DTESSARINE_BUILD_GUI=OFF >/dev/null
for t in "${targets[@]}"; do
  ninja -C build-fuzz "fuzz_$t"
  work=$(mktemp -d)
  cp -r "fuzz/corpus/$t/." "$work/"
  echo "== fuzz_$t for ${seconds}s"
  ASAN_OPTIONS=detect_leaks=1 build-fuzz/fuzz/"fuzz_$t" "$work" -max_total_time="$seconds" \
    -rss_limit_mb=2048 -timeout=10 -print_final_stats=1 2>&1 | tail -15
  rm -rf "$work"
done
