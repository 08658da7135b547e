#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copies the Breeze icons of the main window's commands into data/icons/breeze, and their
# Breeze Dark versions (for the dark theme) into data/icons/breeze-dark: each a small icon
# theme of its own, with the 16, 22 and 32 px folders of each icon (as in Breeze), an
# index.theme describing those folders, and the theme's licence as COPYING.
#   scripts/bundle-icons.sh [ICONS_DIR]    (default /usr/share/icons)
# The icon names are read from the table of src/app/shell/ActionIcons.cpp: the second string
# of each {"objectName", "icon"} line. Run again whenever that table changes.
set -euo pipefail
cd "$(dirname "$0")/.."

icons_dir=${1:-/usr/share/icons}
table=src/app/shell/ActionIcons.cpp
copyright=/usr/share/doc/breeze-icon-theme/copyright
lgpl=/usr/share/common-licenses/LGPL-3

for f in "$copyright" "$lgpl"; do
    [ -f "$f" ] || { echo "bundle-icons: $f is missing" >&2; exit 1; }
done

mapfile -t icons < <(sed -nE 's/^[[:space:]]*\{"[^"]+", "([^"]+)"\},.*$/\1/p' "$table" |
    LC_ALL=C sort -u)
[ "${#icons[@]}" -gt 0 ] || { echo "bundle-icons: no icon names in $table" >&2; exit 1; }

# Each icon comes from the first of these contexts that has it, in every size it has there.
contexts=(actions places mimetypes status devices preferences apps categories emblems applets
    emotes animations)
sizes=(16 22 32)

# bundle SOURCE_THEME OUT_DIR NAME
bundle() {
src=$1 out=$2 name=$3
[ -f "$src/index.theme" ] ||
    { echo "bundle-icons: no Breeze theme in $src (apt-get install breeze-icon-theme)" >&2; exit 1; }
rm -rf -- "$out"
mkdir -p "$out"
declare -A used=() # the folders copied into, "actions/22"

copy() { # copy CONTEXT/SIZE ICON, following symbolic links
    mkdir -p "$out/$1"
    cp -L "$src/$1/$2.svg" "$out/$1/$2.svg"
    used[$1]=1
}

missing=()
for icon in "${icons[@]}"; do
    found=
    for ctx in "${contexts[@]}"; do
        for size in "${sizes[@]}"; do
            if [ -e "$src/$ctx/$size/$icon.svg" ]; then
                copy "$ctx/$size" "$icon"
                found=1
            fi
        done
        [ -z "$found" ] || break
    done
    if [ -z "$found" ]; then
        # Not in 16, 22 or 32: take the other plain sizes there are (no @2x, no symbolic).
        for ctx in "${contexts[@]}"; do
            for dir in "$src/$ctx"/*/; do
                dir=${dir%/}
                case ${dir##*/} in *@* | symbolic) continue ;; esac
                if [ -e "$dir/$icon.svg" ]; then
                    copy "$ctx/${dir##*/}" "$icon"
                    found=1
                fi
            done
            [ -z "$found" ] || break
        done
    fi
    [ -n "$found" ] || missing+=("$icon")
done
if [ "${#missing[@]}" -gt 0 ]; then
    echo "bundle-icons: not in $src: ${missing[*]}" >&2
    exit 1
fi

# index.theme: each folder's entry as Breeze's own index.theme has it.
mapfile -t dirs < <(printf '%s\n' "${!used[@]}" | LC_ALL=C sort -t/ -k1,1 -k2,2n)
{
    echo "[Icon Theme]"
    echo "Name=$name"
    echo "Comment=The Breeze icons Tessarine uses (Breeze by the KDE VDG, LGPL-3.0-or-later)"
    echo "Inherits=hicolor"
    echo "FollowsColorScheme=true"
    echo "Directories=$(IFS=,; echo "${dirs[*]}")"
    for d in "${dirs[@]}"; do
        echo
        entry=$(awk -v head="[$d]" '
            $0 == head { on = 1; print; next }
            /^\[/ { on = 0 }
            on && /^[A-Za-z]+=/ { print }' "$src/index.theme")
        [ -n "$entry" ] || { echo "bundle-icons: $d has no entry in index.theme" >&2; exit 1; }
        echo "$entry"
    done
} >"$out/index.theme"

{
    echo "The icons in this folder are unchanged copies of icons of the Breeze icon theme"
    echo "(https://invent.kde.org/frameworks/breeze-icons), licensed under the GNU Lesser"
    echo "General Public License, version 3 or later. Its copyright file and the licence"
    echo "text follow; the GNU General Public License version 3, on which the LGPL builds, is"
    echo "in the LICENSE file of Tessarine's sources."
    echo
    echo "=============================================================================="
    cat "$copyright"
    echo
    echo "=============================================================================="
    cat "$lgpl"
} >"$out/COPYING"

echo "bundle-icons: ${#icons[@]} icons in ${#dirs[@]} folders of $out: $(du -sh "$out" | cut -f1)"
}

bundle "$icons_dir/breeze" data/icons/breeze "Tessarine Breeze"
bundle "$icons_dir/breeze-dark" data/icons/breeze-dark "Tessarine Breeze Dark"
