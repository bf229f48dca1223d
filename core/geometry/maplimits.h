// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QSize>

// The map's fixed numbers, in one place for the program, the renderer, the
// windows and the tests.
namespace MapLimits {

// The canvas when the main window opens, and the renderer's default size.
inline constexpr QSize StartCanvasSize{401, 310};

// Every picture written is marked 96 dots an inch, whatever the screen, so
// the same map always gives the same files; one drawn `scale` times larger
// is marked `scale` times as fine, so it prints at the size of the map.
constexpr int dotsPerMetre(int scale)
{
    return int((scale * 960000LL + 127) / 254); // 96 dots an inch of 0.0254 m, rounded
}
inline constexpr int DotsPerMetre = dotsPerMetre(1);
static_assert(DotsPerMetre == 3780);

// The largest side of a canvas the renderer draws.
inline constexpr int LargestSide = 16384;

// A raster picture beyond this many pixels (1 GiB of memory) is refused.
inline constexpr qint64 LargestRasterPixels = qint64(1) << 28;

// The largest side of a thumbnail, and of the canvas drawn for one.
inline constexpr int LargestThumbnailSide = 4096;

// Pen width in pixels.
inline constexpr int SmallestPenWidth = 1;
inline constexpr int LargestPenWidth = 10;

// How many times larger a raster picture may be drawn: 16 times a
// 1920 x 1080 canvas is about 2 GiB of pixels already.
inline constexpr int SmallestScale = 1;
inline constexpr int LargestScale = 16;

// The points an outline holds.
inline constexpr int OutlinePoints = 200;

// The subdivisions one call makes of a segment, each replacing a straight
// piece by four: 101 unless orvane-render is asked for more or fewer. The
// queue of one call holds five points a subdivision and counts its pairs in
// 16 bits, so the largest number keeps the count inside them and a 200-point
// run under 400 MB of recorded lines.
inline constexpr int DefaultSubdivisions = 101;
inline constexpr int SmallestSubdivisions = 1;
inline constexpr int LargestSubdivisions = 10100;

// Each subdivision replaces a piece by four and puts five points on the
// call's queue, so piece k (0 to 3) of subdivision s is the pair that
// subdivision 5s + k + 1 takes apart, if the call gets that far.
inline constexpr int PiecesPerSubdivision = 4;
inline constexpr int QueuePointsPerSubdivision = 5;
constexpr int replacingSubdivision(int subdivision, int piece)
{
    return QueuePointsPerSubdivision * subdivision + piece + 1;
}

// The lines one subdivision call draws: four pieces in the line colour for
// every subdivision, and one line in the sea colour before each subdivision
// but the first, erasing the piece it replaces.
constexpr int linesPerSegment(int subdivisions)
{
    return PiecesPerSubdivision * subdivisions + (subdivisions - 1);
}
inline constexpr int LinesPerSegment = linesPerSegment(DefaultSubdivisions);
static_assert(LinesPerSegment == 504);
static_assert(LargestSubdivisions <= 0x7fff, "the queue's pair count stays in 16 bits");

// The most lines orvane-render draws for one map, over all its islands and
// subdivisions: each is recorded in 40 bytes, and the record with what the
// exports build from it (the land, a PDF's paths) took up to 70 bytes a
// line, so a map within the limit is drawn in about 2.2 GiB. Three
// 200-point islands at the most subdivisions (10 million lines each) fit;
// a fourth does not.
inline constexpr qint64 LargestRenderLines = 32'000'000;

// Each bump's height as a share of its piece's length: 0.08 unless asked
// otherwise. Above a half the pieces of a subdivision (with the seed's
// variation, up to 1.5 times the share) would no longer be shorter than
// the piece they replace, and the coast would grow without end.
inline constexpr double DefaultBumpShare = 0.08;
inline constexpr double LargestBumpShare = 0.5;

} // namespace MapLimits
