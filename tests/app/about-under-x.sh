#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Starts the program under a real X server (Xvfb) and catches the about box it shows as the
# start-up splash: a 442 x 265 window titled with the program's title and version, drawn in
# many colours (the gradient and the texts). With a second argument, the picture is kept there.
# Usage: about-under-x.sh BIN_DIR [SCREENSHOT.png]
set -euo pipefail
bin=$1
keep=${2:-}
source "$(dirname "$0")/xvfb.sh"
command -v import >/dev/null || { echo "no ImageMagick import: skipped"; exit 77; }

version=$("$bin/tessarine" --version | awk '{print $NF}')
title="Tessarine Professional $version"

for attempt in 1 2 3; do
  "$bin/tessarine" >"$work/out.log" 2>&1 &
  app_pid=$!
  id=""
  for _ in $(seq 400); do
    id=$(xdotool search --name "^$title\$" 2>/dev/null | head -1) && [ -n "$id" ] && break
    sleep 0.025
  done
  colours=0
  if [ -n "$id" ]; then
    # Caught once it is painted (the gradient and the texts), before the splash goes.
    for _ in $(seq 60); do
      info=$(xdotool getwindowgeometry "$id" 2>/dev/null) || break
      geometry=$(awk '/Geometry/ {print $2}' <<<"$info")
      position=$(awk '/Position/ {print $2}' <<<"$info")
      # The screen's picture where the box is: a grab of the box's own window can wait for
      # ever once the splash goes.
      if timeout 5 import -window root -crop "${geometry}+${position%,*}+${position#*,}" +repage \
        "$work/shot.png" 2>/dev/null; then
        colours=$(identify -format '%k' "$work/shot.png" 2>/dev/null || echo 0)
        if [ "$colours" -gt 200 ]; then
          mv "$work/shot.png" "$work/about.png"
          break
        fi
      fi
      sleep 0.05
    done
  fi
  kill "$app_pid" 2>/dev/null || true
  wait "$app_pid" 2>/dev/null || true
  app_pid=""
  [ -s "$work/about.png" ] && break
  echo "attempt $attempt: the about box went before it was caught" >&2
done

[ -n "$id" ] || { echo "no window titled '$title'" >&2; cat "$work/out.log" >&2; exit 1; }
[ "$geometry" = "442x265" ] || { echo "about box is $geometry, not 442x265" >&2; exit 1; }
[ -s "$work/about.png" ] || { echo "no picture of the about box" >&2; exit 1; }
size=$(identify -format '%wx%h' "$work/about.png")
[ "$size" = "442x265" ] || { echo "picture is $size" >&2; exit 1; }
[ "$colours" -gt 200 ] || { echo "the about box looks empty ($colours colours)" >&2; exit 1; }
[ -n "$keep" ] && cp "$work/about.png" "$keep"
echo "about box '$title' shown: $geometry, $colours colours"
