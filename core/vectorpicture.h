// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "picturerecord.h"

#include <QPointF>
#include <QRectF>
#include <QSize>

#include <cstdint>
#include <vector>

class QPainter;

// The ink that remains of a record, as the SVG and PDF exports draw it: the
// coastline pieces that stay and every other line not in the sea colour.
// Erasers and the pieces they erase are left out, so nothing sea-coloured
// is stroked and the coast can lie over any background.
struct VectorPicture
{
    // Points `first` .. `first + count - 1` of `points`, joined by lines.
    struct Polyline
    {
        std::uint32_t first;
        std::uint32_t count;
    };

    // Polylines of one colour and width, stroked as one path of sub-paths.
    struct Path
    {
        QRgb colour;
        int width;
        // The canvas was smaller at some time after these lines were drawn
        // and cropped them to (0, 0)-`visible`; the picture's size when it never was.
        QSize visible;
        QRectF bounds; // of the polylines, widened by the pen
        std::vector<Polyline> polylines;
    };

    QSize size;
    std::vector<QPointF> points;
    std::vector<Path> paths; // in drawing order: a later one may cover an earlier one
};

// Pieces that meet end to start in one colour and width join into one
// polyline. A polyline goes into the last path of its colour, width and
// cropping when no path in between could touch it, so a run in one colour
// and width is one path while later ink still lies over earlier ink.
VectorPicture vectorPicture(const PictureRecord &record);

// Sea (unless `withSea` is false), underlay and the picture's paths, in
// canvas pixels, with the screen's pens: what the PDF holds.
void paintVectorPicture(QPainter &painter, const PictureRecord &record, const VectorPicture &picture, bool withSea);

// Qt's aliased pens of odd width light the pixels right of and below the
// mathematical line; a pixel (x, y) is the square from (x, y) to (x+1, y+1),
// so in vectors such lines lie half a pixel further on.
inline double halfPixelOffset(int width)
{
    return width % 2 == 1 ? 0.5 : 0.0;
}
