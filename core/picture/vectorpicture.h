// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "coastline.h"
#include "linedrawing.h"
#include "picturerecord.h"

#include <QPointF>
#include <QRectF>
#include <QSize>

#include <cstdint>
#include <vector>

class QPainter;
class QPainterPath;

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
        // The coastline its lines were grown for, from 0 in the order of
        // coastlines() (the GeoJSON's "island" less one); -1 for other ink.
        int island = -1;
    };

    QSize size;
    std::vector<QPointF> points;
    std::vector<Path> paths; // in drawing order: a later one may cover an earlier one
};

// Pieces that meet end to start in one colour and width join into one
// polyline. A polyline goes into the last path of its colour, width,
// cropping and island when no path in between could touch it, so a run in
// one colour and width is one path while later ink still lies over earlier ink.
VectorPicture vectorPicture(const PictureRecord &record);

// The picture in the groups a drawing program lets one pick: each island's
// land and ink together, in drawing order, and ink of no island in groups
// of its own. Where an island's land would lie over the ink of an earlier
// group, the groups from that one on become one, all their land first: the
// picture stays the one drawn with all land under all ink.
struct PictureGroup
{
    std::vector<int> islands;      // in order; none for ink of no island
    std::vector<std::size_t> land; // the Land's islands filled, under the paths
    std::size_t firstPath = 0, endPath = 0;
};
std::vector<PictureGroup> pictureGroups(const VectorPicture &picture, const Land *land);

// The polylines of `path` as one painter path of open sub-paths, for
// painters that stroke the picture.
QPainterPath painterPath(const VectorPicture &picture, const VectorPicture::Path &path);

// Sea (unless `withSea` is false), underlay, then group by group (see
// pictureGroups) the land's islands when given (one filled path each) and
// the picture's paths, in canvas pixels, with the screen's pens, for a
// picture drawn `scale` times larger: what the PDF holds.
void paintVectorPicture(QPainter &painter, const PictureRecord &record, const VectorPicture &picture, int scale,
                        bool withSea, const Land *land = nullptr);

// How far right and down the vectors lie, in canvas pixels, for a picture
// drawn `scale` times larger: 1/64 of a pixel of the drawn picture. Qt's
// aliased raster engine lights a pixel whose centre lies exactly on a
// line's bottom or right edge and leaves one on its top or left edge;
// renderers that sample pixel centres settle such ties the other way.
// Lines at whole and half pixels (clicked points, quarter points) have
// such edges all along them; nudged, ties go Qt's way and nothing else
// moves by more than a shade.
inline double vectorNudge(int scale)
{
    return 1.0 / (64.0 * scale);
}
