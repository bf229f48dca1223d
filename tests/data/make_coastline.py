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
    python3 make_coastline.py --seed 2026 --bump 0.2 --subdivisions 37 > coastline_seed2026.txt

Output: for every segment a line "segment X1 Y1 X2 Y2", then its lines
"ink|sea X1 Y1 X2 Y2", each coordinate the hexadecimal bits of its single-
precision value, in the order they are drawn; "#" lines are comments.

With --seed, --bump or --subdivisions a first line "parameters SEED BUMP
SUBDIVISIONS" names them (SEED "-" for none). With a seed, each bump's draw
is a SplitMix64 hash of the seed and the piece's two ends, in either order.
"""

import argparse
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


MASK64 = (1 << 64) - 1


class SplitMix64:
    """Sebastiano Vigna's SplitMix64, in Python's unbounded integers cut to
    64 bits after every step."""

    def __init__(self, seed):
        self.state = seed & MASK64

    def next(self):
        self.state = (self.state + 0x9E3779B97F4A7C15) & MASK64
        z = self.state
        z = ((z ^ (z >> 30)) * 0xBF58476D1CE4E5B9) & MASK64
        z = ((z ^ (z >> 27)) * 0x94D049BB133111EB) & MASK64
        return z ^ (z >> 31)


def mixed(state):
    """The draw a generator in that state gives next."""
    generator = SplitMix64(state)
    return generator.next()


def point_key(x, y):
    """x to the nearest whole pixel, halves up, over y, each in 32 bits."""
    whole_x = math.floor(min(max(x, -1e9), 1e9) + 0.5)
    return ((whole_x & 0xFFFFFFFF) << 32) | (int(y) & 0xFFFFFFFF)


def piece_draw(seed, x1, y1, x2, y2):
    """The draw of a piece: its two ends' keys, the smaller first, hashed
    into the seed."""
    a, b = point_key(x1, y1), point_key(x2, y2)
    return mixed(mixed(mixed(seed) ^ min(a, b)) ^ max(a, b))


def fraction(draw):
    """The top 53 bits as a fraction in [0, 1): exact in a double."""
    return (draw >> 11) * 2.0**-53


def subdivide(x1, y1, x2, y2, share=0.08, subdivisions=101, seed=None):
    """One call: yields (colour, x1, y1, x2, y2) for every line drawn.
    With a seed, each bump's height is multiplied by 0.5 + fraction of its
    piece's draw, and an odd draw puts the bump on the other side."""
    queue_x = [None]  # positions from 1
    queue_y = [None]
    index = 1
    seg = (float(x1), float(y1), float(x2), float(y2))
    while True:
        X1, Y1, X2, Y2 = seg
        L = math.sqrt((X2 - X1) * (X2 - X1) + (Y2 - Y1) * (Y2 - Y1))
        h = share * L
        if seed is not None:
            draw = piece_draw(seed, X1, Y1, X2, Y2)
            h = h * (0.5 + fraction(draw))
            if draw & 1:
                h = -h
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
        if index > subdivisions - 1:
            return
        seg = (queue_x[index], queue_y[index], queue_x[index + 1], queue_y[index + 1])
        index += 1
        yield ("sea",) + seg


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--seed", type=int)
    parser.add_argument("--bump", type=float, default=0.08)
    parser.add_argument("--subdivisions", type=int, default=101)
    args = parser.parse_args()
    expected_lines = 4 * args.subdivisions + (args.subdivisions - 1)

    print("# Lines of one subdivision call per segment; coordinates are the bits")
    print("# of their single-precision values. Made by make_coastline.py.")
    if args.seed is not None or args.bump != 0.08 or args.subdivisions != 101:
        seed = "-" if args.seed is None else str(args.seed)
        print(f"parameters {seed} {args.bump!r} {args.subdivisions}")
    for name, x1, y1, x2, y2 in SEGMENTS:
        lines = list(subdivide(x1, y1, x2, y2, args.bump, args.subdivisions, args.seed))
        assert len(lines) == expected_lines
        print(f"# {name}")
        print(f"segment {x1} {y1} {x2} {y2}")
        for colour, *ends in lines:
            print(colour, " ".join(f"{single_bits(v):08x}" for v in ends))


if __name__ == "__main__":
    main()
