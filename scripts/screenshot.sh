#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Takes the README's screenshots under Xvfb: the main window on each of its tabs
# (docs/tab-*.png, docs/main-window.png is the Working tab) and the output options, print and
# about dialogs (docs/dialog-*.png); the user guide gets them 1000 pixels wide
# (data/help/images). The tabs and menus are chosen through the window's accessibility tree,
# as the journeys do.
# Usage: scripts/screenshot.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(cd "${1:-build}" && pwd)
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")" TESSARINE_HOME="$work/home" HOME="$work/home"
export XDG_RUNTIME_DIR="$work/run"
mkdir -p "$TESSARINE_HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 NO_AT_BRIDGE=0
mkdir -p docs
dbus-run-session -- bash -c '
  /usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
  /usr/bin/python3 scripts/screenshots.py "$0" "$PWD/data/samples" docs
' "$build/bin/tessarine"
mkdir -p data/help/images
for shot in docs/main-window.png docs/tab-*.png docs/dialog-*.png; do
  convert "$shot" -resize 1000x "data/help/images/$(basename "$shot")"
done
echo "data/help/images written"
