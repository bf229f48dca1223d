#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Orvane project
# SPDX-License-Identifier: GPL-2.0-or-later
"""Writes the seed corpus of the fuzz targets: one small valid file of every
kind each reader knows, and two metafiles that hold more kinds of records. The metafiles, the RLE bitmap, the GIF, PNG, WebP and TIFF pictures
come from the picture fixtures' own generator (tests/data/make_pictures.py);
the plain bitmap, the icon, the JPEG picture and the SVG drawings are
written here by hand.

    python3 fuzz/make_corpus.py
"""
import base64
import gzip
import os
import runpy
import struct
import types

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)


def fixture_generator():
    """The picture fixtures' generator, loaded as a module of functions."""
    path = os.path.join(ROOT, "tests", "data", "make_pictures.py")
    return types.SimpleNamespace(**runpy.run_path(path))


# 4 x 2 pixels, top row red and green, bottom row blue and white.
PIXELS = [[(0, 0, 255), (255, 255, 255)], [(255, 0, 0), (0, 255, 0)]]  # bottom row first


def make_bmp():
    """24-bit bitmap, rows bottom-up, each padded to 4 bytes."""
    rows = b""
    for row in PIXELS:
        line = b"".join(bytes([b, g, r]) * 2 for r, g, b in row)
        rows += line + b"\0" * (-len(line) % 4)
    info = struct.pack("<IiiHHIIiiII", 40, 4, 2, 1, 24, 0, len(rows), 3780, 3780, 0, 0)
    return struct.pack("<2sIHHI", b"BM", 54 + len(rows), 0, 0, 54) + info + rows


def make_ico():
    """One 4 x 2 icon of 32-bit pixels with its (all clear) AND mask."""
    pixels = b"".join(bytes([b, g, r, 255]) * 2 for row in PIXELS for r, g, b in row)
    mask = b"\0\0\0\0" * 2  # one bit a pixel, rows padded to 4 bytes
    info = struct.pack("<IiiHHIIiiII", 40, 4, 4, 1, 32, 0, len(pixels) + len(mask), 0, 0, 0, 0)
    image = info + pixels + mask
    directory = struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", 4, 2, 0, 0, 1, 32, len(image), 22)
    return directory + image


def make_jpeg():
    """Baseline 8 x 8 YCbCr JPEG, one block a component, all mid grey: each
    Huffman table holds one code, "0", for DC difference 0 and for the end of
    block."""
    def segment(marker, payload):
        return bytes([0xFF, marker]) + struct.pack(">H", len(payload) + 2) + payload

    one_code = bytes([1] + [0] * 15) + b"\0"
    frame = struct.pack(">BHHB", 8, 8, 8, 3) + b"".join(bytes([c, 0x11, 0]) for c in (1, 2, 3))
    scan = bytes([3]) + b"".join(bytes([c, 0x00]) for c in (1, 2, 3)) + bytes([0, 63, 0])
    return (b"\xFF\xD8"
            + segment(0xDB, b"\0" + b"\1" * 64)
            + segment(0xC0, frame)
            + segment(0xC4, b"\x00" + one_code)
            + segment(0xC4, b"\x10" + one_code)
            + segment(0xDA, scan)
            + bytes([0b00000011])  # DC 0, end of block, three times; padded with ones
            + b"\xFF\xD9")


def tiny_dib():
    """2 x 2 24-bit device-independent bitmap: header and pixels."""
    pixels = (bytes([0, 0, 255, 0, 255, 0]) + b"\0\0") * 2
    return struct.pack("<IiiHHIIiiII", 40, 2, 2, 1, 24, 0, len(pixels), 0, 0, 0, 0), pixels


def make_rich_wmf(fixtures):
    """A metafile with text, a font, a polygon, an ellipse and a bitmap, so
    that the fuzzer starts from more of what metafiles hold."""
    def record(function, payload):
        payload += b"\0" * (len(payload) % 2)
        return struct.pack("<IH", 3 + len(payload) // 2, function) + payload

    header, pixels = tiny_dib()
    font = struct.pack("<hhhhhBBBBBBBB", -20, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0) + b"Sans".ljust(32, b"\0")
    records = [
        record(0x020B, struct.pack("<hh", 0, 0)),                        # SetWindowOrg
        record(0x020C, struct.pack("<hh", 1200, 1500)),                  # SetWindowExt
        record(0x0102, struct.pack("<H", 1)),                            # SetBkMode: transparent
        record(0x02FB, font),                                            # CreateFontIndirect
        record(0x012D, struct.pack("<H", 0)),                            # SelectObject
        record(0x0209, struct.pack("<I", 0x000000FF)),                   # SetTextColor
        record(0x0521, struct.pack("<H", 2) + b"Hi" + struct.pack("<hh", 300, 150)),  # TextOut
        record(0x02FC, struct.pack("<HIH", 0, 0x00FF0000, 0)),           # CreateBrushIndirect
        record(0x012D, struct.pack("<H", 1)),                            # SelectObject
        record(0x0324, struct.pack("<H", 3) + struct.pack("<6h", 100, 100, 700, 200, 300, 900)),  # Polygon
        record(0x0418, struct.pack("<4h", 1100, 1400, 600, 800)),        # Ellipse
        record(0x0F43, struct.pack("<IH8h", 0x00CC0020, 0, 2, 2, 0, 0, 200, 200, 900, 1200)
               + header + pixels),                                       # StretchDIB
        record(0x01F0, struct.pack("<H", 0)),                            # DeleteObject
        record(0x0000, b""),                                             # end of file
    ]
    body = b"".join(records)
    longest = max(len(r) for r in records) // 2
    wmf_header = struct.pack("<HHHIHIH", 1, 9, 0x0300, (18 + len(body)) // 2, 2, longest, 0)
    return fixtures.placeable_header(0, 0, 1500, 1200, 1440) + wmf_header + body


def make_rich_emf(fixtures):
    """An enhanced metafile with a pen, a polygon, a Bezier curve, an
    ellipse, a font with text and a bitmap."""
    def record(kind, payload):
        payload += b"\0" * (-len(payload) % 4)
        return struct.pack("<II", kind, 8 + len(payload)) + payload

    bounds = struct.pack("<iiii", 0, 0, 95, 71)
    text = "Hi".encode("utf-16-le")
    ext_text = (bounds + struct.pack("<Iff", 1, 1.0, 1.0)
                + struct.pack("<iiIII", 10, 40, 2, 76, 0) + bounds + struct.pack("<I", 76 + 4)
                + text + struct.pack("<ii", 8, 8))
    font = struct.pack("<iiiiiBBBBBBBB", -12, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0) \
        + "Sans".encode("utf-16-le").ljust(64, b"\0")
    header, pixels = tiny_dib()
    stretch = (bounds + struct.pack("<6i", 60, 10, 0, 0, 2, 2) + struct.pack("<4I", 80, 40, 120, len(pixels))
               + struct.pack("<II", 0, 0x00CC0020) + struct.pack("<ii", 20, 20) + header + pixels)
    records = [
        record(38, struct.pack("<IIiiI", 1, 0, 2, 0, 0x000000FF)),                 # CreatePen
        record(37, struct.pack("<I", 1)),                                           # SelectObject
        record(86, bounds + struct.pack("<I", 3) + struct.pack("<6h", 5, 5, 50, 10, 20, 60)),   # Polygon16
        record(85, bounds + struct.pack("<I", 4) + struct.pack("<8h", 5, 60, 30, 0, 60, 70, 90, 30)),  # PolyBezier16
        record(42, struct.pack("<iiii", 50, 40, 90, 70)),                           # Ellipse
        record(82, struct.pack("<I", 2) + font),                                    # ExtCreateFontIndirectW
        record(37, struct.pack("<I", 2)),                                           # SelectObject
        record(24, struct.pack("<I", 0x0000FF00)),                                  # SetTextColor
        record(84, ext_text),                                                       # ExtTextOutW
        record(81, stretch),                                                        # StretchDIBits
        record(14, struct.pack("<III", 0, 16, 20)),                                 # EOF
    ]
    simple = fixtures.make_emf()
    header_size = struct.unpack_from("<I", simple, 4)[0]
    head = bytearray(simple[:header_size])
    body = b"".join(records)
    struct.pack_into("<III", head, 48, header_size + len(body), len(records) + 1, 3)
    return bytes(head) + body


SVG = b"""<?xml version="1.0" encoding="UTF-8"?>
<!-- a drawing with most of what an underlay holds -->
<!DOCTYPE svg PUBLIC "-//W3C//DTD SVG 1.1//EN" "http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd">
<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="8" height="4" viewBox="0 0 16 8">
<defs><linearGradient id="g"><stop offset="0" stop-color="red"/><stop offset="1" stop-color="#00f"/></linearGradient>
<style>.c { fill: url(#g); stroke: green }</style></defs>
<rect class="c" width="16" height="8"/><path d="M0 0 L16 8 Q 8 0 0 8 z" fill="none" stroke="black"/>
<use xlink:href="#t" x="1"/><text id="t" y="6" font-size="4">Hi</text>
<image x="8" width="8" height="8" xlink:href="data:image/png;base64,%s"/>
</svg>
"""


def make_svg(fixtures):
    dot = fixtures.make_png(1, 1, [[(0, 255, 0)]])
    return SVG % base64.b64encode(dot)


def make_outlines():
    hundred = [(i * 7 % 500, i * 13 % 400 - 50) for i in range(1, 201)]
    def outline(points):
        lines = [len(points)] + [x for x, _ in points] + [y for _, y in points]
        return b"".join(b"%d\r\n" % v for v in lines)
    return {
        "three.map": outline([(10, 20), (30, 40), (-5, 60)]),
        "empty.map": outline([]),
        "full.map": outline(hundred),
    }


def make_geojson_outlines():
    square = "[[40,-40],[360,-40],[360,-270],[40,-270],[40,-40]]"
    hole = "[[130,-110],[270,-110],[270,-200],[130,-200],[130,-110]]"
    line = "[[30,-200],[120,-60],[250,-150],[370,-40]]"
    return {
        "lake.geojson": ('{"type":"FeatureCollection","features":[{"type":"Feature","properties":{},'
                         '"geometry":{"type":"Polygon","coordinates":[%s,%s]}}]}' % (square, hole)).encode(),
        "lines.geojson": ('{"type":"GeometryCollection","geometries":[{"type":"MultiLineString",'
                          '"coordinates":[%s]},{"type":"Point","coordinates":[1,2]}]}' % line).encode(),
        "islands.geojson": ('{"type":"MultiPolygon","coordinates":[[%s],[%s]]}' % (square, hole)).encode(),
    }


def write(folder, name, data):
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def main():
    pictures = os.path.join(HERE, "corpus", "fuzz_picture")
    fixtures = fixture_generator()
    for name, data in [("picture.bmp", make_bmp()), ("picture.ico", make_ico()), ("picture.jpg", make_jpeg()),
                       ("picture.rle", fixtures.make_rle()), ("picture.gif", fixtures.make_gif()),
                       ("picture.wmf", fixtures.make_wmf()), ("picture.emf", fixtures.make_emf()),
                       ("drawing.wmf", make_rich_wmf(fixtures)), ("drawing.emf", make_rich_emf(fixtures)),
                       ("picture.png", fixtures.make_png(2, 2, PIXELS[::-1])),
                       ("picture.webp", fixtures.make_webp(4, 2, (255, 0, 128, 255))),
                       ("picture.tif", fixtures.make_tiff(PIXELS[::-1])),
                       ("drawing.svg", make_svg(fixtures)),
                       ("drawing.svgz", gzip.compress(make_svg(fixtures), mtime=0))]:
        write(pictures, name, data)
    for name, data in make_outlines().items():
        write(os.path.join(HERE, "corpus", "fuzz_outlinefile"), name, data)
    for name, data in make_geojson_outlines().items():
        write(os.path.join(HERE, "corpus", "fuzz_geojsonoutline"), name, data)


if __name__ == "__main__":
    main()
