#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Orvane project
# SPDX-License-Identifier: GPL-2.0-or-later
"""Writes coastline.txt: the 504 lines one subdivision call draws for each
segment of a table, worked out here from the rule alone, so that the
program's arithmetic is checked against something it did not produce.

Standard library only. Python's floats are IEEE doubles and its math module
calls the C library, as the program does; struct packing gives the single
precision the lines are drawn in. No step is fused or reordered.

    python3 make_coastline.py > coastline.txt

Output: for every segment a line "segment X1 Y1 X2 Y2", then its 504 lines
"ink|sea X1 Y1 X2 Y2", each coordinate the hexadecimal bits of its single-
precision value, in the order they are drawn; "#" lines are comments.
"""

import math
import struct

SEGMENTS = [
    ("worked example", 0, 0, 100, 0),
    ("worked example reversed", 100, 0, 0, 0),
    ("vertical downwards", 0, 0, 0, 100),
    ("vertical upwards", 0, 100, 0, 0),
    ("short vertical", 0, 0, 0, 2),
    ("zero length", 5, 5, 5, 5),
    ("diagonal down right", 400, 300, 612, 512),
    ("diagonal up left", 612, 512, 400, 300),
    ("diagonal up right", 400, 512, 612, 300),
    ("diagonal down left", 612, 300, 400, 512),
    ("corner to corner of the 16-bit range", -32768, -32768, 32767, 32767),
    ("bumps beyond the largest Y", -32768, 32767, 32767, 32767),
    ("along the smallest Y", 32767, -32768, -32768, -32768),
    ("steep near the largest X", 32767, -32768, 32766, 32767),
]

INT16_MIN, INT16_MAX = -32768, 32767


def single_bits(value):
    """The bits of the single-precision value nearest to a double."""
    return struct.unpack("<I", struct.pack("<f", value))[0]


def queued_y(value):
    """A queued Y: nearest whole number, halves to even (Python's round()),
    held in 16 bits; beyond them it sticks to the nearest limit."""
    whole = round(value)
    return min(max(whole, INT16_MIN), INT16_MAX)


def subdivide(x1, y1, x2, y2):
    """One call: yields (colour, x1, y1, x2, y2) for every line drawn."""
    queue_x = [None]  # positions from 1
    queue_y = [None]
    index = 1
    seg = (float(x1), float(y1), float(x2), float(y2))
    while True:
        X1, Y1, X2, Y2 = seg
        L = math.sqrt((X2 - X1) * (X2 - X1) + (Y2 - Y1) * (Y2 - Y1))
        h = 0.08 * L
        Mx, My = (X1 + X2) / 2, (Y1 + Y2) / 2
        Ax, Ay = (3 * X1 + X2) / 4, (3 * Y1 + Y2) / 4
        Cx, Cy = (X1 + 3 * X2) / 4, (Y1 + 3 * Y2) / 4
        if X2 == X1 and Y1 < Y2:
            Ox, Oy = h, 0.0
        elif X2 == X1 and Y1 > Y2:
            Ox, Oy = -h, 0.0
        else:
            theta = math.atan((Y2 - Y1) / ((X2 - X1) + 1e-06))
            phi = 3.14159 / 2 - theta
            Ox, Oy = h * math.cos(phi), h * math.sin(phi)
        Bx, By = Mx - Ox, My + Oy
        for piece in ((X1, Y1, Ax, Ay), (Ax, Ay, Bx, By), (Bx, By, Cx, Cy), (Cx, Cy, X2, Y2)):
            yield ("ink",) + piece
        for x, y in ((X1, Y1), (Ax, Ay), (Bx, By), (Cx, Cy), (X2, Y2)):
            queue_x.append(x)
            queue_y.append(float(queued_y(y)))
        if index > 100:
            return
        seg = (queue_x[index], queue_y[index], queue_x[index + 1], queue_y[index + 1])
        index += 1
        yield ("sea",) + seg


def main():
    print("# Lines of one subdivision call per segment; coordinates are the bits")
    print("# of their single-precision values. Made by make_coastline.py.")
    for name, x1, y1, x2, y2 in SEGMENTS:
        lines = list(subdivide(x1, y1, x2, y2))
        assert len(lines) == 504
        print(f"# {name}")
        print(f"segment {x1} {y1} {x2} {y2}")
        for colour, *ends in lines:
            print(colour, " ".join(f"{single_bits(v):08x}" for v in ends))


if __name__ == "__main__":
    main()
