// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>

class CanvasOps;

// The segment handed to SubdivideSegment: start (SegX1, SegY1), end
// (SegX2, SegY2), in canvas pixels. X values are reals, Y values 16-bit
// whole numbers. After a call they hold the last pair taken from the queue.
struct SegmentValues
{
    double SegX1 = 0.0;
    std::int16_t SegY1 = 0;
    double SegX2 = 0.0;
    std::int16_t SegY2 = 0;
};

// Grows the segment into coastline: 101 subdivisions, each replacing a
// straight piece by four with a bump of 8% of its length, drawn into the
// canvas's persistent image (404 lines in the line colour, 100 in the sea
// colour). Each line carries its role: the last 324 pieces stay, the first 80
// are erased and replaced within the call, and all 100 sea-coloured lines are
// erasers (80 over those pieces, 20 over the joins between groups).
// Deterministic; persistent drawing is on for the call and off after it.
void SubdivideSegment(SegmentValues &seg, CanvasOps &canvas);
