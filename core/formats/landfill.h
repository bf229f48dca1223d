// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "coastline.h"
#include "picturerecord.h"

#include <QImage>

#include <vector>

// The same land, worked out once for a picture of `pictureSize` and laid
// on one row at a time (as a writer streams the rows out), so the picture
// itself is never copied. Rows are RGB32 or ARGB32 pixels.
class LandRows
{
public:
    // `picture` is the picture of `record` drawn `scale` times larger, as
    // it will be written.
    LandRows(const PictureRecord &record, const Land &land, int scale, const QImage &picture);
    void fill(int row, QRgb *pixels) const;
    // The row's BMP bytes (bmpPixelBytes()) with the land laid on, made
    // straight from the picture's row, which stays as it is.
    void bmpRow(int row, const QRgb *pixels, unsigned char *bytes) const;
    bool isEmpty() const { return spans.empty(); }

private:
    struct Span
    {
        int row, first, end;
    };
    // The most pixels (times the scale squared) of sea shut in by strokes
    // alone that are filled; more are a lake.
    static constexpr int PocketPixels = 64;
    void index(int rows);
    void addPockets(const QImage &picture, QSize visible, int scale);
    std::vector<Span> spans;     // by row, then column; apart
    std::vector<std::size_t> at; // each row's first span; one more than rows
    QImage under;                // what lies under the lines, if not the sea
    QRgb sea = 0, colour = 0;
    int width = 0;
};

// The land under the strokes of a raster picture of `record` drawn `scale`
// times larger: inside the islands (LandFillRule), every pixel that still
// shows what lies under the lines (the sea, the underlay) takes the land's
// colour, and every pixel a line has touched stays as it is; so do the few
// pixels of sea the strokes alone shut in (see LandRows::addPockets).
// Elsewhere nothing changes, so the picture stays the window's pixel for
// pixel there.
QImage withLand(QImage picture, const PictureRecord &record, const Land &land, int scale);
