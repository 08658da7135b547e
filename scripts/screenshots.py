# SPDX-License-Identifier: GPL-3.0-or-later
"""The README's screenshots, taken by scripts/screenshot.sh under Xvfb.

    screenshots.py PROGRAM SAMPLES_DIR OUT_DIR
"""
import os
import subprocess
import sys
import time

import pyatspi

PROGRAM, SAMPLES, OUT = sys.argv[1:4]


def shot(name):
    path = os.path.join(OUT, name + ".png")
    subprocess.run(["import", "-window", "root", path], check=True)
    print(path, "written")


def find(root, role, name, depth=0):
    if depth > 14:
        return None
    try:
        kind = root.getRoleName()
        if (kind == role or (role is None and kind != "menu item")) and root.name == name and \
                root.getState().contains(pyatspi.STATE_SHOWING):
            return root
        for child in root:
            found = find(child, role, name, depth + 1)
            if found:
                return found
    except Exception:
        pass
    return None


def wait_for(what):
    for _ in range(150):
        found = what()
        if found:
            return found
        time.sleep(0.2)
    sys.exit("screenshots: gave up waiting")


def click(node):
    x, y, w, h = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    subprocess.run(["xdotool", "mousemove", "--sync", str(x + w // 2), str(y + h // 2),
                    "click", "1"], check=True)
    time.sleep(1.5)


def app():
    for a in pyatspi.Registry.getDesktop(0):
        try:
            if any(w.getRoleName() == "frame" and w.name.startswith("Tessarine") for w in a):
                return a
        except Exception:
            pass
    return None


def menu(a, *path):
    click(wait_for(lambda: find(a, "menu item", path[0])))
    for name in path[1:]:
        item = wait_for(lambda: next((m for m in [find(a, "menu item", name)]
                                      if m and m.parent.getRoleName() != "menu bar"), None))
        click(item)


def dialog_shot(a, title, name, close):
    d = wait_for(lambda: next((w for w in a if w.getRoleName() == "dialog" and w.name == title),
                              None))
    time.sleep(1)
    shot(name)
    click(wait_for(lambda: find(d, "push button", close)))


proc = subprocess.Popen([PROGRAM, "/noflash", os.path.join(SAMPLES, "harbour.jpg"),
                         os.path.join(SAMPLES, "meadow.jpg"), os.path.join(SAMPLES, "portrait.jpg")],
                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
try:
    a = wait_for(app)
    time.sleep(4)  # the start timer and the first photo
    click(wait_for(lambda: find(a, "push button", "Text")))
    click(wait_for(lambda: find(a, None, "Bottom right")))
    shot("main-window")
    for tab in ["Crop", "Collage", "FTP", "Search", "Frames"]:
        click(wait_for(lambda: find(a, "page tab", tab)))
        shot("tab-" + tab.lower())
    click(wait_for(lambda: find(a, "page tab", "Working")))
    menu(a, "Options", "Convert and rename options")
    dialog_shot(a, "Convert and rename options", "dialog-output", "Cancel")
    menu(a, "File", "Print current image")
    dialog_shot(a, "Print", "dialog-print", "Cancel")
    menu(a, "Help", "About")
    about = wait_for(lambda: next((w for w in a if w.getRoleName() in ("dialog", "frame") and
                                   w.name.startswith("Tessarine Professional ")), None))
    time.sleep(1)
    shot("dialog-about")
finally:
    proc.terminate()
