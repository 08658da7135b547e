#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package with CPack and checks it: what it holds, that its dependencies can
# be installed here, that the unpacked program runs (both editions, data found beside it), that
# its desktop entries validate and its manual page renders without warnings.
# Usage: package-check.sh BUILD_DIR CPACK
set -euo pipefail
build=$1
cpack=$2
for tool in dpkg-deb desktop-file-validate groff; do
  command -v "$tool" >/dev/null || { echo "no $tool: skipped"; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

(cd "$build" && "$cpack" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1) ||
  { cat "$work/cpack.log" >&2; exit 1; }
deb=$(ls "$work"/out/tessarine_*_amd64.deb 2>/dev/null || ls "$work"/out/tessarine_*.deb)
[ -s "$deb" ] || { echo "no package made" >&2; exit 1; }
version=$(dpkg-deb -f "$deb" Version)

root="$work/root"
dpkg-deb -x "$deb" "$root"
for f in usr/bin/tessarine usr/share/tessarine/Languages/custom.lan \
         usr/share/tessarine/Languages/German.lan usr/share/tessarine/help/index.html \
         usr/share/tessarine/help/whatsnew.html usr/share/tessarine/help/faq.html \
         usr/share/tessarine/frames/Film.png usr/share/tessarine/samples/harbour.jpg \
         usr/share/applications/tessarine.desktop usr/share/applications/brightloom.desktop \
         usr/share/icons/hicolor/scalable/apps/tessarine.svg usr/share/man/man1/tessarine.1; do
  [ -e "$root/$f" ] || { echo "the package lacks $f" >&2; exit 1; }
done
for n in 16 24 32 48 64 128 256; do
  size=$(identify -format '%wx%h' "$root/usr/share/icons/hicolor/${n}x${n}/apps/tessarine.png")
  [ "$size" = "${n}x${n}" ] || { echo "icon ${n}x${n} is $size" >&2; exit 1; }
done
[ "$(readlink "$root/usr/bin/brightloom")" = tessarine ] ||
  { echo "brightloom is not a link to tessarine" >&2; exit 1; }
# The movie encoder is a module beside the program, loaded when a movie is made: the program
# itself does not load FFmpeg at every start.
module="$root/usr/lib/tessarine/libtessarine-avi.so"
[ -e "$module" ] || { echo "the package lacks the movie encoder module" >&2; exit 1; }
# Its libraries are all found here, and it offers its one entry point.
if ldd "$module" | grep -q 'not found'; then
  echo "the movie encoder module lacks libraries: $(ldd "$module" | grep 'not found')" >&2; exit 1
fi
readelf --dyn-syms -W "$module" | grep -q ' tessarine_avi_encoder$' ||
  { echo "the movie encoder module has no entry point" >&2; exit 1; }
if readelf -d "$root/usr/bin/tessarine" | grep -q 'NEEDED.*libav'; then
  echo "the program itself loads FFmpeg" >&2; exit 1
fi

# The unpacked program, with the libraries of this system.
export TESSARINE_HOME="$work/home" XDG_CONFIG_HOME="$work/config"
out=$("$root/usr/bin/tessarine" --version)
[ "$out" = "Tessarine Professional $version" ] || { echo "--version said: $out" >&2; exit 1; }
out=$("$root/usr/bin/brightloom" --version)
[ "$out" = "Kestrane Brightloom $version" ] || { echo "brightloom --version said: $out" >&2; exit 1; }
"$root/usr/bin/tessarine" --help | grep -q "batch" || { echo "--help says nothing of batch" >&2; exit 1; }
"$root/usr/bin/tessarine" info "$root/usr/share/tessarine/samples/harbour.jpg" | grep -q "^Name:" ||
  { echo "info failed on the shipped sample" >&2; exit 1; }

desktop-file-validate "$root/usr/share/applications/tessarine.desktop" \
  "$root/usr/share/applications/brightloom.desktop"
warnings=$(groff -man -Tutf8 -ww -z "$root/usr/share/man/man1/tessarine.1" 2>&1)
[ -z "$warnings" ] || { echo "manual page: $warnings" >&2; exit 1; }

# Every dependency can be had from the system's package sources.
if command -v apt-get >/dev/null; then
  apt-get -s -q install "$deb" >"$work/apt.log" 2>&1 || { cat "$work/apt.log" >&2; exit 1; }
fi
echo "package $(basename "$deb") checked"
