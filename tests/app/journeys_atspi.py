"""Journeys through the real Tessarine window, read and pressed through AT-SPI and xdotool.

    journeys_atspi.py BIN_DIR SOURCE_DIR PHOTOS_DIR WORK_DIR
"""
import glob
import hashlib
import os
import subprocess
import sys
import time

import pyatspi

# Paths as the program shows them: absolute, without "." or ".." (links are not resolved).
BIN, SOURCE, PHOTOS, WORK = (os.path.normpath(os.path.abspath(p)) for p in sys.argv[1:5])
HOME = os.environ["TESSARINE_HOME"]
WMK = os.path.join(SOURCE, "data", "samples", "sample.wmk")


def fail(message):
    print("journeys: " + message, file=sys.stderr)
    sys.exit(1)


def wait(what, condition, seconds=30):
    end = time.time() + seconds
    while time.time() < end:
        value = condition()
        if value:
            return value
        time.sleep(0.2)
    fail("timed out waiting for " + what)


def nodes(root, role=None, name=None, showing=True):
    """Every node below root with the role and name, visible ones only."""
    out = []
    def walk(a, depth):
        if depth > 14:
            return
        try:
            if showing and depth > 1 and not a.getState().contains(pyatspi.STATE_SHOWING):
                return
            if (role is None or a.getRoleName() == role) and (name is None or a.name == name):
                out.append(a)
            for c in a:
                walk(c, depth + 1)
        except Exception:  # a node that went away while walking
            pass
    walk(root, 0)
    return out


def app():
    for a in pyatspi.Registry.getDesktop(0):
        try:
            if any(w.getRoleName() == "frame" and w.name.startswith("Tessarine") for w in a):
                return a
        except Exception:
            pass
    return None


def text_of(node):
    try:
        t = node.queryText()
        return t.getText(0, -1)
    except Exception:
        return node.name


def file_list(a):
    files = [f for f in nodes(a, "frame", "Files")]
    if not files:
        return []
    lists = nodes(files[0], "list")
    return [i.name for i in nodes(lists[0], "list item")] if lists else []


def status_path(a):
    """The status bar's photo panel: a label holding a path."""
    for label in nodes(a, "label"):
        if label.name.startswith("/"):
            return label.name
    return None


def click(node):
    """A real mouse click in the middle of a node."""
    x, y, w, h = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    subprocess.run(["xdotool", "mousemove", "--sync", str(x + w // 2), str(y + h // 2),
                    "click", "1"], check=True)


def digest(folder):
    h = hashlib.sha256()
    for p in sorted(glob.glob(os.path.join(folder, "**"), recursive=True)):
        if os.path.isfile(p):
            h.update(p.encode())
            with open(p, "rb") as f:
                h.update(f.read())
    return h.hexdigest()


def start(*args):
    log = open(os.path.join(WORK, "app.log"), "ab")
    return subprocess.Popen([os.path.join(BIN, "tessarine"), "/noflash", *args],
                            stdout=log, stderr=log)


def close(proc):
    proc.terminate()
    try:
        proc.wait(20)
    except subprocess.TimeoutExpired:
        proc.kill()


def journey_named_photos():
    """A batch from the command line saves its destination; photos named on the command line
    afterwards open in the file list and nothing is written."""
    src = os.path.join(WORK, "named", "src")
    dest = os.path.join(WORK, "named", "dest")
    os.makedirs(src)
    os.makedirs(dest)
    for name, colour in (("a.jpg", "red"), ("b.jpg", "blue")):
        subprocess.run(["convert", "-size", "320x240", "xc:" + colour, os.path.join(src, name)],
                       check=True)
    run = start("/s", src, "/d", dest, "/w", WMK)
    try:
        run.wait(90)  # a run that goes to its end closes the program
    except subprocess.TimeoutExpired:
        close(run)
        fail("the command-line batch did not end")
    if sorted(os.listdir(dest)) != ["a.jpg", "b.jpg"]:
        fail("the command-line batch wrote %s" % sorted(os.listdir(dest)))
    before = digest(dest)
    proc = start(os.path.join(src, "a.jpg"), os.path.join(src, "b.jpg"))
    try:
        a = wait("the window", app)
        wait("the photos in the file list",
             lambda: file_list(a) == ["a.jpg", "b.jpg"] or None)
        time.sleep(3)  # the start timer has long fired: a run would have begun
        if proc.poll() is not None:
            fail("the window closed: a batch ran")
        if digest(dest) != before:
            fail("photos named on the command line started a batch into the saved destination")
    finally:
        close(proc)
    print("named photos: listed, no batch")


def journey_damaged_settings():
    """A damaged settings file: the window says so once, naming where the copy was kept."""
    for f in glob.glob(os.path.join(HOME, "*")):
        if os.path.isfile(f):
            os.remove(f)
    settings = os.path.join(HOME, "watermark.ini")
    with open(settings, "wb") as f:
        f.write(b"\x5a" * 200)
    proc = start()
    try:
        a = wait("the window", app)

        def notice():
            for label in nodes(a, "label"):
                if label.name.startswith("Invalid file format."):
                    return label
            return None
        label = wait("the damaged-file notice", notice)
        if settings + ".damaged" not in label.name:
            fail("the notice does not say where the copy was kept: " + label.name)
        box = label
        while box is not None and box.getRoleName() not in ("dialog", "alert"):
            box = box.parent
        ok = [b for b in nodes(box or a, "push button") if b.name in ("OK", "&OK")]
        if not ok:
            fail("the notice has no OK button")
        click(ok[0])
        wait("the notice to close", lambda: notice() is None or None, 10)
        if not os.path.exists(settings + ".damaged"):
            fail("the damaged file was not kept")
    finally:
        close(proc)
    # The next start says nothing.
    proc = start()
    try:
        a = wait("the window", app)
        time.sleep(3)
        if any(l.name.startswith("Invalid file format.") for l in nodes(a, "label")):
            fail("the notice came again")
    finally:
        close(proc)
    print("damaged settings: told once, copy kept")


def journey_phone_photos():
    """Phone photos (HEIF) named on the command line are listed; clicking each shows it, and the
    status bar names it (a photo that could not be shown names the error instead)."""
    heic = sorted(glob.glob(os.path.join(PHOTOS, "heic", "**", "*.*"), recursive=True))
    if not heic:
        fail("no phone photos in " + PHOTOS)
    proc = start(*heic)
    try:
        a = wait("the window", app)
        names = [os.path.basename(p) for p in heic]
        wait("the phone photos in the file list",
             lambda: sorted(file_list(a)) == sorted(names) or None)
        files = nodes(a, "frame", "Files")[0]
        for path in heic:
            item = [i for i in nodes(files, "list item") if i.name == os.path.basename(path)][0]
            click(item)
            wait("the status bar to name %s (it shows %s)" % (path, status_path(a)),
                 lambda: status_path(a) == path or None, 60)
    finally:
        close(proc)
    print("phone photos: %d listed, each shown" % len(heic))


journey_named_photos()
journey_damaged_settings()
journey_phone_photos()
print("journeys: all passed")
