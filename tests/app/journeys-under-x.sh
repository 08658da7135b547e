#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Journeys through the real program under a real X server, driven and read through its
# accessibility tree (AT-SPI) and real mouse input, as a person (or a screen reader) meets it:
# photos named on the command line, a damaged settings file, phone photos, a text stamped by a
# batch from the menu, PNG output, a search by camera model, a watermark renamed in the library,
# photos printed to a PDF file and to a CUPS queue through the print dialogs, a batch preview
# flagging texts that read poorly and keeping them legible, and more.
# JOURNEYS="batch_text search_camera" runs only those.
# Usage: journeys-under-x.sh BIN_DIR SOURCE_DIR PHOTOS_DIR
set -euo pipefail
bin=$1 source=$2 photos=$3
for tool in dbus-run-session convert; do
  command -v "$tool" >/dev/null || { echo "no $tool: skipped"; exit 77; }
done
[ -x /usr/libexec/at-spi-bus-launcher ] || { echo "no AT-SPI bus: skipped"; exit 77; }
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || { echo "no pyatspi: skipped"; exit 77; }
# Wide enough for the file list's bar to show its buttons beside the filter box (which takes
# all but 160 pixels of the bar, up to the width of its text).
XVFB_SCREEN=${XVFB_SCREEN:-1920x1400}
source "$(dirname "$0")/xvfb.sh"
# Qt offers its accessibility tree on the AT-SPI bus of this session only.
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 NO_AT_BRIDGE=0
dbus-run-session -- bash -c '
  /usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
  launcher=$!
  status=0
  /usr/bin/python3 "$0" "$@" || status=$?
  kill $launcher 2>/dev/null || true
  exit $status
' "$(dirname "$0")/journeys_atspi.py" "$bin" "$source" "$photos" "$work"
