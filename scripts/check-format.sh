#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when a C++ source of the project is not laid out as .clang-format says, and names it.
#   scripts/check-format.sh          check
#   scripts/check-format.sh --fix    rewrite the files in place
set -euo pipefail
cd "$(dirname "$0")/.."
command -v clang-format >/dev/null || { echo "clang-format is missing (scripts/install-deps.sh)"; exit 1; }
# The project's sources: tracked or new (not ignored), as they are on disk.
mapfile -t files < <(
  { git ls-files --cached --others --exclude-standard '*.cpp' '*.h' 2>/dev/null ||
    find src tests bench fuzz -name '*.cpp' -o -name '*.h'; } |
    while read -r f; do [ -f "$f" ] && echo "$f"; done | sort -u)
if [ "${1:-}" = --fix ]; then
  clang-format -i "${files[@]}"
  exit 0
fi
if ! clang-format --dry-run --Werror "${files[@]}" 2>/tmp/format.$$; then
  grep -oE '^[^ :]+\.(cpp|h):[0-9]+' /tmp/format.$$ | sort -u | head -20 || true
  rm -f /tmp/format.$$
  echo "Some files are not formatted: scripts/check-format.sh --fix"
  exit 1
fi
rm -f /tmp/format.$$
