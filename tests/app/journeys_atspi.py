# SPDX-License-Identifier: GPL-3.0-or-later
"""Journeys through the real Tessarine window, read and pressed through AT-SPI and xdotool.

    journeys_atspi.py BIN_DIR SOURCE_DIR PHOTOS_DIR WORK_DIR
"""
import glob
import hashlib
import os
import pwd
import re
import shutil
import subprocess
import sys
import time

import pyatspi

# Paths as the program shows them: absolute, without "." or ".." (links are not resolved).
BIN, SOURCE, PHOTOS, WORK = (os.path.normpath(os.path.abspath(p)) for p in sys.argv[1:5])
HOME = os.environ["TESSARINE_HOME"]
WMK = os.path.join(SOURCE, "data", "samples", "sample.wmk")


def screenshot(path):
    """The whole screen as a person sees it (ImageMagick)."""
    subprocess.run(["import", "-window", "root", path], capture_output=True)
    return path


def fail(message):
    """Ends the journeys; the screen at that moment is kept beside the program."""
    shot = screenshot(os.path.join(os.environ.get("JOURNEY_SHOTS", BIN), "journey-failure.png"))
    print("journeys: %s (the screen: %s)" % (message, shot), file=sys.stderr)
    sys.exit(1)


def wait(what, condition, seconds=30):
    end = time.time() + seconds
    while time.time() < end:
        value = condition()
        if value:
            return value
        time.sleep(0.2)
    fail("timed out waiting for " + what)


# The roles of the rows and cells of lists, tables and trees, and of their containers: a
# search for anything else need not visit the hundreds of rows a folder tree may show (each
# visit is a round trip to the program, slow under the sanitizers).
ITEM_ROLES = {"list item", "table cell", "tree item", "table row", "table column header",
              "table row header", "column header", "row header"}
ITEM_CONTAINERS = {"list", "table", "tree", "tree table"}


def nodes(root, role=None, name=None, showing=True):
    """Every node below root with the role and name, visible ones only."""
    out = []
    skip_items = role is not None and role not in ITEM_ROLES
    def walk(a, depth):
        if depth > 14:
            return
        try:
            if showing and depth > 1 and not a.getState().contains(pyatspi.STATE_SHOWING):
                return
            kind = a.getRoleName()
            if (role is None or kind == role) and (name is None or a.name == name):
                out.append(a)
            if skip_items and kind in ITEM_CONTAINERS:
                return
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


def start(*args, home=None):
    """The program, with its settings in HOME (or `home`, which is then also the user's home:
    its Pictures folder is where a first start opens)."""
    log = open(os.path.join(WORK, "app.log"), "ab")
    env = dict(os.environ)
    if home:
        env["HOME"] = env["TESSARINE_HOME"] = home
    return subprocess.Popen([os.path.join(BIN, "tessarine"), "/noflash", *args],
                            stdout=log, stderr=log, env=env)


def key(*keys):
    subprocess.run(["xdotool", "key", "--delay", "80", *keys], check=True)


def type_text(text):
    subprocess.run(["xdotool", "type", "--delay", "40", text], check=True)


def one(root, role, name=None, what=None):
    """The first visible node of the role and name, waited for."""
    return wait(what or "%s %r" % (role, name), lambda: (nodes(root, role, name) or [None])[0], 20)


def dialog(a, title):
    """A top-level dialog of the program with this title."""
    def find():
        for w in a:
            try:
                if w.getRoleName() == "dialog" and w.name == title:
                    return w
            except Exception:
                pass
        return None
    return wait("the dialog " + title, find, 20)


def menu(a, *path):
    """Clicks through the menu bar: menu(a, "File", "Batch watermark")."""
    bar = one(a, "menu bar")
    click(one(bar, "menu item", path[0]))
    for name in path[1:]:
        item = wait("the menu item " + name,
                    lambda: ([m for m in nodes(a, "menu item", name)
                              if m.parent.getRoleName() != "menu bar"] or [None])[0], 10)
        click(item)


def choose_folder(dlg, folder, new_name=None):
    """The folder picker, as a person uses it with the keyboard: from the tree's root, each
    part of the path typed and opened; then, if asked, a new folder made there and named."""
    def shows(path):
        return lambda: any(l.name == path for l in nodes(dlg, "label")) or None

    click(one(dlg, "table cell", "/"))
    path = ""
    for part in folder.strip("/").split("/"):
        path += "/" + part
        key("Right")
        # The tree lists a folder's children in the background: type only once they are there.
        wait("the picker to list " + path,
             lambda: nodes(dlg, "table cell", part, showing=False) or None, 30)
        type_text(part)
        wait("the picker to show " + path, shows(path), 30)
    if new_name:
        click(one(dlg, "push button", "New folder"))
        time.sleep(0.5)
        key("ctrl+a")
        type_text(new_name)
        key("Return")
        target = os.path.join(folder, new_name)
        wait("the picker to show " + target, shows(target), 30)
    click(one(dlg, "push button", "OK"))


def pixels_changed(before, after):
    """How many pixels differ clearly between two photos of the same size (ImageMagick)."""
    r = subprocess.run(["compare", "-metric", "AE", "-fuzz", "20%", before, after, "null:"],
                       capture_output=True, text=True)
    return int(float(r.stderr.split()[0]))


def fresh_home(name):
    home = os.path.join(WORK, name, "home")
    os.makedirs(os.path.join(home, "Pictures"))
    return home


def plain_photos(folder, names, colour="gray60", size="640x480"):
    for n in names:
        subprocess.run(["convert", "-size", size, "xc:" + colour, os.path.join(folder, n)],
                       check=True)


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


def batch_from_menu(home, out_name, format_tab=None):
    """Opens the photos of the home's Pictures folder, inserts a text, and runs File > Batch
    watermark into a new folder `out_name` beside Pictures. Returns that folder."""
    proc = start(home=home)
    try:
        a = wait("the window", app)
        pictures = os.path.join(home, "Pictures")
        count = len(os.listdir(pictures))
        wait("the photos of Pictures in the file list", lambda: len(file_list(a)) == count or None)
        click(one(a, "push button", "Text"))
        menu(a, "File", "Batch watermark")
        options = dialog(a, "Convert and rename options")
        if format_tab:
            click(one(options, "page tab", format_tab))
        click(one(options, "push button", "OK"))
        choose_folder(dialog(a, "Tessarine Professional"), home, out_name)
        out = os.path.join(home, out_name)
        wait("the status bar to report the run",
             lambda: any(l.name.startswith("%d written" % count) for l in nodes(a, "label"))
             or None, 90)
        return out
    finally:
        close(proc)


def journey_batch_text():
    """Photos opened, a text inserted, Batch watermark from the menu into a new folder: every
    photo is written there, each with the text on it."""
    home = fresh_home("batch")
    names = ["a.jpg", "b.jpg", "c.jpg"]
    plain_photos(os.path.join(home, "Pictures"), names)
    out = batch_from_menu(home, "stamped")
    if sorted(os.listdir(out)) != names:
        fail("the batch wrote %s" % sorted(os.listdir(out)))
    for n in names:
        changed = pixels_changed(os.path.join(home, "Pictures", n), os.path.join(out, n))
        if changed < 500:
            fail("%s carries no text (%d pixels changed)" % (n, changed))
    print("batch with a text: %d photos stamped" % len(names))


def journey_png_output():
    """PNG chosen in the output options: the batch writes PNG files."""
    home = fresh_home("png")
    plain_photos(os.path.join(home, "Pictures"), ["a.jpg", "b.tif"])
    out = batch_from_menu(home, "as-png", "PNG")
    if sorted(os.listdir(out)) != ["a.png", "b.png"]:
        fail("PNG output wrote %s" % sorted(os.listdir(out)))
    for n in os.listdir(out):
        kind = subprocess.run(["identify", "-format", "%m", os.path.join(out, n)],
                              capture_output=True, text=True).stdout
        if kind != "PNG":
            fail("%s is %s, not PNG" % (n, kind))
    print("PNG output: PNG files written")


def combo_choose(combo, item):
    """Opens a drop-down list and picks an entry by typing its start, as with the keyboard."""
    click(combo)
    time.sleep(0.5)
    type_text(item)
    key("Return")
    wait("the list to show " + item, lambda: combo.name == item or None, 10)


def journey_search_camera():
    """The Search tab finds, in the folder and its subfolders, the photos of one camera."""
    home = fresh_home("search")
    pictures = os.path.join(home, "Pictures")
    for sub in ("gps", "exif-org"):
        shutil.copytree(os.path.join(PHOTOS, "jpg", sub), os.path.join(pictures, sub))
    for n in ("Canon_40D.jpg", "Nikon_D70.jpg"):
        shutil.copy(os.path.join(PHOTOS, "jpg", n), pictures)
    expected = sorted(n for n in os.listdir(os.path.join(pictures, "gps"))
                      if subprocess.run(["exiftool", "-s3", "-Model", os.path.join(pictures, "gps", n)],
                                        capture_output=True, text=True).stdout.strip()
                      == "COOLPIX P6000")
    if not expected:
        fail("no COOLPIX P6000 photos among the samples")
    proc = start(home=home)
    try:
        a = wait("the window", app)
        wait("the photos of Pictures", lambda: len(file_list(a)) == 2 or None)
        click(one(a, "check box", "Recursive"))
        click(one(a, "page tab", "Search"))
        exif = one(a, "panel", "What other EXIF data does it match?")
        field, operator = nodes(exif, "combo box")[:2]
        combo_choose(field, "Model")
        combo_choose(operator, "Contains")
        click(one(exif, "text"))
        type_text("P6000")
        click(one(a, "push button", "Search"))
        wait("the camera's photos in the file list (it shows %s)" % sorted(file_list(a)),
             lambda: sorted(file_list(a)) == expected or None, 60)
    finally:
        close(proc)
    print("search: %d photos of the COOLPIX P6000 found" % len(expected))


def journey_rename_watermark():
    """Watermark > Rename watermark renames the current watermark of the library in place."""
    home = fresh_home("library")
    library = os.path.join(home, "Documents", "My watermarks")
    os.makedirs(library)
    shutil.copy(WMK, os.path.join(library, "Holiday.wmk"))
    shutil.copy(WMK, os.path.join(library, "Studio.wmk"))
    plain_photos(os.path.join(home, "Pictures"), ["a.jpg"])  # the library's commands need one
    proc = start(home=home)
    try:
        a = wait("the window", app)
        wait("the photo in the file list", lambda: file_list(a) == ["a.jpg"] or None)
        panel = one(a, "frame", "Side panel")
        time.sleep(2)  # the library is read once the window is up
        click(one(panel, "check box", "Watermark"))
        click(one(panel, "table cell", "Holiday"))
        time.sleep(1)
        menu(a, "Watermark", "Rename watermark")
        time.sleep(0.5)
        key("ctrl+a")
        type_text("Wedding")
        key("Return")
        wait("the library to list Wedding",
             lambda: nodes(panel, "table cell", "Wedding") or None, 10)
        files = sorted(os.listdir(library))
        if files != ["Studio.wmk", "Wedding.wmk"]:
            fail("the library folder holds %s" % files)
    finally:
        close(proc)
    print("library: watermark renamed")

def press(node):
    """Presses a control through its accessible action, as a screen reader does (for controls
    a toolbar keeps in its overflow, out of the mouse's reach)."""
    action = node.queryAction()
    for i in range(action.nActions):
        if action.getName(i) in ("press", "click", "toggle", "Press", "Toggle"):
            action.doAction(i)
            return
    action.doAction(0)


def pixel(path, x, y):
    """The colour of one pixel of a written photo, as ImageMagick reads it."""
    out = subprocess.run(["convert", path, "-format", "%%[fx:int(255*p{%d,%d}.r)],"
                          "%%[fx:int(255*p{%d,%d}.g)],%%[fx:int(255*p{%d,%d}.b)]"
                          % (x, y, x, y, x, y), "info:"], capture_output=True, text=True,
                         check=True).stdout
    return tuple(int(v) for v in out.split(","))


def journey_flip_size_sepia():
    """The image toolbar and the output options as a first start offers them: the size box
    reads 640x480 and a batch writes that size; Flip horizontal mirrors the written photo;
    Sepia in the output options tints it warm."""
    home = fresh_home("flip")
    pictures = os.path.join(home, "Pictures")
    # Left half red, right half blue, 1000x600.
    subprocess.run(["convert", "-size", "500x600", "xc:red", "-size", "500x600", "xc:blue",
                    "+append", os.path.join(pictures, "halves.jpg")], check=True)
    proc = start(home=home)
    try:
        a = wait("the window", app)
        wait("the photo in the file list", lambda: file_list(a) == ["halves.jpg"] or None)
        image = one(a, "tool bar", "Image")
        size = one(image, "combo box")
        if size.name != "640x480":
            fail("the size box starts at %r, not 640x480" % size.name)
        flip = wait("the Flip horizontal choice",
                    lambda: (nodes(a, "radio button", "Flip horizontal", showing=False)
                             or [None])[0], 10)
        press(flip)
        wait("Flip horizontal to be chosen",
             lambda: flip.getState().contains(pyatspi.STATE_CHECKED) or None, 10)
        menu(a, "File", "Batch process images")
        options = dialog(a, "Convert and rename options")
        click(one(options, "check box", "Sepia"))
        click(one(options, "push button", "OK"))
        choose_folder(dialog(a, "Tessarine Professional"), home, "out")
        out = os.path.join(home, "out", "halves.jpg")
        wait("the written photo", lambda: os.path.exists(out) or None, 60)
        wait("the status bar to report the run",
             lambda: any(l.name.startswith("1 written") for l in nodes(a, "label")) or None, 60)
    finally:
        close(proc)
    geometry = subprocess.run(["identify", "-format", "%wx%h", out], capture_output=True,
                              text=True).stdout
    if geometry != "640x384":
        fail("the batch wrote %s, not 640x384 (1000x600 fitted into 640x480)" % geometry)
    left, right = pixel(out, 20, 190), pixel(out, 620, 190)
    # Sepia: gray tinted warm (without it a flat area reads r = g = b).
    for side, (r, g, b) in (("left", left), ("right", right)):
        if r - b < 2:  # gray stays r = g = b; the default amount (15) tints it a little
            fail("the %s side is not sepia-toned: %s" % (side, (r, g, b)))
    # Mirrored: the blue half (darker in gray) is now on the left.
    if not sum(left) + 30 < sum(right):
        fail("the photo is not mirrored: left %s, right %s" % (left, right))
    print("flip, size and sepia: %s, mirrored, sepia-toned (%s | %s)" % (geometry, left, right))


def view_shot(a, name):
    """The working view as it is on the screen, as a file: the page area of the middle tabs
    (the tab widget's layered pane) while the Working tab shows."""
    panes = [p.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
             for p in nodes(a, "layered pane")]
    if not panes:
        fail("no tab pages on the screen")
    x, y, w, h = max(panes, key=lambda e: e[2] * e[3])
    whole = os.path.join(WORK, name + "-screen.png")
    screenshot(whole)
    part = os.path.join(WORK, name + ".png")
    subprocess.run(["convert", whole, "-crop", "%dx%d+%d+%d" % (w, h, x, y), "+repage", part],
                   check=True)
    return part


def journey_live_view():
    """The working view follows the controls at once: a size typed into the size box, then
    Drop shadow, each change the photo on the screen without choosing it again."""
    home = fresh_home("live")
    pictures = os.path.join(home, "Pictures")
    subprocess.run(["convert", "-size", "900x600", "gradient:orange-navy",
                    os.path.join(pictures, "sky.jpg")], check=True)
    proc = start(home=home)
    try:
        a = wait("the window", app)
        wait("the photo in the file list", lambda: file_list(a) == ["sky.jpg"] or None)
        wait("the photo on the working view",
             lambda: status_path(a) == os.path.join(pictures, "sky.jpg") or None, 30)
        before = view_shot(a, "live-before")
        size = one(one(a, "tool bar", "Image"), "combo box")
        click(size)
        key("ctrl+a")
        type_text("25")
        key("Return")

        def changed(since, name):
            shot = view_shot(a, name)
            return shot if pixels_changed(since, shot) > 2000 else None
        smaller = wait("the view to show the photo at 25%", lambda: changed(before, "live-25"), 15)
        shadow = wait("the Drop shadow button",
                      lambda: ([n for n in nodes(a, None, "Drop shadow", showing=False)
                                if n.getRoleName() != "menu item"] or [None])[0], 10)
        press(shadow)
        wait("the view to show the drop shadow", lambda: changed(smaller, "live-shadow"), 15)
    finally:
        close(proc)
    print("live view: the size and the drop shadow showed at once")


def journey_position_palette():
    """A text inserted and "Bottom right" clicked in the position palette; after File > Exit the
    saved watermark, stamped by `tessarine batch` onto a plain photo, has its text in the
    bottom-right corner, inside the margins."""
    home = fresh_home("palette")
    pictures = os.path.join(home, "Pictures")
    plain_photos(pictures, ["plain.jpg"], colour="gray30")
    proc = start(home=home)
    try:
        a = wait("the window", app)
        wait("the photo in the file list", lambda: file_list(a) == ["plain.jpg"] or None)
        click(one(a, "push button", "Text"))
        cell = wait("the Bottom right cell of the position palette",
                    lambda: ([n for n in nodes(a, None, "Bottom right")
                              if n.getRoleName() != "menu item"] or [None])[0], 20)
        click(cell)
        time.sleep(1)  # the edit becomes a step of the history, which writes the file
        menu(a, "File", "Exit")
        proc.wait(30)
    finally:
        close(proc)
    library = os.path.join(home, "Documents", "My watermarks")
    wmks = sorted(glob.glob(os.path.join(library, "*.wmk")))
    if len(wmks) != 1:
        fail("the library holds %s" % wmks)
    out = os.path.join(home, "out")
    env = dict(os.environ, HOME=home, TESSARINE_HOME=home)
    r = subprocess.run([os.path.join(BIN, "tessarine"), "batch", "--source", pictures,
                        "--dest", out, "--watermark", wmks[0]], env=env, capture_output=True,
                       text=True)
    if r.returncode != 0:
        fail("tessarine batch failed: %s" % r.stderr)
    stamped = os.path.join(out, "plain.jpg")
    box = subprocess.run(["convert", os.path.join(pictures, "plain.jpg"), stamped, "-compose",
                          "difference", "-composite", "-threshold", "15%", "-trim",
                          "-format", "%w %h %X %Y", "info:"], capture_output=True,
                         text=True).stdout.split()
    w, h, x, y = (int(v) for v in box)
    right, bottom = x + w, y + h
    # 640x480 with the new text's margins (10 pixels): the ink ends near (630, 470), never
    # past it.
    if not (x > 320 and y > 240 and 590 <= right <= 631 and 430 <= bottom <= 471):
        fail("the text was stamped at %dx%d+%d+%d, not in the bottom-right corner" % (w, h, x, y))
    print("position palette: the text stamped at %dx%d+%d+%d" % (w, h, x, y))


def journey_crop_window():
    """With "Save and use saved crop windows" switched on while a folder is listed, a crop
    window drawn on the Crop tab survives a change of folder: back in the folder it is shown
    again, and the folder's crop-window store holds it."""
    home = fresh_home("crop")
    pictures = os.path.join(home, "Pictures")
    os.makedirs(os.path.join(home, "Other"))
    plain_photos(pictures, ["wide.jpg"], colour="gray50", size="800x600")
    plain_photos(os.path.join(home, "Other"), ["tall.jpg"], colour="gray70", size="300x500")
    proc = start(home=home)
    try:
        a = wait("the window", app)
        wait("the photo in the file list", lambda: file_list(a) == ["wide.jpg"] or None)
        menu(a, "Options", "Save and use saved crop windows")
        click(one(a, "page tab", "Crop"))
        time.sleep(1)
        panes = [p.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
                 for p in nodes(a, "layered pane")]
        x, y, w, h = max(panes, key=lambda e: e[2] * e[3])
        start_x, start_y = x + w * 40 // 100, y + h * 45 // 100
        end_x, end_y = x + w * 60 // 100, y + h * 70 // 100
        subprocess.run(["xdotool", "mousemove", "--sync", str(start_x), str(start_y),
                        "mousedown", "1", "mousemove", "--sync", str((start_x + end_x) // 2),
                        str((start_y + end_y) // 2), "mousemove", "--sync", str(end_x),
                        str(end_y), "mouseup", "1"], check=True)
        time.sleep(0.5)
        drawn = view_shot(a, "crop-drawn")

        # Away to another folder and back: Open (the toolbar's) a photo there, then this one.
        for path, shown in ((os.path.join(home, "Other", "tall.jpg"), "tall.jpg"),
                            (os.path.join(pictures, "wide.jpg"), "wide.jpg")):
            click(one(a, "push button", "Open"))
            time.sleep(1.5)
            type_text(path)
            key("Return")
            wait("%s in the file list" % shown, lambda: file_list(a) == [shown] or None)
        click(one(a, "page tab", "Working"))
        click(one(a, "page tab", "Crop"))
        time.sleep(1)
        again = view_shot(a, "crop-again")
        if pixels_changed(drawn, again) > 500:
            fail("the crop window is not shown again after coming back to the folder")
    finally:
        close(proc)
    store = os.path.join(pictures, "ZelproCropWindows.db")
    if not os.path.exists(store):
        fail("the folder holds no crop-window store")
    # The list was read again from the folder after coming back: the window shown came out of
    # the store (a record of an 80-byte header and its data).
    if os.path.getsize(store) <= 80:
        fail("the crop-window store is empty")
    print("crop window: kept in the folder's store and shown again")


def dump(root, depth=0):
    """The tree below a node, for working out a journey."""
    try:
        print("  " * depth + "%s %r" % (root.getRoleName(), root.name))
        for c in root:
            dump(c, depth + 1)
    except Exception:
        pass


def printer_choice(a):
    """The system's printer choice, titled "Print" like our own dialog: the one offering the
    printer's Properties."""
    def find():
        for w in a:
            try:
                if w.getRoleName() == "dialog" and nodes(w, "push button", "Properties"):
                    return w
            except Exception:
                pass
        return None
    return wait("the printer choice", find, 20)


def print_through_dialogs(a, command, copies, choose_printer):
    """File > `command`; the copies typed into the print dialog; Printer setup, where
    `choose_printer` picks the printer; then Print in both dialogs."""
    menu(a, "File", command)
    ours = dialog(a, "Print")
    spin = one(ours, "spin button", "Copies")
    click(spin)
    key("ctrl+a")
    type_text(str(copies))
    key("Tab")
    click(one(ours, "push button", "Printer setup"))
    setup = printer_choice(a)
    choose_printer(setup)
    click(one(setup, "push button", "Print"))
    wait("the printer choice to close",
         lambda: not any(w.getRoleName() == "dialog" and nodes(w, "push button", "Properties")
                         for w in a) or None, 10)
    click(one(ours, "push button", "Print"))


def pdf_pages(pdf, name):
    """The pages of a PDF as pictures at 30 dots per inch: [(path, width, height)]."""
    prefix = os.path.join(WORK, name)
    subprocess.run(["pdftoppm", "-r", "30", "-png", pdf, prefix], check=True)
    pages = []
    for path in sorted(glob.glob(prefix + "-*.png")):
        size = subprocess.run(["identify", "-format", "%w %h", path], capture_output=True,
                              text=True).stdout.split()
        pages.append((path, int(size[0]), int(size[1])))
    return pages


def printed_photo(page):
    """Where the photo lies on a printed page, and its colour: (x, y, w, h, colour)."""
    path = page[0]
    box = subprocess.run(["convert", path, "-fuzz", "15%", "-format", "%@", "info:"],
                         capture_output=True, text=True).stdout
    size, x, y = box.split("+")
    w, h = (int(v) for v in size.split("x"))
    x, y = int(x), int(y)
    return x, y, w, h, pixel(path, x + w // 2, y + h // 2)


def cups_pdf_queue():
    """A print queue of CUPS writing PDF files (cups-pdf), made ready for the journey: the
    scheduler started and the queue added when they are not there (as root). Returns the queue,
    the folder its files land in, and what to undo; None with a message when that cannot be."""
    undo = []
    if not (shutil.which("lpstat") and shutil.which("lpadmin") and
            (shutil.which("cupsd") or os.path.exists("/usr/sbin/cupsd"))):
        return None, "no CUPS installed"
    if "is running" not in subprocess.run(["lpstat", "-r"], capture_output=True,
                                          text=True).stdout:
        if os.geteuid() != 0:
            return None, "the print scheduler is not running and only root may start it"
        subprocess.run(["/usr/sbin/cupsd"], check=True)
        undo.append(["pkill", "-x", "cupsd"])
        wait("the print scheduler", lambda: "is running" in subprocess.run(
            ["lpstat", "-r"], capture_output=True, text=True).stdout or None, 20)
    queue = None
    for line in subprocess.run(["lpstat", "-v"], capture_output=True, text=True).stdout.splitlines():
        if line.rstrip().endswith("cups-pdf:/"):
            queue = line.split()[2].rstrip(":")
    if not queue:
        models = subprocess.run(["lpinfo", "-m"], capture_output=True, text=True).stdout.split()
        model = next((m for m in models if m.endswith("CUPS-PDF_noopt.ppd")), None)
        if not model or os.geteuid() != 0:
            for command in undo:
                subprocess.run(command)
            return None, "no PDF queue (printer-driver-cups-pdf) and none can be added"
        queue = "TessarineJourney"
        subprocess.run(["lpadmin", "-p", queue, "-E", "-v", "cups-pdf:/", "-m", model],
                       check=True, capture_output=True)
        undo.insert(0, ["lpadmin", "-x", queue])
    # cups-pdf writes into the folder its configuration names, below the user's own home.
    home = pwd.getpwuid(os.geteuid()).pw_dir
    out = os.path.join(home, "PDF")
    try:
        with open("/etc/cups/cups-pdf.conf") as conf:
            for line in conf:
                if line.startswith("Out "):
                    out = line.split(None, 1)[1].strip().replace("${HOME}", home)
    except OSError:
        pass
    return (queue, out, undo), None


def journey_print_cups():
    """File > Print current image to a CUPS queue chosen in the printer setup: the queue's PDF
    holds one page with the photo, and the job carries the program's title."""
    ready, why = cups_pdf_queue()
    if not ready:
        print("print to CUPS: skipped, %s" % why)
        return
    queue, out, undo = ready
    try:
        home = fresh_home("cups")
        plain_photos(os.path.join(home, "Pictures"), ["a.jpg"], "red", "600x400")
        before = set(glob.glob(os.path.join(out, "*.pdf")))
        proc = start(home=home)
        try:
            a = wait("the window", app)
            wait("the photo in the file list", lambda: len(file_list(a)) == 1 or None)
            print_through_dialogs(
                a, "Print current image", 1,
                lambda setup: combo_choose(one(setup, "combo box", None), queue))
            made = wait("the queue's PDF", lambda: sorted(
                set(glob.glob(os.path.join(out, "*.pdf"))) - before) or None, 90)
        finally:
            close(proc)
        pdf = made[0]
        if "Tessarine" not in os.path.basename(pdf):
            fail("the job was not titled with the program's name: %s" % pdf)
        wait("the queue's PDF to be complete", lambda: subprocess.run(
            ["pdfinfo", pdf], capture_output=True).returncode == 0 or None, 30)
        pages = pdf_pages(pdf, "queued")
        if len(pages) != 1:
            fail("the queue printed %d pages, not 1" % len(pages))
        x, y, w, h, colour = printed_photo(pages[0])
        if not (colour[0] > 180 and colour[2] < 80) or abs(w / h - 1.5) > 0.04:
            fail("the queue's page shows %s at %dx%d, not the photo" % (colour, w, h))
        os.remove(pdf)
    finally:
        for command in undo:
            subprocess.run(command, capture_output=True)
    print("print to CUPS: the queue %s wrote the photo's page" % queue)


def journey_smart_text_day():
    """A photographer's day: a smart text (the date and time each photo was taken) inserted and
    anchored bottom right with the position palette, then Batch watermark of the folder from the
    menu: every photo comes out with its own text in its bottom-right corner, and the source
    photos are left as they were."""
    home = fresh_home("day")
    pictures = os.path.join(home, "Pictures")
    names = ["one.jpg", "two.jpg"]
    plain_photos(pictures, names, "gray40")
    for n, stamp in zip(names, ["2024:05:01 08:15:00", "2025:11:30 19:45:00"]):
        subprocess.run(["exiftool", "-q", "-overwrite_original", "-DateTimeOriginal=" + stamp,
                        os.path.join(pictures, n)], check=True)
    before = digest(pictures)
    proc = start(home=home)
    try:
        a = wait("the window", app)
        wait("the photos in the file list", lambda: len(file_list(a)) == 2 or None)
        press(wait("the Date time command",
                   lambda: ([n for n in nodes(a, None, "Date time", showing=False)
                             if n.getRoleName() != "menu item"] or [None])[0], 10))
        cell = wait("the Bottom right cell of the position palette",
                    lambda: ([n for n in nodes(a, None, "Bottom right")
                              if n.getRoleName() != "menu item"] or [None])[0], 20)
        click(cell)
        time.sleep(1)
        menu(a, "File", "Batch watermark")
        click(one(dialog(a, "Convert and rename options"), "push button", "OK"))
        choose_folder(dialog(a, "Tessarine Professional"), home, "stamped")
        wait("the status bar to report the run",
             lambda: any(l.name.startswith("2 written") for l in nodes(a, "label")) or None, 90)
    finally:
        close(proc)
    if digest(pictures) != before:
        fail("the source photos were changed")
    out = os.path.join(home, "stamped")
    boxes = []
    for n in names:
        box = subprocess.run(["convert", os.path.join(pictures, n), os.path.join(out, n),
                              "-compose", "difference", "-composite", "-threshold", "15%",
                              "-trim", "-format", "%w %h %X %Y", "info:"],
                             capture_output=True, text=True).stdout.split()
        w, h, x, y = (int(v) for v in box)
        # 640x480, the text's margins 10 pixels: its ink ends near (630, 470), never past it.
        if not (y > 240 and 590 <= x + w <= 631 and 430 <= y + h <= 471):
            fail("%s: the text lies at %dx%d+%d+%d, not in the bottom-right corner" %
                 (n, w, h, x, y))
        boxes.append((w, h, x, y))
    # Each photo's own date: the two texts differ.
    if pixels_changed(os.path.join(out, names[0]), os.path.join(out, names[1])) < 50:
        fail("both photos carry the same text")
    print("smart text day: each photo stamped with its own date, bottom right (%s)" % boxes)


# What a screen reader announces: the roles a person works with.
CONTROL_ROLES = {"push button", "toggle button", "check box", "radio button", "combo box",
                 "spin button", "text", "page tab", "slider", "list", "tree", "tree table",
                 "table"}


def unnamed_controls(root):
    out = []
    for n in nodes(root):
        try:
            if n.getRoleName() in CONTROL_ROLES and not n.name.strip():
                out.append("%s in %s" % (n.getRoleName(), n.parent.name or n.parent.getRoleName()))
        except Exception:
            pass
    return out


def journey_named_controls():
    """No visible control of the window, the output options, the print dialog or the folder
    picker is announced without a name."""
    home = fresh_home("names")
    plain_photos(os.path.join(home, "Pictures"), ["a.jpg"])
    proc = start(home=home)
    try:
        a = wait("the window", app)
        wait("the photo in the file list", lambda: len(file_list(a)) == 1 or None)
        problems = ["window: " + p for p in unnamed_controls(one(a, "frame", None))]
        menu(a, "Options", "Convert and rename options")
        options = dialog(a, "Convert and rename options")
        problems += ["output options: " + p for p in unnamed_controls(options)]
        click(one(options, "push button", "Cancel"))
        menu(a, "File", "Print current image")
        ours = dialog(a, "Print")
        problems += ["print: " + p for p in unnamed_controls(ours)]
        click(one(ours, "push button", "Cancel"))
        menu(a, "File", "Batch process images")
        click(one(dialog(a, "Convert and rename options"), "push button", "OK"))
        picker = dialog(a, "Tessarine Professional")
        problems += ["folder picker: " + p for p in unnamed_controls(picker)]
        click(one(picker, "push button", "Cancel"))
    finally:
        close(proc)
    if problems:
        fail("controls without a name: %s" % problems)
    print("named controls: none unnamed in the window and its dialogs")


def checked(node):
    return node.getState().contains(pyatspi.STATE_CHECKED)


def menu_item_state(a, *path):
    """Opens a menu path and reads whether its last item is ticked; the menu is closed again."""
    menu(a, *path[:-1])
    item = wait("the menu item " + path[-1],
                lambda: ([m for m in nodes(a, "menu item", path[-1])
                          if m.parent.getRoleName() != "menu bar"] or [None])[0], 10)
    state = checked(item)
    key("Escape", "Escape", "Escape")
    return state


def journey_language_auto():
    """A first start ticks Options > Language > Auto language detect, and after File > Exit the
    next start has it ticked still."""
    home = fresh_home("language")
    for attempt in range(2):
        proc = start(home=home)
        try:
            a = wait("the window", app)
            time.sleep(2)
            if not menu_item_state(a, "Options", "Language", "Auto language detect"):
                fail("Auto language detect is not ticked at start %d" % (attempt + 1))
            menu(a, "File", "Exit")
            proc.wait(30)
        finally:
            close(proc)
    print("language: Auto language detect stays ticked across starts")


def journey_samples_and_icons():
    """A first start without a pictures folder: the wizard's "Open the sample photos" lists the
    bundled samples. The toolbars show icons only; View > Text beside icons widens their buttons
    with the names."""
    home = os.path.join(WORK, "samples", "home")
    os.makedirs(home)
    proc = start(home=home)
    try:
        a = wait("the window", app)
        click(one(a, "push button", "Open the sample photos"))
        wait("the sample photos in the file list",
             lambda: file_list(a) == ["harbour.jpg", "meadow.jpg", "portrait.jpg"] or None, 30)
        bold = one(a, None, "Font bold")
        narrow = bold.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)[2]
        menu(a, "View", "Text beside icons")
        wide = wait("the toolbar buttons to show their names",
                    lambda: (lambda w: w if w > narrow + 20 else None)(
                        one(a, None, "Font bold").queryComponent()
                        .getExtents(pyatspi.DESKTOP_COORDS)[2]), 10)
    finally:
        close(proc)
    print("samples and icons: samples listed; buttons %d then %d pixels wide" % (narrow, wide))


def journey_print_pdf():
    """Two photos, two copies each, printed with File > Batch print to a PDF file chosen in the
    printer setup: four pages, the photos in turn, each fitted between the one-inch margins and
    centred. The next start offers the same file again."""
    home = fresh_home("print")
    pictures = os.path.join(home, "Pictures")
    plain_photos(pictures, ["a.jpg"], "red", "600x400")
    plain_photos(pictures, ["b.jpg"], "blue", "400x600")
    pdf = os.path.join(home, "photos.pdf")

    def to_pdf(setup):
        combo_choose(one(setup, "combo box", None), "Print to File (PDF)")
        field = one(setup, "text", "Output file:")
        click(field)
        key("ctrl+a")
        type_text(pdf)

    proc = start(home=home)
    try:
        a = wait("the window", app)
        wait("the photos in the file list", lambda: len(file_list(a)) == 2 or None)
        print_through_dialogs(a, "Batch print", 2, to_pdf)
        wait("the PDF to be written", lambda: subprocess.run(
            ["pdfinfo", pdf], capture_output=True).returncode == 0 or None, 60)
        menu(a, "File", "Exit")  # the settings are saved at the end
        proc.wait(30)
    finally:
        close(proc)
    pages = pdf_pages(pdf, "printed")
    if len(pages) != 4:
        fail("%d pages printed, not 4" % len(pages))
    colours = []
    for n, page in enumerate(pages, 1):
        x, y, w, h, colour = printed_photo(page)
        _, width, height = page
        colours.append(colour)
        # Fit to page in the centre cell: the photo keeps its proportions, sits in the middle,
        # and touches the one-inch margins (30 pixels here, plus what the paper cannot print)
        # on two sides.
        landscape = n % 2 == 1
        if abs(w / h - (1.5 if landscape else 2 / 3)) > 0.04:
            fail("page %d: the photo is %dx%d, out of proportion" % (n, w, h))
        if abs(x - (width - x - w)) > 2 or abs(y - (height - y - h)) > 2:
            fail("page %d: the photo at %d,%d %dx%d is not centred on %dx%d" %
                 (n, x, y, w, h, width, height))
        if min(x, y) < 29 or min(x, y) > 45:
            fail("page %d: the photo at %d,%d does not touch the one-inch margins" % (n, x, y))
    def kind(c):
        return "red" if c[0] > 180 and c[2] < 80 else "blue" if c[2] > 180 and c[0] < 80 else c
    if [kind(c) for c in colours] != ["red", "blue", "red", "blue"]:
        fail("the pages came out as %s, not the photos in turn" % colours)
    # The file chosen is offered again after a restart.
    proc = start(home=home)
    try:
        a = wait("the window", app)
        wait("the photos in the file list", lambda: len(file_list(a)) == 2 or None)
        menu(a, "File", "Batch print")
        ours = dialog(a, "Print")
        click(one(ours, "push button", "Printer setup"))
        setup = printer_choice(a)
        field = one(setup, "text", "Output file:")
        wait("the last file in the printer setup", lambda: text_of(field) == pdf or None, 10)
        click(one(setup, "push button", "Cancel"))
        click(one(ours, "push button", "Cancel"))
    finally:
        close(proc)
    print("print to PDF: 4 pages, photos in turn, centred between the margins; file kept")


def preview_summary(dlg, previous=None):
    """The batch preview's summary once a round of checks has ended (one that differs from
    `previous`, the summary of the round before)."""
    end = time.time() + 60
    while True:
        texts = [l.name for l in nodes(dlg, "label")]
        for text in texts:
            if " photos have problems" in text and not text.startswith("Checking") \
                    and not text.endswith("(stopped)") and text != previous:
                return text
        if time.time() > end:
            fail("the checks did not end: the preview reads %r" % texts)
        time.sleep(0.2)


def preview_items(dlg):
    """What the preview's list says of each photo, by file name."""
    items = nodes(one(dlg, "list", "Photos"), "list item", showing=False)
    return {i.name.split(", ")[0]: i for i in items}


def preview_texts(dlg, shot, photo, name):
    """The bottom of a 3:2 photo's picture in the batch preview, cut from a screenshot: the strip
    where the sample watermark has its texts."""
    x, y, w, h = preview_items(dlg)[photo].queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    # The item's 200-pixel square sits at its top, centred; the photo fills 192x128 of it, 4
    # pixels from its sides and 36 from its top (the frame drawn round it included).
    left, top = x + (w - 200) // 2 + 4, y + 1 + 36
    part = os.path.join(WORK, name + ".png")
    subprocess.run(["convert", shot, "-crop", "184x30+%d+%d" % (left + 4, top + 96), "+repage",
                    part], check=True)
    return part


def dark_pixels(path):
    """How many pixels of a picture are dark: under 30% gray (ImageMagick)."""
    out = subprocess.run(["convert", path, "-colorspace", "gray", "-threshold", "30%",
                          "-negate", "-format", "%[fx:int(mean*w*h+0.5)]", "info:"],
                         capture_output=True, text=True, check=True).stdout
    return int(out)


def keeps_legible(a, panel):
    """Whether Format > Keep legible is ticked with the sample's copyright line chosen in the
    side panel's list of objects."""
    click(one(panel, "check box", "Objects"))
    cell = one(panel, "table cell", "\u00a9 Sample Photographer")
    click(cell)
    wait("the copyright line to be chosen",
         lambda: cell.getState().contains(pyatspi.STATE_SELECTED) or None, 10)
    return menu_item_state(a, "Format", "Keep legible")


RATIO = r"\d+(?:\.\d+)?"  # a contrast as the preview writes it, before its ":1"


def journey_batch_preview():
    """File > Batch preview and checks over two bright sky photos and two dark night photos,
    stamped with the sample watermark (white texts): the sky photos are flagged for the low
    contrast of both texts, the night photos pass; "Only photos with problems" lists the sky
    photos alone. "Keep texts legible" turns Keep legible on for both texts (Format > Keep
    legible ticked for them), and the new checks find no problem: on the sky photos the texts
    took black, dark on their pictures. Edit > Undo takes that back, and the preview flags the
    sky photos again. Format > Keep legible for the copyright line alone and "Check again":
    only the date text is flagged, the copyright line switched. Esc closes the preview."""
    home = fresh_home("preview")
    pictures = os.path.join(home, "Pictures")
    sky, night = ["sky-1.jpg", "sky-2.jpg"], ["night-1.jpg", "night-2.jpg"]
    plain_photos(pictures, sky, "#C8E1FF", "1200x800")
    plain_photos(pictures, night, "#0C0E1E", "1200x800")
    # A date taken for the sample's date text to show (without it, the file's date).
    for n in sky + night:
        subprocess.run(["exiftool", "-q", "-overwrite_original",
                        "-DateTimeOriginal=2024:05:01 08:15:00", os.path.join(pictures, n)],
                       check=True)
    texts = {"\u201c\u00a9 Sample Photographer\u201d", "\u201cTaken 2024-05-01\u201d"}
    library = os.path.join(home, "Documents", "My watermarks")
    os.makedirs(library)
    shutil.copy(WMK, os.path.join(library, "Sample.wmk"))

    def problems(item, verdict):
        """The item's lines after "<photo>, <verdict>: ", as (kind, text) pairs."""
        head = "%s, %s: " % (item.name.split(", ")[0], verdict)
        if not item.name.startswith(head):
            return None
        return [tuple(line.rsplit(": ", 1)) for line in item.name[len(head):].split("; ")]

    def expect_flags(dlg, summary):
        if summary != "2 of 4 photos have problems":
            fail("the preview sums up: %r" % summary)
        items = preview_items(dlg)
        if sorted(items) != sorted(sky + night):
            fail("the preview lists %s" % sorted(items))
        for n in sky:
            # "Low contrast 1.2:1", under the 3:1 a text needs.
            lines = problems(items[n], "has problems")
            lows = [re.fullmatch(r"Low contrast (%s):1" % RATIO, kind) for kind, _ in lines or []]
            if not lines or {t for _, t in lines} != texts or \
                    not all(r and float(r[1]) < 3 for r in lows):
                fail("a sky photo is not flagged for the contrast of both texts: %r"
                     % items[n].name)
        for n in night:
            if items[n].name != n + ", no problems":
                fail("a night photo reads %r" % items[n].name)

    proc = start(home=home)
    try:
        a = wait("the window", app)
        wait("the photos in the file list", lambda: len(file_list(a)) == 4 or None)
        panel = one(a, "frame", "Side panel")
        click(one(panel, "check box", "Watermark"))
        click(one(panel, "table cell", "Sample"))
        wait("Batch preview and checks to be offered (a watermark with objects in use)",
             lambda: any(m.getState().contains(pyatspi.STATE_ENABLED)
                         for m in nodes(a, "menu item", "Batch preview and checks",
                                        showing=False)) or None, 30)
        menu(a, "File", "Batch preview and checks")
        dlg = dialog(a, "Batch preview and checks")
        summary = preview_summary(dlg)
        expect_flags(dlg, summary)
        before = preview_texts(dlg, screenshot(os.path.join(WORK, "preview-flagged.png")),
                               sky[0], "preview-flagged-sky")

        only = one(dlg, "check box", "Only photos with problems")
        click(only)
        wait("the list to hold only the sky photos",
             lambda: sorted(preview_items(dlg)) == sky or None, 30)
        click(only)
        wait("the list to hold every photo again",
             lambda: len(preview_items(dlg)) == 4 or None, 30)

        keep = one(dlg, "push button", "Keep texts legible")
        if not keep.getState().contains(pyatspi.STATE_ENABLED):
            fail("Keep texts legible is not offered while two texts read poorly")
        click(keep)
        summary = preview_summary(dlg, summary)
        if summary != "0 of 4 photos have problems; on 2 a text took its other colour to stay " \
                      "legible":
            fail("after Keep texts legible the preview sums up: %r" % summary)
        items = preview_items(dlg)
        for n in sky:
            # Black, the best of white's complement, white and black on the sky, read well:
            # "Switched to #000000 (7.6:1 instead of 2.8:1)".
            lines = problems(items[n], "kept legible")
            ratios = [re.fullmatch(r"Switched to #000000 \((%s):1 instead of (%s):1\)"
                                   % (RATIO, RATIO), kind) for kind, _ in lines or []]
            if not lines or {t for _, t in lines} != texts or \
                    not all(r and float(r[1]) >= 3 > float(r[2]) for r in ratios):
                fail("a sky photo does not say both texts switched to black: %r"
                     % items[n].name)
        for n in night:
            if items[n].name != n + ", no problems":
                fail("a night photo reads %r after Keep texts legible" % items[n].name)
        if keep.getState().contains(pyatspi.STATE_ENABLED):
            fail("Keep texts legible is still offered with every text kept legible")
        after = preview_texts(dlg, screenshot(os.path.join(WORK, "preview-legible.png")),
                              sky[0], "preview-legible-sky")
        # White letters on the sky (their soft shadow hardly dark), then black ones.
        dark = (dark_pixels(before), dark_pixels(after))
        if dark[0] > 10 or dark[1] < 60:
            fail("the texts on the sky photo's picture did not turn dark: %d then %d dark "
                 "pixels" % dark)
        click(one(dlg, "push button", "Close"))
        wait("the preview to close",
             lambda: not dlg.getState().contains(pyatspi.STATE_SHOWING) or None, 30)
        # The watermark's own texts keep legible now: Format > Keep legible is ticked for the
        # copyright line chosen in the side panel's list of objects.
        if not keeps_legible(a, panel):
            fail("Format > Keep legible is not ticked for the copyright line")

        menu(a, "Edit", "Undo")
        if keeps_legible(a, panel):
            fail("Format > Keep legible is still ticked for the copyright line after Undo")
        menu(a, "File", "Batch preview and checks")
        dlg = dialog(a, "Batch preview and checks")
        summary = preview_summary(dlg, summary)
        expect_flags(dlg, summary)

        # By hand: Format > Keep legible for the copyright line alone (chosen in the side
        # panel), then "Check again": the date text still reads poorly on the sky photos, the
        # copyright line took black there.
        if keeps_legible(a, panel):
            fail("Format > Keep legible is ticked for the copyright line before it was chosen")
        menu(a, "Format", "Keep legible")
        click(one(dlg, "push button", "Check again"))
        summary = preview_summary(dlg, summary)
        if summary != "2 of 4 photos have problems; on 2 a text took its other colour to stay " \
                      "legible":
            fail("after Format > Keep legible and Check again the preview sums up: %r" % summary)
        items = preview_items(dlg)
        for n in sky:
            name = items[n].name
            if not name.startswith(n + ", has problems: Low contrast") or \
                    "\u201cTaken 2024-05-01\u201d" not in name or \
                    "Switched to #000000" not in name or \
                    "Low contrast" in name.split("Switched to")[1]:
                fail("a sky photo should show the date text flagged and the copyright line "
                     "switched: %r" % name)
        # Esc closes the preview as Close does.
        click(one(dlg, "push button", "Check again"))
        key("Escape")
        wait("Esc to close the preview",
             lambda: not dlg.getState().contains(pyatspi.STATE_SHOWING) or None, 30)
    finally:
        close(proc)
    print("batch preview: sky photos flagged, night photos not; kept legible (%d then %d dark "
          "pixels under the texts), flagged again after Undo" % dark)


JOURNEYS = [journey_named_photos, journey_damaged_settings, journey_batch_text,
            journey_png_output, journey_search_camera, journey_rename_watermark,
            journey_flip_size_sepia, journey_phone_photos, journey_live_view,
            journey_position_palette, journey_crop_window, journey_print_pdf,
            journey_print_cups, journey_smart_text_day, journey_named_controls,
            journey_language_auto, journey_samples_and_icons, journey_batch_preview]
# JOURNEYS="batch_text png_output" runs only those.
chosen = os.environ.get("JOURNEYS", "").split()
for journey in JOURNEYS:
    if not chosen or journey.__name__[len("journey_"):] in chosen:
        journey()
print("journeys: all passed")
