// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "maplimits.h"
#include "splitmix64.h"

#include <cstdint>
#include <optional>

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

// How rough a coast grows. The defaults are the program's coastline; only
// orvane-render asks for others.
struct SubdivisionParameters
{
    // 1 .. MapLimits::LargestSubdivisions; a call draws
    // MapLimits::linesPerSegment(subdivisions) lines.
    int subdivisions = MapLimits::DefaultSubdivisions;
    // Each bump's height as a share of its piece's length, 0 .. MapLimits::LargestBumpShare.
    double bumpShare = MapLimits::DefaultBumpShare;
    // With a seed, each bump's height and side come from a draw that
    // depends on the seed and the piece alone (its two ends, in either
    // order): the reversed copy of a segment retraces the first, and a
    // segment grows the same wherever it lies in a run.
    std::optional<std::uint64_t> seed;

    bool operator==(const SubdivisionParameters &) const = default;
};

// Grows the segment into coastline: `subdivisions` times a straight piece is
// replaced by four with a bump of `bumpShare` of its length, drawn into the
// canvas's persistent image. With the defaults that is 404 lines in the line
// colour and 100 in the sea colour. Each line carries its role: the pieces
// that no later subdivision of the call takes apart stay (the last 324 by
// default), the others are erased and replaced within the call, and every
// sea-coloured line is an eraser (over those pieces and over the joins
// between groups).
//
// A seed varies each bump: its height is multiplied by 0.5 + f, f =
// SplitMix64::fraction(draw) in [0, 1), and the lowest bit of the draw set
// puts it on the other side. The draw is SplitMix64::mixed applied three
// times, to the seed, then xor the smaller key of the piece's two ends,
// then xor the larger; a key is x rounded to the nearest whole pixel
// (halves up) in the high 32 bits, y in the low 32, both two's complement.
// Without a seed every bump is alike.
//
// Deterministic; persistent drawing is on for the call and off after it.
void SubdivideSegment(SegmentValues &seg, CanvasOps &canvas, const SubdivisionParameters &parameters = {});
