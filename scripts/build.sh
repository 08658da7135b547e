#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Configures and builds Tessarine by one of the presets of CMakePresets.json.
#   scripts/build.sh [PRESET] [extra cmake options...]
# PRESET is release (into build/, the default), asan (build-asan/) or fuzz (build-fuzz/).
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-release}
shift || true
launcher=()
# A compiler cache makes a second build folder (the sanitizer round, a fresh clone) cheap.
if command -v ccache >/dev/null; then
  # Paths inside the project are hashed relative to it, so clones in other folders share hits.
  export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD} CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake --preset "$preset" "${launcher[@]}" "$@" >/dev/null
cmake --build --preset "$preset" -j"$(nproc)"
