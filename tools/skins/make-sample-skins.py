#!/usr/bin/python3
"""Draws the two sample skins of the desktop client and writes them as skin folders.

   <folder>/default/default.ui   the default skin: a zip archive of the images it draws
                                 and its description skin.ini
   <folder>/default/skin.jpg     its thumbnail for the skin chooser
   <folder>/lake/lake.ui         the second skin, "湖水蓝", in the same form
   <folder>/lake/skin.jpg

Besides the scroll bars' images, a skin holds the client's: button strips,
dialog frames, row backgrounds, icons and pictures, drawn in the skin's colours
at the sizes the client's windows cut them by (the table CLIENT_IMAGES).

Every picture is drawn here pixel by pixel from the skin's colours (the PNG and
JPEG writers are below, on the standard library only) and the archives carry
fixed dates, so running the script again gives the same bytes.

Usage: /usr/bin/python3 tools/skins/make-sample-skins.py [folder]
The folder defaults to samples/install/skin of the tree.
"""
import io
import math
import os
import struct
import sys
import zipfile
import zlib

TOP = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
ZIP_DATE = (2026, 12, 1, 9, 0, 0)

# The states of a part, in the order of the frames of a state strip.
NORMAL, HOT, PRESSED, DISABLED = range(4)


class Canvas:
    """RGBA pixels, row by row."""

    def __init__(self, width, height, colour=(0, 0, 0, 0)):
        self.width, self.height = width, height
        self.pixels = [list(colour) for _ in range(width * height)]

    def put(self, x, y, colour):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.pixels[y * self.width + x] = list(colour)

    def get(self, x, y):
        return tuple(self.pixels[y * self.width + x])

    def fill(self, x0, y0, w, h, colour):
        for y in range(y0, y0 + h):
            for x in range(x0, x0 + w):
                self.put(x, y, colour)

    def gradient(self, x0, y0, w, h, top, bottom, vertical=True):
        """From top to bottom (vertical) or from left to right."""
        span = max((h if vertical else w) - 1, 1)
        for y in range(y0, y0 + h):
            for x in range(x0, x0 + w):
                t = ((y - y0) if vertical else (x - x0)) / span
                self.put(x, y, mix(top, bottom, t))

    def frame(self, x0, y0, w, h, colour):
        for x in range(x0, x0 + w):
            self.put(x, y0, colour)
            self.put(x, y0 + h - 1, colour)
        for y in range(y0, y0 + h):
            self.put(x0, y, colour)
            self.put(x0 + w - 1, y, colour)

    def triangle(self, cx, cy, size, direction, colour):
        """A filled arrow head pointing "left", "right", "up" or "down"."""
        for i in range(size):
            half = i
            for j in range(-half, half + 1):
                if direction == "left":
                    self.put(cx - size // 2 + i, cy + j, colour)
                elif direction == "right":
                    self.put(cx + size // 2 - i, cy + j, colour)
                elif direction == "up":
                    self.put(cx + j, cy - size // 2 + i, colour)
                else:
                    self.put(cx + j, cy + size // 2 - i, colour)

    def paste(self, other, x0, y0):
        for y in range(other.height):
            for x in range(other.width):
                self.put(x0 + x, y0 + y, other.get(x, y))

    def pasted_over(self, lower):
        """This picture above the other one, in one picture as wide as both."""
        out = Canvas(max(self.width, lower.width), self.height + lower.height)
        out.paste(self, 0, 0)
        out.paste(lower, 0, self.height)
        return out

    def rotated(self):
        """Turned so that x and y are exchanged (a horizontal picture made vertical)."""
        out = Canvas(self.height, self.width)
        for y in range(self.height):
            for x in range(self.width):
                out.put(y, x, self.get(x, y))
        return out


def rgb(text, alpha=255):
    text = text.lstrip("#")
    return (int(text[0:2], 16), int(text[2:4], 16), int(text[4:6], 16), alpha)


def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(4))


def png(canvas):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    raw = bytearray()
    for y in range(canvas.height):
        raw.append(0)
        for x in range(canvas.width):
            raw.extend(canvas.get(x, y))
    return (b"\x89PNG\r\n\x1a\n" +
            chunk(b"IHDR", struct.pack(">IIBBBBB", canvas.width, canvas.height, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def jpeg(canvas, quantiser=3):
    """A baseline JPEG (YCbCr, no subsampling) with flat quantisation and Huffman
    tables of fixed-length codes: every code of a table has one length, which
    the format allows, so no standard table has to be copied here."""
    width, height = canvas.width, canvas.height
    zigzag = sorted(((x, y) for y in range(8) for x in range(8)),
                    key=lambda p: (p[0] + p[1], p[1] if (p[0] + p[1]) % 2 else p[0]))
    cosines = [[math.cos((2 * x + 1) * u * math.pi / 16) for x in range(8)] for u in range(8)]
    scale = [math.sqrt(0.5) if u == 0 else 1.0 for u in range(8)]
    dc_symbols = list(range(12))
    ac_symbols = [0x00, 0xF0] + [(run << 4) | size for run in range(16) for size in range(1, 11)]
    dc_codes = {s: (i, 4) for i, s in enumerate(dc_symbols)}
    ac_codes = {s: (i, 8) for i, s in enumerate(ac_symbols)}

    def planes():
        ys, cbs, crs = [], [], []
        for y in range(height):
            for x in range(width):
                r, g, b, a = canvas.get(x, y)
                # a transparent pixel shows white
                r, g, b = [(v * a + 255 * (255 - a)) / 255 for v in (r, g, b)]
                ys.append(0.299 * r + 0.587 * g + 0.114 * b)
                cbs.append(128 - 0.168736 * r - 0.331264 * g + 0.5 * b)
                crs.append(128 + 0.5 * r - 0.418688 * g - 0.081312 * b)
        return ys, cbs, crs

    def block(plane, bx, by):
        samples = [[plane[min(by + y, height - 1) * width + min(bx + x, width - 1)] - 128 for x in range(8)]
                   for y in range(8)]
        rows = [[scale[u] * sum(samples[y][x] * cosines[u][x] for x in range(8)) / 2 for u in range(8)]
                for y in range(8)]
        out = [[0] * 8 for _ in range(8)]
        for u in range(8):
            for v in range(8):
                out[v][u] = scale[v] * sum(rows[y][u] * cosines[v][y] for y in range(8)) / 2
        return [int(round(out[y][x] / quantiser)) for (x, y) in zigzag]

    bits = []

    def put(code, length):
        for i in range(length - 1, -1, -1):
            bits.append((code >> i) & 1)

    def category(value):
        return 0 if value == 0 else abs(value).bit_length()

    def amplitude(value, size):
        put(value if value > 0 else value + (1 << size) - 1, size)

    ys, cbs, crs = planes()
    previous = [0, 0, 0]
    for by in range(0, height, 8):
        for bx in range(0, width, 8):
            for c, plane in enumerate((ys, cbs, crs)):
                coefficients = block(plane, bx, by)
                diff = coefficients[0] - previous[c]
                previous[c] = coefficients[0]
                size = category(diff)
                put(*dc_codes[size])
                if size:
                    amplitude(diff, size)
                run = 0
                last = max([i for i in range(1, 64) if coefficients[i]] or [0])
                for i in range(1, last + 1):
                    value = coefficients[i]
                    if value == 0:
                        run += 1
                        continue
                    while run > 15:
                        put(*ac_codes[0xF0])
                        run -= 16
                    size = category(value)
                    put(*ac_codes[(run << 4) | size])
                    amplitude(value, size)
                    run = 0
                if last < 63:
                    put(*ac_codes[0x00])
    while len(bits) % 8:
        bits.append(1)
    data = bytearray()
    for i in range(0, len(bits), 8):
        byte = int("".join(map(str, bits[i:i + 8])), 2)
        data.append(byte)
        if byte == 0xFF:
            data.append(0)

    def segment(marker, body):
        return struct.pack(">BBH", 0xFF, marker, len(body) + 2) + body

    def huffman_table(kind, symbols, length):
        counts = [0] * 16
        counts[length - 1] = len(symbols)
        return bytes([kind]) + bytes(counts) + bytes(symbols)

    out = b"\xFF\xD8"
    out += segment(0xE0, b"JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00")
    out += segment(0xDB, b"\x00" + bytes([quantiser] * 64))
    out += segment(0xC0, struct.pack(">BHHB", 8, height, width, 3) + b"\x01\x11\x00\x02\x11\x00\x03\x11\x00")
    out += segment(0xC4, huffman_table(0x00, dc_symbols, 4) + huffman_table(0x10, ac_symbols, 8))
    out += segment(0xDA, b"\x03\x01\x00\x02\x00\x03\x00\x00\x3F\x00")
    return out + bytes(data) + b"\xFF\xD9"


# The pictures of the scroll bars. A horizontal picture is drawn and the
# vertical one is the same turned (x and y exchanged).

def bar_background(p):
    """41 x 17: the track across the bar's thickness; its first and last columns are
    the track before and after the thumb."""
    c = Canvas(41, 17)
    c.gradient(0, 0, 41, 17, p["track_edge"], p["track"])
    for x in range(41):
        c.put(x, 0, p["track_line"])
    return c


def arrow_button(p, state, direction):
    c = Canvas(17, 17)
    face = p["button"][state]
    c.gradient(1, 1, 15, 15, mix(face, (255, 255, 255, 255), 0.35), face)
    c.frame(0, 0, 17, 17, p["border"] if state != DISABLED else p["disabled_border"])
    ink = p["arrow"] if state != DISABLED else p["disabled_arrow"]
    shift = 1 if state == PRESSED else 0
    c.triangle(8 + shift, 8 + shift, 5, direction, ink)
    return c


def bar_buttons(p):
    """136 x 17: the left arrow in its four states, then the right arrow in its four."""
    c = Canvas(136, 17)
    for state in range(4):
        c.paste(arrow_button(p, state, "left"), 17 * state, 0)
        c.paste(arrow_button(p, state, "right"), 68 + 17 * state, 0)
    return c


def bar_thumb(p):
    """68 x 17: four frames of 17 x 17; of each, 2-pixel caps and the column after the left cap
    stretched in between."""
    c = Canvas(68, 17)
    for state in range(4):
        face = p["thumb"][state]
        x0 = 17 * state
        c.gradient(x0 + 1, 1, 15, 15, mix(face, (255, 255, 255, 255), 0.4), face)
        c.frame(x0, 0, 17, 17, p["border"] if state != DISABLED else p["disabled_border"])
    return c


def bar_gripper(p):
    """32 x 11: four frames of 8 x 11, three grooves each."""
    c = Canvas(32, 11)
    for state in range(4):
        ink = p["grip"] if state != DISABLED else p["disabled_arrow"]
        for groove in (1, 3, 5):
            for y in range(2, 9):
                c.put(8 * state + groove, y, ink)
    return c


def scroll_images(p):
    horizontal = {
        "background.png": bar_background(p),
        "buttons.png": bar_buttons(p),
        "thumb.png": bar_thumb(p),
        "thumbgripper.png": bar_gripper(p),
    }
    images = {}
    for name, canvas in horizontal.items():
        images["scroll/scrollh/" + name] = png(canvas)
    # the vertical arrows point up and down
    vbuttons = Canvas(17, 136)
    for state in range(4):
        vbuttons.paste(arrow_button(p, state, "up"), 0, 17 * state)
        vbuttons.paste(arrow_button(p, state, "down"), 0, 68 + 17 * state)
    images["scroll/scrollv/buttons.png"] = png(vbuttons)
    for name in ("background.png", "thumb.png", "thumbgripper.png"):
        images["scroll/scrollv/" + name] = png(horizontal[name].rotated())
    return images


def bmp(canvas):
    """A 24-bit BMP, rows bottom-up; transparent pixels show white."""
    row = (canvas.width * 3 + 3) & ~3
    pixels = bytearray()
    for y in range(canvas.height - 1, -1, -1):
        line = bytearray()
        for x in range(canvas.width):
            r, g, b, a = canvas.get(x, y)
            r, g, b = [(v * a + 255 * (255 - a)) // 255 for v in (r, g, b)]
            line.extend((b, g, r))
        line.extend(b"\x00" * (row - len(line)))
        pixels.extend(line)
    header = struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, canvas.width, canvas.height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    return header + info + bytes(pixels)


WHITE = (255, 255, 255, 255)


def glyph(c, x0, y0, w, h, kind, ink):
    """The small sign on a caption button."""
    cx, cy = x0 + w // 2, y0 + h // 2
    if kind == "close":
        for i in range(-4, 5):
            c.put(cx + i, cy + i, ink)
            c.put(cx + i, cy - i, ink)
    elif kind == "max":
        c.frame(cx - 5, cy - 4, 11, 9, ink)
        c.fill(cx - 5, cy - 4, 11, 2, ink)
    elif kind == "restore":
        c.frame(cx - 5, cy - 2, 8, 7, ink)
        c.frame(cx - 2, cy - 5, 8, 7, ink)
    elif kind == "min":
        c.fill(cx - 5, cy + 3, 10, 2, ink)
    elif kind == "menu":
        for dy in (-3, 0, 3):
            c.fill(cx - 5, cy + dy, 11, 1, ink)
    elif kind == "skin":
        c.triangle(cx, cy, 5, "down", ink)


def strip(p, frames, fw, fh, kind="button"):
    """State frames side by side: normal, hover, pressed, disabled (as many as there are)."""
    c = Canvas(frames * fw, fh)
    for state in range(frames):
        x0 = state * fw
        if kind in ("close", "max", "restore", "min", "menu", "skin"):
            # caption buttons: clear until hovered
            if state in (HOT, PRESSED):
                face = p["button"][state] if kind != "close" else (rgb("#E04343") if state == HOT else rgb("#B02828"))
                c.fill(x0, 0, fw, fh, face)
            glyph(c, x0, 0, fw, fh, kind, WHITE if state != DISABLED else p["disabled_arrow"])
            continue
        face = p["button"][state % 4]
        c.gradient(x0 + 1, 1, fw - 2, fh - 2, mix(face, WHITE, 0.5), face)
        c.frame(x0, 0, fw, fh, p["border"] if state != DISABLED else p["disabled_border"])
        # the corners a little round
        for (cx, cy) in ((x0, 0), (x0 + fw - 1, 0), (x0, fh - 1), (x0 + fw - 1, fh - 1)):
            c.put(cx, cy, (0, 0, 0, 0))
    return c


def check_strip(p, radio):
    """Eight 13 x 13 frames: unchecked normal, hover, pressed, disabled, then the same checked."""
    c = Canvas(8 * 13, 13)
    for frame in range(8):
        state, checked = frame % 4, frame >= 4
        x0 = 13 * frame
        edge = p["border"] if state != DISABLED else p["disabled_border"]
        ink = p["arrow"] if state != DISABLED else p["disabled_arrow"]
        face = WHITE if state == NORMAL else p["button"][state]
        if radio:
            for y in range(13):
                for x in range(13):
                    d = math.hypot(x - 6, y - 6)
                    if d <= 6.3:
                        c.put(x0 + x, y, edge if d > 5.3 else face)
                    if checked and d <= 2.5:
                        c.put(x0 + x, y, ink)
        else:
            c.fill(x0, 0, 13, 13, face)
            c.frame(x0, 0, 13, 13, edge)
            if checked:
                for i in range(3):
                    c.fill(x0 + 3 + i, 5 + i, 1, 2, ink)
                for i in range(4):
                    c.fill(x0 + 6 + i, 6 - i, 1, 2, ink)
    return c


def frame_image(p, w, h, band):
    """A dialog frame cut in nine pieces: a caption band of the given height over a light body."""
    c = Canvas(w, h)
    c.gradient(0, 0, w, band, p["caption_top"], p["caption"])
    c.gradient(0, band, w, h - band, mix(p["track"], WHITE, 0.5), p["track"])
    c.frame(0, 0, w, h, p["border"])
    return c


def columns(colours, h):
    c = Canvas(len(colours), h)
    for x, colour in enumerate(colours):
        c.fill(x, 0, 1, h, colour)
    return c


def icon(p, size, colour, mark=None):
    """A round badge with a light ring, and a mark in it."""
    c = Canvas(size, size)
    r = size / 2 - 0.5
    for y in range(size):
        for x in range(size):
            d = math.hypot(x - r, y - r)
            if d <= r:
                c.put(x, y, mix(colour, WHITE, 0.45) if d > r - max(1, size // 12) else colour)
    m = size // 2
    ink = WHITE
    if mark == "i":
        c.fill(m - 1, size // 4, 2, 2, ink)
        c.fill(m - 1, size // 4 + 4, 2, size // 2 - 2, ink)
    elif mark == "!":
        c.fill(m - 1, size // 5, 2, size // 2, ink)
        c.fill(m - 1, size - size // 4, 2, 2, ink)
    elif mark == "x":
        for i in range(-size // 5, size // 5 + 1):
            c.put(m + i, m + i, ink)
            c.put(m + i, m - i, ink)
    elif mark == "?":
        c.frame(m - size // 8, size // 5, size // 4, size // 5, ink)
        c.fill(m - 1, size // 5 + size // 5, 2, size // 6, ink)
        c.fill(m - 1, size - size // 4, 2, 2, ink)
    elif mark == "v":
        for i in range(size // 6):
            c.put(m - size // 6 + i, m + i, ink)
        for i in range(size // 3):
            c.put(m + i, m + size // 6 - 1 - i, ink)
    return c


def picture(p, w, h):
    """A framed picture in the skin's colours, with gentle diagonal bands."""
    c = Canvas(w, h)
    for y in range(h):
        for x in range(w):
            t = ((x + 2 * y) // 12) % 2
            c.put(x, y, mix(p["caption"], WHITE, 0.55 if t else 0.7))
    c.frame(0, 0, w, h, p["border"])
    return c


def client_images(p):
    """The client's images: name, then the picture. Frames lie side by side."""
    caption, light, hot, sel = p["caption"], mix(p["track"], WHITE, 0.6), p["button"][HOT], p["button"][PRESSED]
    images = {
        "Common/frame.jpg": ("jpg", picture(p, 64, 64)),
        "Common/Button_Normal.png": strip(p, 4, 80, 24),
        "Common/sysmenu_close2.png": strip(p, 4, 47, 22, "close"),
        "Common/sys_button_close.png": strip(p, 4, 47, 22, "close"),
        "Common/sys_button_max.png": strip(p, 4, 33, 22, "max"),
        "Common/sys_button_restore.png": strip(p, 4, 33, 22, "restore"),
        "Common/sys_button_min.png": strip(p, 4, 33, 22, "min"),
        "Common/title_bar_menu.png": strip(p, 4, 33, 22, "menu"),
        "Common/tab_normal.png": strip(p, 1, 84, 28),
        "Common/tab_hover.png": strip(p, 1, 84, 28, "button"),
        "Common/tab_pushed.png": strip(p, 1, 84, 28),
        "Common/checkbox.bmp": ("bmp", check_strip(p, radio=False)),
        "Common/radiobutton.png": check_strip(p, radio=True),
        "Common/DlgBackground.png": frame_image(p, 120, 120, 54),
        "Common/cool_dlg_with_tab.png": frame_image(p, 120, 120, 54),
        "Common/360VadedoruDuve_365.png": frame_image(p, 120, 140, 80),
        "Common/360VadedoruDuve_366.png": frame_image(p, 120, 140, 80),
        "MainFrame/framemod_sim.png": frame_image(p, 200, 200, 110),
        "MainFrame/dlg_skin.png": frame_image(p, 120, 140, 80),
        "MainFrame/TitleBack.png": frame_image(p, 60, 26, 26),
        "MainFrame/SkinButtom.png": strip(p, 3, 22, 18, "skin"),
        "MainFrame/Button_Glass.png": strip(p, 4, 100, 26),
        "MainFrame/toolbar_hover.png": ("png", columns([hot] * 74, 80)),
        "MainFrame/toolbar_pushed.png": ("png", columns([sel] * 74, 80)),
        "MainFrame/Skin_Back2.png": strip(p, 3, 109, 110),
        "MainFrame/AddSkin.png": strip(p, 2, 109, 110),
        "MainFrame/IconOK.png": icon(p, 20, rgb("#3AAA35"), "v"),
        "MainFrame/logo.png": picture(p, 130, 24),
        "MainFrame/360Rize_162.png": picture(p, 190, 150),
        "MainFrame/360Rize_163.png": picture(p, 250, 130),
        "MainFrame/Dragbar_HBack.png": frame_image(p, 13, 40, 0),
        "MainFrame/Dragbar_HBar.png": strip(p, 1, 13, 40),
        "LeftFrame/360VadedoruDuve_349.png": ("png", columns([light] * 136, 180)),
        "List/RivoRarezav_129.png": columns([WHITE, hot], 40),
        "List/RivoRarezav_301.png": columns([light, light, light], 40),
        "List/RivoRarezav_163.png": strip(p, 4, 60, 24),
        "List/RivoRarezav_222.png": columns([caption] * 100, 8).pasted_over(columns([light] * 100, 8)),
        "List/RivoRarezav_32905.png": icon(p, 32, caption, "?"),
        "Template/RivoRarezav_112.png": columns([p["track_line"], WHITE] * 4, 2),
        "Template/RivoRarezav_263.png": columns([WHITE, light, hot], 30),
        "Template/RivoRarezav_872.png": icon(p, 16, caption),
        "Template/RivoRarezav_878.png": strip(p, 3, 12, 12),
        "TrayMenu/360TrayMenu_218.png": frame_image(p, 60, 100, 37),
        "TrayMenu/360TrayMenu_278.png": ("png", columns([hot] * 142, 23)),
        "TrayMenu/360TrayMenu_295.png": columns([p["track_line"]] * 122, 3),
        "TrayMenu/360TrayMenu_299.png": frame_image(p, 30, 30, 5),
        "TrayMenu/360TrayMenu_300.png": ("png", columns([hot] * 140, 23)),
        "TrayMenu/360TrayMenu_298.png": arrow_pair(p),
        "msgicon/msg_icon_info.png": icon(p, 32, rgb("#2F7FD8"), "i"),
        "msgicon/msg_icon_error.png": icon(p, 32, rgb("#D83B3B"), "x"),
        "msgicon/msg_icon_warning.png": icon(p, 32, rgb("#E5A21A"), "!"),
        "msgicon/msg_icon_question.png": icon(p, 32, rgb("#2F7FD8"), "?"),
        "msgicon/msg_icon_check.png": icon(p, 32, rgb("#3AAA35"), "v"),
        "图标/ico_AdvTools.png": icon(p, 48, caption, "i"),
        "图标/ico_Examine.png": icon(p, 48, caption, "v"),
        "图标/ico_softmgr.png": icon(p, 48, caption, "!"),
    }
    for n in (301, 302):
        images["TrayMenu/360TrayMenu_%d.png" % n] = icon(p, 16, caption)
    out = {}
    for name, item in images.items():
        kind, canvas = item if isinstance(item, tuple) else ("png", item)
        out[name] = jpeg(canvas) if kind == "jpg" else bmp(canvas) if kind == "bmp" else png(canvas)
    return out


def arrow_pair(p):
    """Two 4 x 7 sub-menu arrows side by side: normal, then hot."""
    c = Canvas(8, 7)
    for half, ink in ((0, p["arrow"]), (1, WHITE)):
        for i in range(4):
            for j in range(i, 7 - i):
                c.put(4 * half + i, j, ink)
    return c


def thumbnail(p):
    """96 x 72: a window of the skin with its scroll bar."""
    c = Canvas(96, 72, (255, 255, 255, 255))
    c.gradient(0, 0, 96, 16, p["caption_top"], p["caption"])
    c.frame(0, 0, 96, 72, p["border"])
    c.gradient(79, 16, 16, 55, p["track"], p["track_edge"], vertical=False)
    c.fill(80, 28, 14, 20, p["thumb"][NORMAL])
    c.frame(80, 28, 14, 20, p["border"])
    for y in range(24, 66, 8):
        c.fill(6, y, 60, 3, mix(p["caption"], (255, 255, 255, 255), 0.6))
    return c


SKINS = {
    "default": {
        "title": "经典灰",
        "caption_top": rgb("#7F97B2"), "caption": rgb("#4D6A8C"),
        "track": rgb("#F2F4F7"), "track_edge": rgb("#DCE2E9"), "track_line": rgb("#C8D0DA"),
        "button": [rgb("#DCE3EC"), rgb("#C4D6EC"), rgb("#9DB9DB"), rgb("#ECEEF0")],
        "thumb": [rgb("#C9D4E2"), rgb("#B3C8E3"), rgb("#8EAAD0"), rgb("#E4E7EA")],
        "border": rgb("#7E90A6"), "disabled_border": rgb("#C3C8CE"),
        "arrow": rgb("#34475E"), "disabled_arrow": rgb("#AEB4BB"), "grip": rgb("#5A6E87"),
    },
    "lake": {
        "title": "湖水蓝",
        "caption_top": rgb("#48B8AC"), "caption": rgb("#1E8276"),
        "track": rgb("#EAF7F5"), "track_edge": rgb("#CBEAE5"), "track_line": rgb("#A9DCD4"),
        "button": [rgb("#A6DDD6"), rgb("#80CEC4"), rgb("#3FA89B"), rgb("#DCE8E6")],
        "thumb": [rgb("#8FD3CA"), rgb("#68C4B8"), rgb("#2F9A8D"), rgb("#D5E3E1")],
        "border": rgb("#2B8478"), "disabled_border": rgb("#B4CCC8"),
        "arrow": rgb("#0E4A43"), "disabled_arrow": rgb("#9DB5B1"), "grip": rgb("#176B61"),
    },
}


def description(name, palette):
    return ("[Skin]\r\nTitle=%s\r\nAuthor=Benchset\r\nVersion=1.0\r\n" % palette["title"]).encode("utf-8")


def archive(entries):
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w") as z:
        for name in sorted(entries):
            info = zipfile.ZipInfo(name, ZIP_DATE)
            info.compress_type = zipfile.ZIP_DEFLATED
            info.create_system = 0
            info.external_attr = 0
            z.writestr(info, entries[name])
    return out.getvalue()


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def main(argv):
    if any(a in ("-h", "--help") for a in argv[1:]):
        print(__doc__.strip())
        return 0
    folder = os.path.abspath(argv[1]) if len(argv) > 1 else os.path.join(TOP, "samples", "install", "skin")
    for name, palette in SKINS.items():
        entries = scroll_images(palette)
        entries.update(client_images(palette))
        entries["skin.ini"] = description(name, palette)
        write(os.path.join(folder, name, name + ".ui"), archive(entries))
        write(os.path.join(folder, name, "skin.jpg"), jpeg(thumbnail(palette)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
