#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs every Debian 12 package needed to build, test and run Tessarine.
# Quick when everything is present already: apt is only called for what is missing.
set -euo pipefail

PACKAGES=(
  # toolchain
  build-essential cmake ninja-build pkg-config ccache clang-format clang libclang-rt-14-dev
  # Qt 6: widgets, svg, print support
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev libgl-dev qt6-qpa-plugins
  # image codecs, metadata and colour
  libexiv2-dev libjpeg62-turbo-dev libpng-dev libtiff-dev libgif-dev
  libopenjp2-7-dev liblcms2-dev zlib1g-dev libimagequant-dev
  # photos from phones and cameras, and web formats: HEIF/AVIF, WebP, camera RAW
  libheif-dev libwebp-dev libraw-dev
  # network and video
  libcurl4-openssl-dev libavformat-dev libavcodec-dev libavutil-dev libswscale-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  # fonts with Arial-compatible metrics, for stable text tests
  fonts-liberation2 fontconfig shared-mime-info
  # independent readers used by the tests to check our output
  libimage-exiftool-perl imagemagick libtiff-tools libjpeg-turbo-progs poppler-utils ffmpeg
  webp libheif-examples
  # sharded batches: GNU parallel runs the parts, YAML checks the Kubernetes manifest
  parallel python3-yaml
  # an FTP server on loopback for the FTP tests
  python3-pyftpdlib
  # the other tools the batch benchmark measures against
  graphicsmagick libvips-tools
  # a real X server for the window tests and the screenshot
  xvfb xauth xdotool x11-utils
  # the journeys through the window's accessibility tree (AT-SPI on a session bus of their own)
  at-spi2-core python3-pyatspi dbus-daemon
  # a print server with a PDF queue, for the printing tests
  cups cups-client printer-driver-cups-pdf
  # the Debian package (library dependencies), its desktop entries and manual page checked,
  # the icon drawn at every size
  dpkg-dev desktop-file-utils groff-base librsvg2-bin
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
echo "Installing: ${missing[*]}"
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
