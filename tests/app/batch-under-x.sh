#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a batch from the menu under a real X server (Xvfb) with real input from xdotool.
# Usage: batch-under-x.sh BIN_DIR
set -euo pipefail
bin=$1
XVFB_SCREEN=1920x1400
source "$(dirname "$0")/xvfb.sh"
export HOME="$TESSARINE_HOME" TESSARINE_LANGID=1033
"$bin/batch_under_x"
