#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A sharded batch against a single one on this machine, side by side in one run: the same
# list of 24 MP photos stamped and resized to 1600x1200, once by one process using every core
# (--jobs = cores), once as one part per core under GNU parallel (--shard K/N, --jobs 1) with a
# shared journal. Best of 3 each; prints photos per second and the ratio.
#   bench/sharded-vs-single.sh [COUNT]   (build/ must hold tessarine and make_bench_folder)
set -euo pipefail
cd "$(dirname "$0")/.."
count=${1:-16}
cores=$(nproc)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen TESSARINE_HOME=$work/home
build/bin/make_bench_folder "$work" "$count" >/dev/null
(cd "$work/photos" && ls *.jpg) >"$work/list.txt"
common=(batch --source "$work/photos" --watermark "$work/watermark.wmk" --size 1600x1200
        --format jpeg --files-from "$work/list.txt")

best() { # best wall time of 3 runs of "$@", in seconds
  local best=
  for _ in 1 2 3; do
    rm -rf "$work/out" "$work/journal.jsonl"
    local start end
    start=$(date +%s.%N)
    "$@" >/dev/null
    end=$(date +%s.%N)
    best=$(python3 -c "t=$end-$start; b='$best'; print(t if not b else min(t, float(b)))")
  done
  echo "$best"
}

single=$(best build/bin/tessarine "${common[@]}" --dest "$work/out" --jobs "$cores")
parts=$(best parallel --will-cite --quote -j"$cores" build/bin/tessarine "${common[@]}" \
  --dest "$work/out" --jobs 1 --shard "{}/$cores" --journal "$work/journal.jsonl" \
  ::: $(seq 0 $((cores - 1))))
python3 - "$count" "$cores" "$single" "$parts" <<'PY'
import sys
count, cores, single, parts = int(sys.argv[1]), int(sys.argv[2]), float(sys.argv[3]), float(sys.argv[4])
print(f"{count} photos of 24 MP to 1600x1200, {cores} cores, best of 3")
print(f"single run (--jobs {cores}):            {count / single:6.2f} photos/s")
print(f"{cores} parts under GNU parallel (journal): {count / parts:6.2f} photos/s")
print(f"sharded / single: {single / parts:.2f}x")
PY
