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
// the same map always gives the same files.
inline constexpr int DotsPerMetre = 3780;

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

// The lines one subdivision call draws: 404 in the line colour, 100 in the sea colour.
inline constexpr int LinesPerSegment = 504;

} // namespace MapLimits
