#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Starts the program under a real X server (Xvfb): the main window shows with the edition's
# title, Alt+X (fileExit) closes it and writes the settings file, and the next start comes up
# again from those settings. The batch edition starts under its own title. Each edition's
# window carries the class its desktop entry names (StartupWMClass), so that the desktop ties
# the window to its launcher. The window fits the screen it starts on.
# Usage: window-under-x.sh BIN_DIR
set -euo pipefail
bin=$1
source "$(dirname "$0")/xvfb.sh"

# Waits for a window whose title matches; prints its id.
wait_window() {
  for _ in $(seq 200); do
    if id=$(xdotool search --name "$1" 2>/dev/null | head -1) && [ -n "$id" ]; then
      echo "$id"
      return 0
    fi
    sleep 0.1
  done
  echo "no window titled '$1'" >&2
  return 1
}

data="$(cd "$(dirname "$0")/../../data" && pwd)"

# Starts the program as $1, waits for the title $2, closes it with Alt+X.
run_once() {
  "$bin/$1" /noflash >"$work/out.log" 2>&1 &
  app_pid=$!
  id=$(wait_window "$2")
  # The window fits the screen (1600 x 1000 here), its file list included.
  read -r width height < <(xwininfo -id "$id" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w, h}')
  read -r screen_w screen_h < <(xdpyinfo | awk '/dimensions:/ {split($2, d, "x"); print d[1], d[2]}')
  if [ "$width" -gt "$screen_w" ] || [ "$height" -gt "$screen_h" ]; then
    echo "$1: the window is ${width}x${height} on a ${screen_w}x${screen_h} screen" >&2
    return 1
  fi
  wm_class=$(grep '^StartupWMClass=' "$data/$1.desktop" | cut -d= -f2)
  if ! xprop -id "$id" WM_CLASS | grep -q ", \"$wm_class\"\$"; then
    echo "$1: window class $(xprop -id "$id" WM_CLASS), desktop entry says '$wm_class'" >&2
    return 1
  fi
  sleep 1.5 # the start timer
  # On a busy machine the first key press can come before the window has the focus: the
  # window gets the focus and the key again when it is still open after a while.
  for _attempt in 1 2 3; do
    xdotool windowfocus --sync "$id" 2>/dev/null || true
    xdotool key --clearmodifiers alt+x
    for _ in $(seq 100); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$app_pid" 2>/dev/null || break
  done
  if kill -0 "$app_pid" 2>/dev/null; then
    echo "Alt+X did not close the window" >&2
    cat "$work/out.log" >&2
    return 1
  fi
  wait "$app_pid"
  app_pid=""
}

run_once tessarine '^Tessarine Professional$'
settings="$TESSARINE_HOME/watermark.ini"
[ -s "$settings" ] || { echo "no settings file written" >&2; exit 1; }
first=$(stat -c %s "$settings")
[ "$first" -gt 4000 ] || { echo "settings file too small: $first bytes" >&2; exit 1; }
cp "$settings" "$work/first.ini"
run_once tessarine '^Tessarine Professional$'
cmp -s "$settings" "$work/first.ini" && { echo "second run saved nothing" >&2; exit 1; }
run_once brightloom '^Kestrane Brightloom'
[ -s "$TESSARINE_HOME/brightloom.ini" ] || { echo "no batch edition settings" >&2; exit 1; }
echo "window started, closed with Alt+X and restarted from its settings"
