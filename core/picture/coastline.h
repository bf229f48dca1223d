// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "picturerecord.h"

#include <QPointF>
#include <QPolygonF>
#include <QRgb>

#include <cstddef>
#include <vector>

// The coastline of one grown outline as a shape rather than strokes.
//
// Each grown segment's contour runs from the segment's start to its end
// through the pieces that stay, in order along the segment, in the canvas
// pixels they were drawn at. The growth also draws a second, reversed and
// coarser copy of each segment; the contour follows the first copy only
// (the strokes of the picture still draw both).
struct Coastline
{
    // Contour of each grown segment, in the outline's order; a segment's
    // first point is its start, its last point its end.
    std::vector<std::vector<QPointF>> segments;
    QRgb colour = 0; // line colour and pen width of the pieces
    int width = 1;
    // The outline's last point lies on its first (as connecting first and
    // last makes it) and it has at least two segments: the coast encloses land.
    bool closed = false;

    // The segments joined end to start. Where two pieces do not meet exactly
    // (a piece drawn to an unrounded point, the next starting from the
    // queue's rounded copy of it) both points are kept, so the line takes
    // the short step between them. For a closed coastline the last point
    // repeats the first.
    std::vector<QPointF> line() const;
    // The land: line() as a closed polygon, empty for an open coastline.
    QPolygonF ring() const;
};

// How land is filled: the non-zero winding rule. A self-crossing outline
// is possible; every area the coast goes round, once or more, in either
// direction, is land, so a loop over another one makes no lake.
inline constexpr Qt::FillRule LandFillRule = Qt::WindingFill;

// The coastlines grown into the record's lines from `firstLine` up to (not
// including) `endLine`, in drawing order. Each subdivision call is
// recognised by its lines' roles (four pieces, then an eraser, until the
// last four); lines of any other role are passed over. One call after
// another makes one outline while each starts where the one before ended
// and the outline has not closed yet.
std::vector<Coastline> coastlines(const PictureRecord &record, std::size_t firstLine = 0,
                                  std::size_t endLine = std::size_t(-1));

// Where each coastline of coastlines(record) lies in the record: its lines
// from `first` up to (not including) `end`, erasers and replaced pieces
// included, and whether it encloses land; in the same order.
struct CoastLines
{
    std::size_t first = 0, end = 0;
    bool closed = false;
};
std::vector<CoastLines> coastLines(const PictureRecord &record);

// Whether any of them encloses land.
bool anyClosed(const std::vector<Coastline> &coasts);
// The same as anyClosed(coastlines(record, firstLine, endLine)), without
// making the contours: a tenth of the time.
bool anyClosed(const PictureRecord &record, std::size_t firstLine, std::size_t endLine);

// The land a picture is filled with: one closed ring an island, in canvas
// pixels, filled in one colour by LandFillRule under the coast's strokes.
// A closed coast that lies inside an earlier island and runs the other way
// round is a lake of it (a GeoJSON polygon's hole): filled together with
// the island by the same rule, it stays sea.
struct Land
{
    QRgb colour = 0;
    std::vector<QPolygonF> islands;
    // lakes[i]: the lakes of islands[i]; shorter than `islands` where the last have none.
    std::vector<std::vector<QPolygonF>> lakes;

    // The island's ring, then its lakes' rings.
    std::vector<const QPolygonF *> ringsOf(std::size_t island) const
    {
        std::vector<const QPolygonF *> rings{&islands[island]};
        if (island < lakes.size())
            for (const QPolygonF &lake : lakes[island])
                rings.push_back(&lake);
        return rings;
    }

    bool isEmpty() const { return islands.empty(); }
};

// The rings of the closed coastlines, in their order; open ones have none.
Land landOf(const std::vector<Coastline> &coasts, QRgb colour);
// The same as landOf(coastlines(record), colour), without keeping each
// segment's contour on the way.
Land landOf(const PictureRecord &record, QRgb colour);
