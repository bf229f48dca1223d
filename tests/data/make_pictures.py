#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Orvane project
# SPDX-License-Identifier: GPL-2.0-or-later
"""Writes the small pictures the picture tests load, of the kinds that Qt
cannot write itself (the tests make their BMP, ICO and JPEG files at run time).

Standard library only; every byte is written here by hand, so the files are
identical on every run.

    python3 make_pictures.py

underlay.wmf  placeable Windows metafile, frame 1500 x 1200 at 1440 units per
              inch (100 x 80 pixels), a red rectangle from (20, 20) to (80, 60)
              pixels and white margins around it.
colours.wmf   placeable Windows metafile, frame 90 x 30 pixels, three 30-pixel
              bands of solid brushes in colours no colour name has:
              (123, 45, 67), (64, 128, 255) and (17, 204, 153), the file's
              background mode transparent.
underlay.emf  enhanced metafile, frame 96 x 72 pixels, a blue rectangle from
              (24, 24) to (72, 48) pixels.
underlay.rle  run-length encoded 8-bit bitmap, 16 x 8 pixels: red left half,
              green right half.
underlay.gif  GIF, 16 x 8 pixels: red top half, blue bottom half.
huge.png      PNG whose header claims 60000 x 60000 pixels, with one tiny
              row of pixel data and its end.
huge.webp     WebP whose canvas claims 60000 x 60000 pixels, around a 1 x 1
              lossless picture.
"""
import os
import struct
import zlib

OUT = os.path.dirname(os.path.abspath(__file__))


# ------------------------------------------------------------------- WMF --
def wmf_record(function, *params):
    """One record: size in 16-bit words, function number, 16-bit parameters."""
    size = 3 + len(params)
    return struct.pack("<IH", size, function) + b"".join(
        struct.pack("<h" if p < 0 else "<H", p) for p in params)


def placeable_header(left, top, right, bottom, inch):
    words = struct.pack("<IHhhhhHI", 0x9AC6CDD7, 0, left, top, right, bottom, inch, 0)
    checksum = 0
    for (w,) in struct.iter_unpack("<H", words):
        checksum ^= w
    return words + struct.pack("<H", checksum)


def make_wmf():
    width, height, inch = 1500, 1200, 1440
    red = (0x00FF, 0x0000)  # COLORREF 0x000000FF as two words, low first
    records = [
        wmf_record(0x020B, 0, 0),                  # SetWindowOrg(y, x)
        wmf_record(0x020C, height, width),         # SetWindowExt(y, x)
        wmf_record(0x02FC, 0, *red, 0),            # CreateBrushIndirect: solid red
        wmf_record(0x012D, 0),                     # SelectObject(brush)
        wmf_record(0x02FA, 5, 0, 0, *red),         # CreatePenIndirect: PS_NULL
        wmf_record(0x012D, 1),                     # SelectObject(pen)
        wmf_record(0x041B, 900, 1200, 300, 300),   # Rectangle(bottom, right, top, left)
        wmf_record(0x0000),                        # end of file
    ]
    body = b"".join(records)
    max_record = max(len(r) for r in records) // 2
    header = struct.pack("<HHHIHIH", 1, 9, 0x0300, (18 + len(body)) // 2, 2, max_record, 0)
    return placeable_header(0, 0, width, height, inch) + header + body


# Exact colours in a metafile: colour names must not stand in for them.
EXACT_COLOURS = [(123, 45, 67), (64, 128, 255), (17, 204, 153)]


def colorref(rgb):
    """A COLORREF 0x00BBGGRR as two 16-bit words, low first."""
    r, g, b = rgb
    return (g << 8 | r, b)


def make_colour_bands_wmf():
    band, height, inch = 450, 450, 1440  # 15 units a pixel
    records = [
        wmf_record(0x020B, 0, 0),                          # SetWindowOrg(y, x)
        wmf_record(0x020C, height, band * 3),              # SetWindowExt(y, x)
        wmf_record(0x0102, 1),                             # SetBkMode: transparent
        wmf_record(0x02FA, 5, 0, 0, 0, 0),                 # CreatePenIndirect: PS_NULL
        wmf_record(0x012D, 0),                             # SelectObject(pen)
    ]
    for i, rgb in enumerate(EXACT_COLOURS):
        records += [
            wmf_record(0x02FC, 0, *colorref(rgb), 0),      # CreateBrushIndirect: solid
            wmf_record(0x012D, 1),                         # SelectObject(brush)
            wmf_record(0x041B, height, band * (i + 1), 0, band * i),  # Rectangle(b, r, t, l)
            wmf_record(0x01F0, 1),                         # DeleteObject(brush)
        ]
    records.append(wmf_record(0x0000))                     # end of file
    body = b"".join(records)
    max_record = max(len(r) for r in records) // 2
    header = struct.pack("<HHHIHIH", 1, 9, 0x0300, (18 + len(body)) // 2, 2, max_record, 0)
    return placeable_header(0, 0, band * 3, height, inch) + header + body


# ------------------------------------------------------------------- EMF --
def emf_record(kind, payload=b""):
    return struct.pack("<II", kind, 8 + len(payload)) + payload


def make_emf():
    blue = 0x00FF0000  # COLORREF: 0x00BBGGRR
    records = [
        emf_record(39, struct.pack("<IIII", 1, 0, blue, 0)),   # CreateBrushIndirect(ih 1, solid)
        emf_record(37, struct.pack("<I", 1)),                   # SelectObject(1)
        emf_record(37, struct.pack("<I", 0x80000008)),          # SelectObject(NULL_PEN)
        emf_record(43, struct.pack("<iiii", 24, 24, 72, 48)),   # Rectangle
        emf_record(14, struct.pack("<III", 0, 16, 20)),         # EOF
    ]
    body = b"".join(records)
    header_size = 108
    total = header_size + len(body)
    header = struct.pack(
        "<II iiii iiii IIIIHHIIIiiii",
        1, header_size,
        24, 24, 71, 47,               # bounds, device pixels, inclusive
        0, 0, 2540, 1905,             # frame, 0.01 mm: 96 x 72 pixels at 96 dpi
        0x464D4520, 0x10000, total, len(records) + 1, 2, 0, 0, 0, 0,
        1920, 1080, 508, 286)         # device pixels and millimetres: 96 dpi
    header += struct.pack("<IIIii", 0, 0, 0, 508000, 285750)  # no pixel format; micrometres
    assert len(header) == header_size
    return header + body


# ------------------------------------------------------------------- RLE --
def make_rle():
    width, height = 16, 8
    palette = [(255, 255, 255), (255, 0, 0), (0, 255, 0)]
    row = bytes([8, 1, 8, 2, 0, 0])             # two runs, end of line
    data = row * height + bytes([0, 1])         # end of bitmap
    colours = b"".join(bytes([b, g, r, 0]) for r, g, b in palette)
    offset = 14 + 40 + len(colours)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 8, 1, len(data), 3780, 3780,
                       len(palette), 0)
    header = struct.pack("<2sIHHI", b"BM", offset + len(data), 0, 0, offset)
    return header + info + colours + data


# ------------------------------------------------------------------- GIF --
def lzw(indices, min_code_size):
    """GIF's variable-width LZW, packed least significant bit first."""
    clear, end = 1 << min_code_size, (1 << min_code_size) + 1
    table = {bytes([i]): i for i in range(clear)}
    width, next_code = min_code_size + 1, end + 1
    bits, nbits, out = 0, 0, bytearray()

    def emit(code):
        nonlocal bits, nbits
        bits |= code << nbits
        nbits += width
        while nbits >= 8:
            out.append(bits & 0xFF)
            bits >>= 8
            nbits -= 8

    emit(clear)
    current = b""
    for i in indices:
        grown = current + bytes([i])
        if grown in table:
            current = grown
            continue
        emit(table[current])
        table[grown] = next_code
        next_code += 1
        if next_code > (1 << width) and width < 12:
            width += 1
        current = bytes([i])
    emit(table[current])
    emit(end)
    if nbits:
        out.append(bits & 0xFF)
    return bytes(out)


def make_gif():
    width, height = 16, 8
    palette = [(255, 255, 255), (255, 0, 0), (0, 0, 255), (0, 0, 0)]
    indices = [1] * (width * height // 2) + [2] * (width * height // 2)
    data = lzw(indices, 2)
    blocks = b"".join(bytes([len(data[i:i + 255])]) + data[i:i + 255] for i in range(0, len(data), 255))
    return (b"GIF89a" + struct.pack("<HHBBB", width, height, 0x81, 0, 0)
            + b"".join(bytes(c) for c in palette)
            + b"," + struct.pack("<HHHHB", 0, 0, width, height, 0)
            + bytes([2]) + blocks + b"\x00" + b";")


# ------------------------------------------------------------------- PNG --
def png_chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def make_png(width, height, rows):
    """8-bit RGB PNG; `rows` are lists of (r, g, b), each row with filter 0.
    The header may claim more rows than there are."""
    raw = b"".join(b"\0" + b"".join(bytes(c) for c in row) for row in rows)
    return (b"\x89PNG\r\n\x1a\n"
            + png_chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + png_chunk(b"IDAT", zlib.compress(raw, 9))
            + png_chunk(b"IEND", b""))


# ------------------------------------------------------------------ WebP --
class BitWriter:
    """Bits least significant first, as WebP's lossless format packs them."""
    def __init__(self):
        self.value, self.count = 0, 0

    def put(self, value, bits):
        self.value |= value << self.count
        self.count += bits

    def bytes(self):
        return self.value.to_bytes((self.count + 7) // 8, "little")


def vp8l(width, height, argb):
    """A lossless picture of one colour: every prefix code holds one symbol,
    so each pixel takes no bits at all."""
    bits = BitWriter()
    bits.put(0x2F, 8)
    bits.put(width - 1, 14)
    bits.put(height - 1, 14)
    bits.put(1, 1)          # alpha is used
    bits.put(0, 3)          # version
    bits.put(0, 1)          # no transform
    bits.put(0, 1)          # no colour cache
    bits.put(0, 1)          # no meta prefix codes
    a, r, g, b = argb
    for symbol in (g, r, b, a, 0):  # green, red, blue, alpha, distance
        bits.put(1, 1)      # simple code
        bits.put(0, 1)      # one symbol
        bits.put(1, 1)      # of 8 bits
        bits.put(symbol, 8)
    return bits.bytes()


def riff_chunk(kind, data):
    return kind + struct.pack("<I", len(data)) + data + b"\0" * (len(data) & 1)


def make_webp(width, height, argb, canvas=None):
    """Lossless WebP; with `canvas` an extended header that claims that
    canvas size around the picture."""
    body = b""
    if canvas:
        cw, ch = canvas
        body += riff_chunk(b"VP8X", bytes([0x10, 0, 0, 0]) + (cw - 1).to_bytes(3, "little")
                           + (ch - 1).to_bytes(3, "little"))
    body += riff_chunk(b"VP8L", vp8l(width, height, argb))
    return b"RIFF" + struct.pack("<I", 4 + len(body)) + b"WEBP" + body


# ------------------------------------------------------------------ TIFF --
def make_tiff(rows):
    """Uncompressed little-endian RGB TIFF in one strip; `rows` as for PNG."""
    width, height = len(rows[0]), len(rows)
    pixels = b"".join(bytes(c) for row in rows for c in row)
    entries = [  # tag, type (3 SHORT, 4 LONG), count, value
        (256, 4, 1, width), (257, 4, 1, height), (258, 3, 1, 8), (259, 3, 1, 1),
        (262, 3, 1, 2), (273, 4, 1, 0), (277, 3, 1, 3), (278, 4, 1, height),
        (279, 4, 1, len(pixels)), (284, 3, 1, 1),
    ]
    directory_at = 8
    pixels_at = directory_at + 2 + 12 * len(entries) + 4
    # Bits per sample: one SHORT for all three samples keeps the directory
    # free of out-of-line values.
    packed = b"".join(struct.pack("<HHI", tag, kind, count) + (
        struct.pack("<HH", pixels_at if tag == 273 else value, 0) if kind == 3
        else struct.pack("<I", pixels_at if tag == 273 else value))
        for tag, kind, count, value in entries)
    return (b"II*\0" + struct.pack("<I", directory_at) + struct.pack("<H", len(entries)) + packed
            + b"\0\0\0\0" + pixels)


def main():
    with open(os.path.join(OUT, "underlay.wmf"), "wb") as f:
        f.write(make_wmf())
    with open(os.path.join(OUT, "colours.wmf"), "wb") as f:
        f.write(make_colour_bands_wmf())
    with open(os.path.join(OUT, "underlay.emf"), "wb") as f:
        f.write(make_emf())
    with open(os.path.join(OUT, "underlay.rle"), "wb") as f:
        f.write(make_rle())
    with open(os.path.join(OUT, "underlay.gif"), "wb") as f:
        f.write(make_gif())
    with open(os.path.join(OUT, "huge.png"), "wb") as f:
        f.write(make_png(60000, 60000, [[(255, 0, 0)] * 4]))
    with open(os.path.join(OUT, "huge.webp"), "wb") as f:
        f.write(make_webp(1, 1, (255, 255, 0, 0), canvas=(60000, 60000)))


if __name__ == "__main__":
    main()
