#!/usr/bin/python3
"""Writes the sample online gallery of the product web service.

   samples/web/gallery/SysGallery.xml        the system gallery's information file
   samples/web/gallery/sys/<class>/<n>.dwg    each item's drawing (a block file the
                                              host wrote with WBLOCK: DXF content)
   samples/web/gallery/sys/<class>/<n>.sld    its slide (the host's MSLIDE)

The items are drawn by cadhost from a script this program writes: trees with
spokes, shrubs as clusters, garden features as polygons and doors and windows,
each different from the others so a thumbnail tells them apart. The addresses in
the information file are those of samples/install/sys/ProductReg.ini
(http://127.0.0.1:18765/gallery/). Run it after a build:
    /usr/bin/python3 tools/gallery/make-sample-gallery.py [--build DIR]
"""
import math
import os
import shutil
import subprocess
import sys
import tempfile
from xml.sax.saxutils import quoteattr

TOP = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
OUT = os.path.join(TOP, "samples", "web", "gallery")
SITE = "http://127.0.0.1:18765/gallery/"


def polygon(cx, cy, r, n, turn=0.0):
    pts = [(cx + r * math.cos(turn + 2 * math.pi * i / n), cy + r * math.sin(turn + 2 * math.pi * i / n))
           for i in range(n)]
    return [("LINE", pts[i], pts[(i + 1) % n]) for i in range(n)]


def tree(n):
    shapes = [("CIRCLE", (0, 0), 10), ("CIRCLE", (0, 0), 1.5)]
    for i in range(n):
        a = 2 * math.pi * i / n
        shapes.append(("LINE", (1.5 * math.cos(a), 1.5 * math.sin(a)), (10 * math.cos(a), 10 * math.sin(a))))
    return shapes


def shrub(n):
    shapes = []
    for i in range(n):
        a = 2 * math.pi * i / n
        shapes.append(("CIRCLE", (6 * math.cos(a), 6 * math.sin(a)), 3))
    shapes.append(("CIRCLE", (0, 0), 2))
    return shapes


def feature(n):
    return polygon(0, 0, 10, n, math.pi / 2) + polygon(0, 0, 5, n, math.pi / 2 + math.pi / n)


def door(width):
    w, h = width, 20
    shapes = [("LINE", (0, 0), (w, 0)), ("LINE", (w, 0), (w, h)), ("LINE", (w, h), (0, h)), ("LINE", (0, h), (0, 0))]
    steps = 8
    for i in range(steps):
        a0, a1 = math.pi / 2 * i / steps, math.pi / 2 * (i + 1) / steps
        shapes.append(("LINE", (w * math.cos(a0), w * math.sin(a0)), (w * math.cos(a1), w * math.sin(a1))))
    return shapes


def window(panes):
    w, h = 6 * panes, 12
    shapes = [("LINE", (0, 0), (w, 0)), ("LINE", (w, 0), (w, h)), ("LINE", (w, h), (0, h)), ("LINE", (0, h), (0, 0))]
    for i in range(1, panes):
        shapes.append(("LINE", (6 * i, 0), (6 * i, h)))
    shapes.append(("LINE", (0, h / 2), (w, h / 2)))
    return shapes


# The web folder of each class (plain names, so the addresses need no escaping).
FOLDERS = {"乔木": "trees", "灌木": "shrubs", "小品\\\\亭": "pavilions", "门窗": "doors"}

# gallery -> class -> [(item name, file title, shapes)]
GALLERIES = {
    "园林": {
        "乔木": [("乔木%d" % n, "tree%d" % n, tree(n)) for n in range(3, 13)],
        "灌木": [("灌木%d" % n, "shrub%d" % n, shrub(n)) for n in range(2, 12)],
        "小品\\\\亭": [("亭%d" % n, "pavilion%d" % n, feature(n)) for n in range(3, 11)],
    },
    "建筑": {
        "门窗": [("门%d" % w, "door%d" % w, door(w)) for w in (8, 10, 12)] +
                [("窗%d" % p, "window%d" % p, window(p)) for p in (2, 3, 4)],
    },
}


def pt(p):
    return "%.4f,%.4f" % p


def script_for(items):
    lines = []
    first = True
    for path, shapes in items:
        if not first:
            lines += ["ERASE", "ALL", ""]
        first = False
        for kind, a, b in shapes:
            if kind == "LINE":
                lines += ["LINE", pt(a), pt(b), ""]
            else:
                lines += ["CIRCLE", pt(a), "%.4f" % b]
        lines += ["ZOOM", "E", "MSLIDE", path + ".sld", "WBLOCK", path + ".dwg", "", "0,0", "ALL", ""]
    return "\n".join(lines) + "\n"


def main():
    args = sys.argv[1:]
    if "--help" in args or "-h" in args:
        print(__doc__.strip())
        return 0
    build = os.path.join(TOP, "build")
    if "--build" in args:
        build = os.path.abspath(args[args.index("--build") + 1])
    cadhost = os.path.join(build, "bin", "cadhost")
    if not os.path.exists(cadhost):
        print("make-sample-gallery: no cadhost in %s (build first, or give --build DIR)" % build, file=sys.stderr)
        return 1
    if os.path.isdir(OUT):
        shutil.rmtree(OUT)
    items = []
    xml = ['<?xml version="1.0" encoding="UTF-8"?>', '<GalleryInfo CompactMode="1">']
    for gallery, classes in GALLERIES.items():
        xml.append("\t<Class Name=%s WebSite=%s>" % (quoteattr(gallery), quoteattr(SITE)))
        for cls, entries in classes.items():
            folder = os.path.join(OUT, "sys", FOLDERS[cls])
            os.makedirs(folder, exist_ok=True)
            for name, title, shapes in entries:
                items.append((os.path.join(folder, title), shapes))
                rel = "sys/%s/%s" % (FOLDERS[cls], title)
                xml.append("\t\t<Item Name=%s DwgFile=%s SldFile=%s/>" %
                           (quoteattr(cls + "\\\\" + name), quoteattr(rel + ".dwg"), quoteattr(rel + ".sld")))
        xml.append("\t</Class>")
    xml.append("</GalleryInfo>")
    with tempfile.TemporaryDirectory() as work:
        scr = os.path.join(work, "gallery.scr")
        with open(scr, "w", encoding="utf-8") as f:
            f.write(script_for(items))
        env = dict(os.environ, KTN_REGISTRY_DIR=os.path.join(work, "registry"))
        r = subprocess.run([cadhost, "-s", scr, "--size", "400x300"], cwd=work, env=env, stdin=subprocess.DEVNULL,
                           capture_output=True, text=True)
        if r.returncode != 0:
            sys.stderr.write(r.stdout + r.stderr)
            return 1
    missing = [p for p, _ in items if not (os.path.exists(p + ".sld") and os.path.exists(p + ".dwg"))]
    if missing:
        print("make-sample-gallery: not written: %s" % ", ".join(missing), file=sys.stderr)
        return 1
    with open(os.path.join(OUT, "SysGallery.xml"), "w", encoding="utf-8", newline="\r\n") as f:
        f.write("\n".join(xml) + "\n")
    print("%d items in %s" % (len(items), OUT))
    return 0


if __name__ == "__main__":
    sys.exit(main())
