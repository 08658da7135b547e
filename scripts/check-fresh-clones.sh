#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the README's two commands on fresh clones of this repository, in both orders, and
# checks that the test command runs every test the suite has (the number `ctest -N` gives in
# the folder passed as $1, a build configured with the tests).
#   scripts/check-fresh-clones.sh BUILD_DIR
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$PWD
expected=$(cd "$1" && ctest -N | sed -n 's/^Total Tests: \([0-9]*\)$/\1/p')
if [ -z "$expected" ] || [ "$expected" -eq 0 ]; then
  echo "check-fresh-clones: $1 has no tests to compare with" >&2
  exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The clones find the shared photos beside them, as the repository does.
ln -s "$(cd .. && pwd)/shared" "$work/shared"

# Runs a command of the README in a clone; prints the number of tests the test command ran.
tests_run() {
  local log=$1
  sed -n 's/.*tests passed, [0-9]* tests\{0,1\} failed out of \([0-9]*\)$/\1/p' "$log" | tail -1
}

check_order() {
  local name=$1; shift
  local clone=$work/$name
  git clone -q "$repo" "$clone"
  echo "== fresh clone, $name: $*"
  local log=$work/$name.log
  for cmd in "$@"; do
    # Nested runs skip the sanitizer round and do not check clones again.
    (cd "$clone" && env TESSARINE_SKIP_SANITIZERS=1 TESSARINE_CHECK_FRESH_CLONES=0 "$cmd") \
      >"$log.$(basename "$cmd")" 2>&1 || {
      echo "check-fresh-clones: $cmd failed in the $name clone:" >&2
      tail -40 "$log.$(basename "$cmd")" >&2
      exit 1
    }
  done
  local ran
  ran=$(tests_run "$log.test.sh")
  if [ "$ran" != "$expected" ]; then
    echo "check-fresh-clones: $name: the test command ran ${ran:-no} tests, the suite has $expected" >&2
    exit 1
  fi
  echo "$name: the test command ran all $ran tests"
  rm -rf "$clone"
}

check_order sample-first scripts/run-sample.sh scripts/test.sh
check_order tests-first scripts/test.sh scripts/run-sample.sh
