#!/usr/bin/env bash
# Starts the program under a real X server (Xvfb): the main window shows with the edition's
# title, Alt+X (fileExit) closes it and writes the settings file, and the next start comes up
# again from those settings. The batch edition starts under its own title.
# Usage: window-under-x.sh BIN_DIR
set -euo pipefail
bin=$1
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "no $tool: skipped"; exit 77; }
done
work=$(mktemp -d)
xvfb_pid=""
app_pid=""
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")"
export TESSARINE_HOME="$work/home" XDG_RUNTIME_DIR="$work/run"
mkdir -p "$TESSARINE_HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM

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

# Starts the program as $1, waits for the title $2, closes it with Alt+X.
run_once() {
  "$bin/$1" /noflash >"$work/out.log" 2>&1 &
  app_pid=$!
  id=$(wait_window "$2")
  sleep 1.5 # the start timer
  xdotool windowfocus --sync "$id" 2>/dev/null || true
  xdotool key --clearmodifiers alt+x
  for _ in $(seq 200); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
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
