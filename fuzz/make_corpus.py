#!/usr/bin/env python3
"""Writes the seed corpus of the fuzz targets: one small valid file of every
kind each reader knows. The metafiles, the RLE bitmap and the GIF come from
the picture fixtures' own generator (tests/data/make_pictures.py); the plain
bitmap, the icon and the JPEG picture are written here by hand.

    python3 fuzz/make_corpus.py
"""
import importlib.util
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)


def fixture_generator():
    path = os.path.join(ROOT, "tests", "data", "make_pictures.py")
    spec = importlib.util.spec_from_file_location("make_pictures", path)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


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


def write(folder, name, data):
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def main():
    pictures = os.path.join(HERE, "corpus", "fuzz_picture")
    fixtures = fixture_generator()
    for name, data in [("picture.bmp", make_bmp()), ("picture.ico", make_ico()), ("picture.jpg", make_jpeg()),
                       ("picture.rle", fixtures.make_rle()), ("picture.gif", fixtures.make_gif()),
                       ("picture.wmf", fixtures.make_wmf()), ("picture.emf", fixtures.make_emf())]:
        write(pictures, name, data)
    for name, data in make_outlines().items():
        write(os.path.join(HERE, "corpus", "fuzz_outlinefile"), name, data)


if __name__ == "__main__":
    main()
