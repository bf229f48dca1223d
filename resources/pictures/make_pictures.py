#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Orvane project
# SPDX-License-Identifier: GPL-2.0-or-later
"""Draws Orvane's icons, toolbar bitmaps and splash picture.

Standard library only; writes BMP, ICO, PNG and GIF files itself into the
folder this script sits in.  Deterministic: every random choice uses a fixed
seed, so re-running gives byte-identical files.

    python3 make_pictures.py
"""
import math
import os
import random
import struct
import zlib

OUT = os.path.dirname(os.path.abspath(__file__))

# ---------------------------------------------------------------- palette --
# One 16-colour palette shared by all 4-bit pictures (consistent style).
# Letters are used by the ASCII drawings below.
PAL16 = [
    ("K", (0, 0, 0)),        # 0 black outline
    ("W", (255, 255, 255)),  # 1 white
    ("s", (192, 192, 192)),  # 2 silver (toolbar background)
    ("g", (128, 128, 128)),  # 3 grey
    ("D", (24, 56, 128)),    # 4 deep sea
    ("B", (40, 104, 192)),   # 5 sea
    ("L", (112, 172, 232)),  # 6 shallow water
    ("F", (200, 228, 248)),  # 7 foam / pale blue
    ("S", (236, 212, 140)),  # 8 sand
    ("O", (200, 148, 56)),   # 9 ochre
    ("N", (120, 76, 36)),    # 10 brown
    ("G", (120, 192, 72)),   # 11 light green
    ("E", (40, 120, 48)),    # 12 dark green
    ("R", (208, 40, 40)),    # 13 red
    ("Y", (252, 216, 64)),   # 14 yellow
    ("A", (216, 152, 24)),   # 15 amber
]
RGB16 = [c for _, c in PAL16]
IDX = {ch: i for i, (ch, _) in enumerate(PAL16)}
MONO = [(0, 0, 0), (255, 255, 255)]  # 1-bit icons: 0 black, 1 white


# ----------------------------------------------------------------- canvas --
class Img:
    """A grid of palette indices; None means transparent."""

    def __init__(self, w, h, fill=None):
        self.w, self.h = w, h
        self.p = [[fill] * w for _ in range(h)]

    @classmethod
    def ascii(cls, rows, bg=None):
        img = cls(len(rows[0]), len(rows))
        for y, row in enumerate(rows):
            assert len(row) == img.w, (y, row)
            for x, ch in enumerate(row):
                img.p[y][x] = bg if ch == "." else IDX[ch]
        return img

    def set(self, x, y, c):
        x, y = int(round(x)), int(round(y))
        if 0 <= x < self.w and 0 <= y < self.h:
            self.p[y][x] = c

    def get(self, x, y):
        return self.p[y][x] if 0 <= x < self.w and 0 <= y < self.h else None

    def line(self, x0, y0, x1, y1, c):
        n = int(max(abs(x1 - x0), abs(y1 - y0))) + 1
        for i in range(n + 1):
            t = i / n
            self.set(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, c)

    def poly(self, pts, c):
        """Even-odd scanline fill, sampling pixel centres."""
        for y in range(self.h):
            yc, xs = y + 0.5, []
            for (xa, ya), (xb, yb) in zip(pts, pts[1:] + pts[:1]):
                if (ya <= yc) != (yb <= yc):
                    xs.append(xa + (yc - ya) * (xb - xa) / (yb - ya))
            xs.sort()
            for xa, xb in zip(xs[::2], xs[1::2]):
                for x in range(math.ceil(xa - 0.5), math.floor(xb - 0.5) + 1):
                    self.set(x, y, c)

    def polyline(self, pts, c, closed=False):
        seq = pts + pts[:1] if closed else pts
        for a, b in zip(seq, seq[1:]):
            self.line(*a, *b, c)

    def ellipse(self, cx, cy, rx, ry, c):
        for y in range(self.h):
            for x in range(self.w):
                if ((x + .5 - cx) / rx) ** 2 + ((y + .5 - cy) / ry) ** 2 <= 1:
                    self.p[y][x] = c

    def outline(self, c):
        """Paint transparent pixels that touch an opaque one with colour c."""
        nb = [(1, 0), (-1, 0), (0, 1), (0, -1)]
        hit = [(x, y) for y in range(self.h) for x in range(self.w)
               if self.p[y][x] is None and
               any(self.get(x + dx, y + dy) not in (None, c) for dx, dy in nb)]
        for x, y in hit:
            self.p[y][x] = c

    def paste(self, other):
        for y, row in enumerate(other.p):
            for x, v in enumerate(row):
                if v is not None:
                    self.p[y][x] = v


def jagged(pts, rounds, rough, rnd):
    """Midpoint displacement on a closed polygon: a fractal coastline."""
    for _ in range(rounds):
        out = []
        for (xa, ya), (xb, yb) in zip(pts, pts[1:] + pts[:1]):
            dx, dy = xb - xa, yb - ya
            k = rnd.uniform(-rough, rough)
            out += [(xa, ya), ((xa + xb) / 2 - dy * k, (ya + yb) / 2 + dx * k)]
        pts = out
    return pts


def blob(cx, cy, rx, ry, n, rnd):
    """A lumpy closed polygon around a centre."""
    return [(cx + rx * rnd.uniform(.75, 1.1) * math.cos(2 * math.pi * i / n),
             cy + ry * rnd.uniform(.75, 1.1) * math.sin(2 * math.pi * i / n))
            for i in range(n)]


def distance(img, pred):
    """4-neighbour distance of every pixel to the nearest pixel where pred."""
    INF = 1 << 20
    d = [[0 if pred(img.p[y][x]) else INF for x in range(img.w)]
         for y in range(img.h)]
    front = [(x, y) for y in range(img.h) for x in range(img.w) if not d[y][x]]
    while front:
        nxt = []
        for x, y in front:
            for nx, ny in ((x + 1, y), (x - 1, y), (x, y + 1), (x, y - 1)):
                if 0 <= nx < img.w and 0 <= ny < img.h and d[ny][nx] == INF:
                    d[ny][nx] = d[y][x] + 1
                    nxt.append((nx, ny))
        front = nxt
    return d


# ---------------------------------------------------------------- writers --
def dib(img, bpp, pal, with_mask):
    """BITMAPINFOHEADER + palette + bottom-up pixel rows (+ ICO AND mask)."""
    def rows(vals, bits):
        out = b""
        for y in reversed(range(img.h)):
            acc, n, row = 0, 0, bytearray()
            for x in range(img.w):
                acc, n = (acc << bits) | vals(x, y), n + bits
                if n == 8:
                    row.append(acc)
                    acc, n = 0, 0
            if n:
                row.append(acc << (8 - n))
            out += bytes(row) + b"\0" * (-len(row) % 4)
        return out

    xor = rows(lambda x, y: img.p[y][x] or 0, bpp)
    andm = rows(lambda x, y: img.p[y][x] is None, 1) if with_mask else b""
    hdr = struct.pack("<IiiHHIIiiII", 40, img.w,
                      img.h * (2 if with_mask else 1), 1, bpp, 0,
                      len(xor) + len(andm), 2835, 2835, len(pal), 0)
    return hdr + b"".join(bytes((b, g, r, 0)) for r, g, b in pal) + xor + andm


def write_bmp(name, img, pal=RGB16):
    body = dib(img, 4, pal, False)
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(b"BM" + struct.pack("<IHHI", 14 + len(body), 0, 0, 54 + 4 * len(pal)))
        f.write(body)


def write_ico(name, img, bpp, pal):
    body = dib(img, bpp, pal, True)
    entry = struct.pack("<BBBBHHII", img.w % 256, img.h % 256, len(pal) % 256,
                        0, 1, bpp, len(body), 6 + 16)
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(struct.pack("<HHH", 0, 1, 1) + entry + body)


def write_png(name, img, pal):
    def rgba(v):
        return b"\0\0\0\0" if v is None else bytes(pal[v]) + b"\xff"
    raw = b"".join(b"\0" + b"".join(map(rgba, row)) for row in img.p)

    def chunk(tag, data):
        return (struct.pack(">I", len(data)) + tag + data +
                struct.pack(">I", zlib.crc32(tag + data)))

    with open(os.path.join(OUT, name), "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", img.w, img.h, 8, 6, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


def write_gif(name, img, pal):
    """GIF89a with one global colour table and plain LZW."""
    bits = max(2, (len(pal) - 1).bit_length())
    pal = pal + [(0, 0, 0)] * ((1 << bits) - len(pal))
    clear, eoi = 1 << bits, (1 << bits) + 1
    out, acc, nacc = bytearray(), 0, 0
    table, nxt, size = {}, eoi + 1, bits + 1

    def emit(code):
        nonlocal acc, nacc
        acc |= code << nacc
        nacc += size
        while nacc >= 8:
            out.append(acc & 255)
            acc >>= 8
            nacc -= 8

    emit(clear)
    px = [v for row in img.p for v in row]
    w = px[0]
    for k in px[1:]:
        if (w, k) in table:
            w = table[(w, k)]
            continue
        emit(w)
        if nxt < 4095:
            table[(w, k)] = nxt
            nxt += 1
            if nxt > (1 << size) and size < 12:
                size += 1
        else:  # table full: start afresh
            emit(clear)
            table, nxt, size = {}, eoi + 1, bits + 1
        w = k
    emit(w)
    emit(eoi)
    if nacc:
        out.append(acc & 255)
    data = b"".join(bytes([len(out[i:i + 255])]) + out[i:i + 255]
                    for i in range(0, len(out), 255)) + b"\0"
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(b"GIF89a" + struct.pack("<HHBBB", img.w, img.h, 0xF0 | (bits - 1), 0, 0))
        f.write(b"".join(bytes(c) for c in pal))
        f.write(b"," + struct.pack("<HHHHB", 0, 0, img.w, img.h, 0))
        f.write(bytes([bits]) + data + b";")


# ------------------------------------------------------ toolbar bitmaps --
# 16 x 16, 4 bits per pixel; "." is the silver toolbar background.
NEW = """
................
..KKKKKKKK......
..KWWWWWWKK.....
..KWWWWWWKWK....
..KWWWWWWKWWK...
..KWWWWWWKWWWK..
..KWWWWWWKKKKK..
..KWWWWWWWWWWK..
..KWWWWWWWWWWK..
..KWWWWWWWWWWK..
..KWWWWWWWWWWK..
..KWWWWWWWWWWK..
..KWWWWWWWWWWK..
..KWWWWWWWWWWK..
..KKKKKKKKKKKK..
................"""

OPEN = """
................
................
.KKKK...........
KAYYAK..........
KAYYYAKKKKKKK...
KAAAAAAAAAAAAK..
KAAAAAAAAAAAAK..
KAAKKKKKKKKKKKKK
KAAKYWWWWWWWWWYK
KAKYYYYYYYYYYYK.
KAKYYYYYYYYYYYK.
KKYYYYYYYYYYYK..
KKYYYYYYYYYYAK..
KKKKKKKKKKKKK...
................
................"""

SAVE = """
................
.KKKKKKKKKKKKK..
.KDBWWWWWWWWBKK.
.KDBWWWWWWWWBBK.
.KDBWWWWWWWWBBK.
.KDBWWWWWWWWBBK.
.KDBBBBBBBBBBBK.
.KDBBBBBBBBBBBK.
.KDBBssssssBBBK.
.KDBsKKssgsBBBK.
.KDBsKKssgsBBBK.
.KDBsKKssgsBBBK.
.KDBssssssgBBBK.
.KDDDDDDDDDDDDK.
.KKKKKKKKKKKKKK.
................"""


def toolbar(text):
    return Img.ascii(text.strip("\n").split("\n"), bg=IDX["s"])


# ------------------------------------------------- 2-colour tool icons --
BK, WH = 0, 1  # indices into MONO


def handle(img, x, y):
    """An edit point: hollow 5 x 5 square."""
    for dy in range(-2, 3):
        for dx in range(-2, 3):
            img.set(x + dx, y + dy, BK if max(abs(dx), abs(dy)) == 2 else WH)


def points_line(img, pts, closed=False, last=True):
    img.polyline(pts, BK, closed)
    for x, y in pts if last else pts[:-1]:
        handle(img, x, y)


def pencil(tx, ty, length, half):
    """A pencil layer whose tip is at (tx, ty), pointing down-left."""
    img = Img(32, 32)
    d = (1 / math.sqrt(2), -1 / math.sqrt(2))   # along the pencil
    n = (-d[1], d[0])                             # across it

    def at(a, b):
        return (tx + d[0] * a + n[0] * b, ty + d[1] * a + n[1] * b)

    cone, band = half * 1.8, 3.5
    img.poly([at(0, 0), at(cone, -half), at(length, -half),
              at(length, half), at(cone, half)], WH)
    img.poly([at(length - band, -half), at(length, -half),
              at(length, half), at(length - band, half)], BK)     # eraser band
    img.poly([at(-1, 0), at(cone * .5, -half * .6), at(cone * .5, half * .6)], BK)
    img.outline(BK)
    img.line(*at(cone, 0), *at(length - band, 0), BK)             # facet line
    return img


def icon_begindraw():
    img = Img(32, 32)
    points_line(img, [(3, 28), (7, 18), (12, 23), (16, 15)], last=False)
    img.paste(pencil(16, 15, 20, 3))
    return img


def icon_enddraw():
    img = Img(32, 32)
    points_line(img, [(3, 12), (7, 3), (16, 5), (11, 12)], closed=True)
    # circular "redraw" arrow, bottom right: an arc with a gap near the top
    cx, cy, r, gap = 22, 22, 7, (285, 345)
    for y in range(32):
        for x in range(32):
            a = math.degrees(math.atan2(y + .5 - cy, x + .5 - cx)) % 360
            if abs(math.hypot(x + .5 - cx, y + .5 - cy) - r) <= 1.6 and \
                    not gap[0] < a < gap[1]:
                img.p[y][x] = BK
    t = math.radians(gap[0])
    ex, ey = cx + r * math.cos(t), cy + r * math.sin(t)    # end of the arc
    tx, ty = -math.sin(t), math.cos(t)                     # direction of travel
    img.poly([(ex + ty * 5, ey - tx * 5), (ex + tx * 6, ey + ty * 6),
              (ex - ty * 5, ey + tx * 5)], BK)
    return img


def spark(img, cx, cy, r, c):
    """A four-pointed star."""
    t = r / 3.5
    img.poly([(cx, cy - r), (cx + t, cy - t), (cx + r, cy), (cx + t, cy + t),
              (cx, cy + r), (cx - t, cy + t), (cx - r, cy), (cx - t, cy - t)], c)


def icon_makemap():
    img = Img(32, 32)
    rnd = random.Random(5)
    img.poly(jagged(blob(13, 19, 11, 9, 8, rnd), 5, .4, rnd), WH)
    img.poly(jagged(blob(5, 6, 3, 2.5, 5, rnd), 3, .4, rnd), WH)
    img.outline(BK)
    spark(img, 25, 7, 6, BK)
    img.line(17, 1, 17, 7, BK)                                   # twinkle
    img.line(14, 4, 20, 4, BK)
    return img


# ----------------------------------------------------- 16-colour icons --
C = IDX


def rounded_square(img, x0, y0, x1, y1, r, c):
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            dx = max(x0 + r - x, 0, x - (x1 - r))
            dy = max(y0 + r - y, 0, y - (y1 - r))
            if dx * dx + dy * dy <= r * r + 1:
                img.p[y][x] = c


COMPASS = """
...R...
...R...
..RRR..
WWWDWWW
..WWW..
...W...
...W..."""


def icon_orvane():
    """Program icon: a jagged island on a rounded sea tile, with a compass."""
    img = Img(32, 32)
    rounded_square(img, 0, 0, 31, 31, 5, C["D"])
    rounded_square(img, 1, 1, 30, 30, 4, C["B"])
    rnd = random.Random(3)
    land = Img(32, 32)
    land.poly(jagged(blob(14, 18, 12.5, 11, 7, rnd), 5, .36, rnd), C["G"])
    land.poly(jagged(blob(27, 27, 2.5, 2, 5, rnd), 2, .3, rnd), C["G"])
    shore = distance(land, lambda v: v is not None)
    inland = distance(land, lambda v: v is None)
    for y in range(32):
        for x in range(32):
            if img.p[y][x] != C["B"]:
                continue
            if land.p[y][x] is not None:
                bands = "SSGGEEOON"          # beach, meadow, forest, hills
                img.p[y][x] = C[bands[min(inland[y][x], len(bands) - 1)]]
            elif shore[y][x] <= 2:
                img.p[y][x] = C["L"]
    # compass mark, red needle to the north
    for dy, row in enumerate(COMPASS.split()):
        for dx, ch in enumerate(row):
            if ch != ".":
                img.p[3 + dy][22 + dx] = C[ch]
    return img


def icon_paint():
    """A painter's palette with a brush across it."""
    img = Img(48, 48)
    img.ellipse(22, 27, 20, 15, C["O"])
    img.ellipse(20, 25, 18, 13, C["S"])
    img.ellipse(33, 33, 5, 4, None)                    # thumb hole
    img.ellipse(37, 39, 7, 5, None)                    # notch
    for (x, y, c) in [(9, 24, "R"), (12, 15, "Y"), (21, 11, "G"),
                      (10, 32, "B"), (19, 34, "W")]:
        img.ellipse(x, y, 3.4, 3.1, C[c])
    img.outline(C["K"])

    brush = Img(48, 48)

    def seg(t0, t1, h0, h1, c):
        """A piece of the brush, t along it from the handle end (0..1)."""
        (xa, ya), (xb, yb) = (45, 2), (17, 30)
        d = math.hypot(xb - xa, yb - ya)
        nx, ny = -(yb - ya) / d, (xb - xa) / d
        pa = (xa + (xb - xa) * t0, ya + (yb - ya) * t0)
        pb = (xa + (xb - xa) * t1, ya + (yb - ya) * t1)
        brush.poly([(pa[0] + nx * h0, pa[1] + ny * h0), (pb[0] + nx * h1, pb[1] + ny * h1),
                    (pb[0] - nx * h1, pb[1] - ny * h1), (pa[0] - nx * h0, pa[1] - ny * h0)], c)

    seg(0, .55, 1.8, 2.4, C["N"])                      # handle
    seg(.55, .7, 2.6, 2.6, C["s"])                     # ferrule
    seg(.7, .85, 2.8, 2.2, C["W"])                     # bristles
    seg(.85, 1, 2.2, .2, C["R"])                       # paint on the tip
    brush.outline(C["K"])
    img.paste(brush)
    return img


# ----------------------------------------------------------- splash map --
SPLASH_PAL = {
    "frame": (22, 32, 64), "gilt": (226, 196, 112),
    "sea0": (20, 50, 108), "sea1": (28, 70, 138), "sea2": (42, 96, 168),
    "sea3": (68, 128, 198), "shallow": (118, 172, 224),
    "ripple": (150, 196, 236), "foam": (222, 238, 248), "ink": (36, 44, 36),
    "beach": (238, 220, 160), "beach2": (214, 192, 132),
    "low": (152, 200, 102), "low2": (124, 174, 80),
    "wood": (82, 150, 70), "wood2": (56, 120, 56),
    "hill": (204, 172, 92), "hill2": (172, 140, 70),
    "rock": (150, 110, 72), "rock2": (114, 84, 56),
    "snow": (242, 242, 236), "snow2": (200, 202, 208),
    "red": (192, 40, 40), "grid": (56, 112, 184),
}
SP = {name: i for i, name in enumerate(SPLASH_PAL)}


def fbm(w, h, rnd, cells=(72, 36, 18, 9, 4, 2), keep=.55):
    """Sum of smooth value-noise octaves: fractal terrain heights."""
    out = [[0.0] * w for _ in range(h)]
    amp = 1.0
    for cell in cells:
        gw, gh = w // cell + 2, h // cell + 2
        grid = [[rnd.random() for _ in range(gw)] for _ in range(gh)]
        for y in range(h):
            gy, fy = divmod(y / cell, 1)
            gy, fy = int(gy), fy * fy * (3 - 2 * fy)
            r0, r1, row = grid[gy], grid[gy + 1], out[y]
            for x in range(w):
                gx, fx = divmod(x / cell, 1)
                gx, fx = int(gx), fx * fx * (3 - 2 * fx)
                top = r0[gx] + (r0[gx + 1] - r0[gx]) * fx
                bot = r1[gx] + (r1[gx + 1] - r1[gx]) * fx
                row[x] += amp * (top + (bot - top) * fy)
        amp *= keep
    return out


def compass_rose(img, cx, cy, r):
    """Eight-pointed rose; each point has a light and a dark half."""
    img.ellipse(cx, cy, r * .62, r * .62, SP["frame"])
    img.ellipse(cx, cy, r * .62 - 1.5, r * .62 - 1.5, SP["sea2"])
    for k in range(8):
        a = math.radians(45 * k - 90)
        long_ = r if k % 2 == 0 else r * .55
        tip = (cx + long_ * math.cos(a), cy + long_ * math.sin(a))
        for side, shade in ((1, "snow"), (-1, "frame")):
            b = a + side * math.radians(45)
            foot = (cx + r * .2 * math.cos(b), cy + r * .2 * math.sin(b))
            col = "red" if k == 0 and side == -1 else shade
            if k % 2:
                col = "gilt" if side == 1 else "hill2"
            img.poly([(cx, cy), tip, foot], SP[col])
    img.ellipse(cx, cy, 2.2, 2.2, SP["gilt"])


def splash(seed=34):
    w, h = 287, 294
    rnd = random.Random(seed)
    hgt = fbm(w, h, rnd)
    cx, cy = 52, 242                                  # compass rose
    for y in range(h):
        for x in range(w):
            edge = min(x, y, w - 1 - x, h - 1 - y) / 60
            hgt[y][x] -= max(0, 1 - edge) ** 2 * 1.2
            hgt[y][x] -= max(0, 1 - math.hypot(x - cx, y - cy) / 62) * .9
    sea = sorted(v for row in hgt for v in row)[int(w * h * .73)]
    img = Img(w, h)
    land = Img(w, h)
    for y in range(h):
        for x in range(w):
            land.p[y][x] = 1 if hgt[y][x] > sea else None
    to_land = distance(land, lambda v: v is not None)
    to_sea = distance(land, lambda v: v is None)
    high = sorted(v - sea for row in hgt for v in row if v > sea)
    bands = [(high[int(len(high) * q)], n) for q, n in
             ((.12, "beach"), (.45, "low"), (.72, "wood"), (.88, "hill"),
              (.97, "rock"))] + [(9, "snow")]
    for y in range(h):
        for x in range(w):
            d = hgt[y][x] - sea
            if d <= 0:
                name = ("shallow" if d > -.04 else "sea3" if d > -.12 else
                        "sea2" if d > -.24 else "sea1" if d > -.4 else "sea0")
                if to_land[y][x] in (4, 9) and name != "shallow":
                    name = "ripple"
                elif (x % 41 == 20 or y % 42 == 20) and (x + y) % 3 and name != "shallow":
                    name = "grid"
            elif to_sea[y][x] == 1:
                name = "ink"
            else:
                name = next(n for top, n in bands if d < top)
                slope = hgt[y - 1][x - 1] - hgt[min(y + 1, h - 1)][min(x + 1, w - 1)]
                if slope < -.004:
                    name += "2"                        # shaded side
            img.p[y][x] = SP[name]
    sea_routes(img, land, to_sea, rnd)
    compass_rose(img, cx, cy, 27)
    for i in range(4):                                 # frame
        col = SP["gilt"] if i == 2 else SP["frame"]
        for x in range(i, w - i):
            img.p[i][x] = img.p[h - 1 - i][x] = col
        for y in range(i, h - i):
            img.p[y][i] = img.p[y][w - 1 - i] = col
    return img


def sea_routes(img, land, to_sea, rnd):
    """Dashed curved routes between port towns on the larger islands."""
    seen, islands = set(), []
    for y in range(land.h):
        for x in range(land.w):
            if land.p[y][x] and (x, y) not in seen:
                comp, todo = [], [(x, y)]
                seen.add((x, y))
                while todo:
                    px, py = todo.pop()
                    comp.append((px, py))
                    for q in ((px + 1, py), (px - 1, py), (px, py + 1), (px, py - 1)):
                        if land.get(*q) and q not in seen:
                            seen.add(q)
                            todo.append(q)
                islands.append(comp)
    islands = sorted((c for c in islands if len(c) > 200), key=len, reverse=True)[:6]
    # open ocean: the water reachable from the map's border (lakes are not)
    ocean, todo = set(), [(0, 0)]
    while todo:
        p = todo.pop()
        if p not in ocean and 0 <= p[0] < land.w and 0 <= p[1] < land.h \
                and not land.p[p[1]][p[0]]:
            ocean.add(p)
            todo += [(p[0] + 1, p[1]), (p[0] - 1, p[1]), (p[0], p[1] + 1), (p[0], p[1] - 1)]
    # one port per island, on its ocean shore nearest the middle of the map
    mx, my = land.w / 2, land.h / 2
    ports = [min((p for p in c if (p[0] + 3, p[1]) in ocean or (p[0] - 3, p[1]) in ocean
                  or (p[0], p[1] + 3) in ocean or (p[0], p[1] - 3) in ocean),
                 key=lambda p: math.dist(p, (mx, my))) for c in islands]
    ports.sort(key=lambda p: math.atan2(p[1] - my, p[0] - mx))
    routes = list(zip(ports, ports[1:] + ports[:1]))
    for (xa, ya), (xb, yb) in routes:
        bend = rnd.uniform(-.25, .25)
        qx, qy = (xa + xb) / 2 - (yb - ya) * bend, (ya + yb) / 2 + (xb - xa) * bend
        n = int(math.hypot(xb - xa, yb - ya) * 1.3)
        for i in range(n):
            t = i / n
            x = (1 - t) ** 2 * xa + 2 * t * (1 - t) * qx + t * t * xb
            y = (1 - t) ** 2 * ya + 2 * t * (1 - t) * qy + t * t * yb
            if (i // 4) % 2 == 0 and not land.get(int(round(x)), int(round(y))):
                img.set(x, y, SP["red"])
    for x, y in sorted({p for r in routes for p in r}):
        for dy in range(-2, 3):
            for dx in range(-2, 3):
                edge = max(abs(dx), abs(dy)) == 2
                img.set(x + dx, y + dy, SP["ink"] if edge else SP["red"])


# ------------------------------------------------------ scalable icon --
def svg_points(pts, scale):
    return " ".join(f"{x * scale:.1f},{y * scale:.1f}" for x, y in pts)


def scaled_about(pts, k):
    cx = sum(x for x, _ in pts) / len(pts)
    cy = sum(y for _, y in pts) / len(pts)
    return [(cx + (x - cx) * k, cy + (y - cy) * k) for x, y in pts]


def svg_orvane():
    """The program icon as SVG for the desktop: the same island as the
    32 x 32 icon (same seed, same first rounds), with finer coast and
    contour bands instead of pixels.  Plain SVG Tiny, which Qt renders."""
    rnd = random.Random(3)
    island = jagged(blob(14, 18, 12.5, 11, 7, rnd), 5, .36, rnd)
    islet = jagged(blob(27, 27, 2.5, 2, 5, rnd), 2, .3, rnd)
    fine = random.Random(5)
    island = jagged(island, 1, .18, fine)
    islet = jagged(islet, 1, .18, fine)
    hexc = {ch: "#%02x%02x%02x" % RGB16[IDX[ch]] for ch in "DBLSGEON"}
    s = 8  # 32-pixel design on a 256 grid
    bands = [(.84, "G"), (.64, "E"), (.42, "O"), (.2, "N")]
    out = ['<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" '
           'viewBox="0 0 256 256">',
           f'<rect x="4" y="4" width="248" height="248" rx="40" fill="{hexc["D"]}"/>',
           f'<rect x="14" y="14" width="228" height="228" rx="32" fill="{hexc["B"]}"/>']
    for pts in (island, islet):
        out.append(f'<polygon points="{svg_points(pts, s)}" fill="{hexc["S"]}" '
                   f'stroke="{hexc["L"]}" stroke-width="18" stroke-linejoin="round" '
                   'paint-order="stroke"/>')
        out.append(f'<polygon points="{svg_points(pts, s)}" fill="{hexc["S"]}"/>')
    out.append(f'<polygon points="{svg_points(islet, s)}" fill="{hexc["G"]}" '
               f'transform="translate(216 216) scale(.55) translate(-216 -216)"/>')
    for k, ch in bands:
        out.append(f'<polygon points="{svg_points(scaled_about(island, k), s)}" '
                   f'fill="{hexc[ch]}"/>')
    # compass mark, red needle to the north
    out.append('<g transform="translate(204 52)">'
               '<polygon points="0,-34 7,-7 34,0 7,7 0,34 -7,7 -34,0 -7,-7" '
               'fill="#ffffff"/>'
               '<polygon points="0,-34 7,-7 -7,-7" fill="#d02828"/>'
               '<circle r="4" fill="#183880"/></g>')
    out.append('</svg>')
    return "\n".join(out) + "\n"


def write_text(name, text):
    with open(os.path.join(OUT, name), "w", encoding="ascii", newline="\n") as f:
        f.write(text)


def main():
    write_bmp("new.bmp", toolbar(NEW))
    write_bmp("open.bmp", toolbar(OPEN))
    write_bmp("save.bmp", toolbar(SAVE))
    orvane = icon_orvane()
    write_ico("orvane.ico", orvane, 4, RGB16)
    write_png("orvane.png", orvane, RGB16)
    write_text("orvane.svg", svg_orvane())
    write_ico("paint.ico", icon_paint(), 4, RGB16)
    write_ico("begindraw.ico", icon_begindraw(), 1, MONO)
    write_ico("enddraw.ico", icon_enddraw(), 1, MONO)
    write_ico("makemap.ico", icon_makemap(), 1, MONO)
    write_gif("splash.gif", splash(), list(SPLASH_PAL.values()))


if __name__ == "__main__":
    main()
