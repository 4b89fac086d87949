#!/usr/bin/python3
"""Writes the programs' icon files (.ico) from the pictures drawn here.

   regsetup/resources/regsetup.ico   the registration program's window and
                                     about box icon (16 and 32 pixels)
   deskhub/resources/deskhub.ico     the desktop client's window icon
                                     (16, 32 and 48 pixels)
   deskhub/resources/tray.ico        the desktop client's notification-area
                                     icon (16 and 32 pixels)

Each picture is a 32-bit image with its transparency mask, drawn by a small
function of the pixel's place, so running the script again gives the same
bytes. Run it from anywhere:
    /usr/bin/python3 tools/icons/make-icons.py
"""
import os
import struct
import sys

TOP = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))

CLEAR = (0, 0, 0, 0)
WHITE = (255, 255, 255, 255)


def rounded_square(x, y, n, colour):
    """A square filling the picture with its corners cut round; None outside."""
    r = max(2, n // 5)
    cx = min(max(x, r), n - 1 - r)
    cy = min(max(y, r), n - 1 - r)
    if (x - cx) ** 2 + (y - cy) ** 2 > r * r:
        return None
    return colour


def regsetup_picture(x, y, n):
    # a green square with a white tick: the host set up to load the suite
    base = rounded_square(x, y, n, (0x2E, 0x8B, 0x57, 255))
    if base is None:
        return CLEAR
    u, v = x / n, y / n
    on_short = abs((v - 0.55) - (u - 0.22)) < 0.09 and 0.22 <= u <= 0.45
    on_long = abs((v - 0.72) + (u - 0.45)) < 0.09 and 0.40 <= u <= 0.80
    return WHITE if on_short or on_long else base


def deskhub_picture(x, y, n):
    # the client's blue square with a white bar across its middle
    base = rounded_square(x, y, n, (0x1E, 0x6F, 0xC8, 255))
    if base is None:
        return CLEAR
    if n // 4 <= x < n - n // 4 and n * 7 // 16 <= y < n * 9 // 16:
        return WHITE
    return base


def tray_picture(x, y, n):
    # the same square with a white arrow pointing down: packs to install
    base = rounded_square(x, y, n, (0x1E, 0x6F, 0xC8, 255))
    if base is None:
        return CLEAR
    mid = (n - 1) / 2
    stem = abs(x - mid) <= n / 10 and n / 5 <= y <= n * 0.55
    head = n * 0.5 <= y <= n * 0.8 and abs(x - mid) <= (n * 0.8 - y)
    return WHITE if stem or head else base


def icon_image(picture, n):
    """One picture of an icon file: the header, the colour rows and the mask, bottom row first."""
    header = struct.pack("<IiiHHIIiiII", 40, n, 2 * n, 1, 32, 0, n * n * 4, 0, 0, 0, 0)
    colours = bytearray()
    mask_stride = ((n + 31) // 32) * 4
    mask = bytearray()
    for y in reversed(range(n)):
        row = bytearray(mask_stride)
        for x in range(n):
            r, g, b, a = picture(x, y, n)
            colours += bytes((b, g, r, a))
            if a == 0:
                row[x // 8] |= 0x80 >> (x % 8)
        mask += row
    return header + bytes(colours) + bytes(mask)


def icon_file(picture, sizes):
    images = [icon_image(picture, n) for n in sizes]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for n, data in zip(sizes, images):
        out += struct.pack("<BBBBHHII", n % 256, n % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    return out + b"".join(images)


FILES = [
    ("regsetup/resources/regsetup.ico", regsetup_picture, [16, 32]),
    ("deskhub/resources/deskhub.ico", deskhub_picture, [16, 32, 48]),
    ("deskhub/resources/tray.ico", tray_picture, [16, 32]),
]


def main(argv):
    if any(a in ("-h", "--help") for a in argv[1:]):
        print(__doc__.strip())
        return 0
    if len(argv) > 1:
        print("make-icons.py takes no arguments (see --help)", file=sys.stderr)
        return 2
    for name, picture, sizes in FILES:
        path = os.path.join(TOP, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(icon_file(picture, sizes))
        print(name)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
