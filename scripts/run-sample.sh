#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds Tessarine and runs the main job on the bundled sample photos.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh release -DTESSARINE_BUILD_TESTS=OFF -DTESSARINE_BUILD_BENCH=OFF
build/bin/tessarine info data/samples/harbour.jpg | head -30
rm -rf out/samples
build/bin/tessarine batch --source data/samples --dest out/samples \
  --watermark data/samples/sample.wmk --size 1024x768
ls -l out/samples
