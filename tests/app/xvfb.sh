# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the tests that run under a real X server: checks for Xvfb and xdotool (exit 77
# skips the test), starts Xvfb on a free display in a scratch folder `$work`, points the
# program's home and runtime folders there, and cleans up at exit (also killing `$app_pid`).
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
# -noreset: the server otherwise resets when its last client leaves and refuses connections
# meanwhile (a program started just then cannot open the display).
Xvfb -displayfd 3 -screen 0 "${XVFB_SCREEN:-1600x1000}x24" -nolisten tcp -noreset \
  >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")"
export TESSARINE_HOME="$work/home" XDG_RUNTIME_DIR="$work/run"
mkdir -p "$TESSARINE_HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM
# Web and help pages the program opens (the desktop's xdg-open) are only noted.
mkdir -p "$work/bin"
printf '#!/bin/sh\necho "$@" >>"%s/opened.log"\n' "$work" >"$work/bin/xdg-open"
chmod +x "$work/bin/xdg-open"
export PATH="$work/bin:$PATH"
