#!/usr/bin/env bash
# Runs the editor check under a real X server (Xvfb) with real input from xdotool.
# Usage: editor-under-x.sh BIN_DIR
set -euo pipefail
bin=$1
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "no $tool: skipped"; exit 77; }
done
work=$(mktemp -d)
xvfb_pid=""
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")"
export TESSARINE_HOME="$work/home" HOME="$work/home" XDG_RUNTIME_DIR="$work/run"
export TESSARINE_LANGID=1033
mkdir -p "$TESSARINE_HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM
"$bin/editor_under_x"
