#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# From a fresh Debian 12 machine to a passing test suite: installs the dependencies, builds
# with the tests and benchmarks (whatever an earlier command configured), runs every test,
# then runs them again under AddressSanitizer and UndefinedBehaviorSanitizer.
# A round that finds no test fails.
set -euo pipefail
cd "$(dirname "$0")/.."
export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}

scripts/install-deps.sh
scripts/build.sh release -DTESSARINE_BUILD_TESTS=ON -DTESSARINE_BUILD_BENCH=ON
(cd build && ctest --output-on-failure --no-tests=error -j"$(nproc)" --timeout 600)

if [ "${TESSARINE_SKIP_SANITIZERS:-0}" != 1 ]; then
  echo "== every test under AddressSanitizer and UndefinedBehaviorSanitizer"
  scripts/build.sh asan
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
  export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp:print_suppressions=0
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  (cd build-asan && ctest --output-on-failure --no-tests=error -j"$(nproc)" --timeout 900)
fi

# In CI (or when asked): the README's two commands on fresh clones, in both orders, each run of
# the test command running every test.
if [ "${TESSARINE_CHECK_FRESH_CLONES:-${CI:-0}}" = true ] || [ "${TESSARINE_CHECK_FRESH_CLONES:-${CI:-0}}" = 1 ]; then
  scripts/check-fresh-clones.sh build
fi
