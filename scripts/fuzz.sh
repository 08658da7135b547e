#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the fuzz targets with clang, libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer,
# and runs each for a while on a copy of its corpus, with its dictionary when it has one.
#   scripts/fuzz.sh [SECONDS_PER_TARGET] [TARGET...]
# Without targets every one runs. Inputs that crash, time out or run out of memory are copied
# to fuzz/corpus/<target>/regressions/, which the test suite replays from then on; the script
# lists them and fails.
set -euo pipefail
cd "$(dirname "$0")/.."
all_targets=(wmk ftplisting lan datafile params pixels updatetext rename templates heif webp raw)
seconds=${1:-60}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=("${all_targets[@]}")
export QT_QPA_PLATFORM=offscreen
cmake --preset fuzz >/dev/null
found=()
for t in "${targets[@]}"; do
  ninja -C build-fuzz "fuzz_$t"
  work=$(mktemp -d)
  artifacts=$(mktemp -d)
  cp -r "fuzz/corpus/$t/." "$work/"
  options=(-max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 -print_final_stats=1
           -artifact_prefix="$artifacts/")
  if [ -f "fuzz/dict/$t.dict" ]; then
    options+=(-dict="fuzz/dict/$t.dict")
  fi
  echo "== fuzz_$t for ${seconds}s"
  status=0
  log=$(mktemp)
  # Memory the font and display libraries keep for the life of the process is not a leak.
  ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp:print_suppressions=0 \
    build-fuzz/fuzz/"fuzz_$t" "$work" "${options[@]}" >"$log" 2>&1 ||
    status=$?
  # The last progress line (executions, coverage, corpus: units/bytes), the statistics and
  # any report.
  grep -E '^#[0-9]+' "$log" | tail -1 || true
  grep -E '^stat::|^Done' "$log" || true
  [ "$status" -eq 0 ] || tail -60 "$log"
  rm -f "$log"
  shopt -s nullglob
  for a in "$artifacts"/crash-* "$artifacts"/timeout-* "$artifacts"/oom-* "$artifacts"/leak-*; do
    mkdir -p "fuzz/corpus/$t/regressions"
    cp "$a" "fuzz/corpus/$t/regressions/"
    found+=("fuzz/corpus/$t/regressions/$(basename "$a")")
  done
  shopt -u nullglob
  [ "$status" -eq 0 ] || echo "fuzz_$t stopped with status $status"
  rm -rf "$work" "$artifacts"
done
if [ ${#found[@]} -gt 0 ]; then
  echo "== inputs kept as regressions:"
  printf '  %s\n' "${found[@]}"
  exit 1
fi
