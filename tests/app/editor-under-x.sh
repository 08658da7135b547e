#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the editor check under a real X server (Xvfb) with real input from xdotool.
# Usage: editor-under-x.sh BIN_DIR
set -euo pipefail
bin=$1
source "$(dirname "$0")/xvfb.sh"
export HOME="$TESSARINE_HOME" TESSARINE_LANGID=1033
"$bin/editor_under_x"
