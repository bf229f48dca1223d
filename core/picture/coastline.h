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
// coarser copy of each segment, which retraces the first but on exactly
// vertical pieces, whose bumps turn to the other side with the direction;
// the land is what both enclose.
struct Coastline
{
    // Contour of each grown segment, in the outline's order; a segment's
    // first point is its start, its last point its end.
    std::vector<std::vector<QPointF>> segments;
    // The same segments' reversed copies, each from its end back to its
    // start, in the outline's order; empty ones when the growth drew none.
    std::vector<std::vector<QPointF>> reversedSegments;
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
    // line() as a closed polygon, empty for an open coastline.
    QPolygonF ring() const;
    // The reversed copies joined the same way, from the last segment's end
    // round to its start: the other ring the strokes draw.
    QPolygonF reversedRing() const;
};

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

// How land is filled, written once for every picture that fills it (the
// rasters' own scanline fill by insideLand, SVG and PDF by this rule): the
// non-zero winding rule. Every area a ring goes round, once or more, in
// either direction, is land, so a loop over another one makes no lake.
inline constexpr Qt::FillRule LandFillRule = Qt::WindingFill;
// Whether a point that the rings wind round `winding` times is land.
constexpr bool insideLand(int winding)
{
    return LandFillRule == Qt::WindingFill ? winding != 0 : (winding & 1) != 0;
}
// Its name in SVG's fill-rule and in the GeoJSON land's "fill-rule".
inline constexpr const char *LandFillRuleName = LandFillRule == Qt::WindingFill ? "nonzero" : "evenodd";

// One piece of land: its outer ring and its lakes, each ring closed (its
// last point on its first), the outer ring counter-clockwise as the canvas
// shows it, the lakes the other way round.
struct LandPolygon
{
    QPolygonF outer;
    std::vector<QPolygonF> holes;
};

// The land of one closed coast: all that its strokes enclose (both copies
// of every segment, every loop), less the lakes (closed coasts lying
// inside it), as valid polygons (see landAreas).
struct LandArea
{
    std::size_t coast = 0; // its place among the coastlines
    std::vector<LandPolygon> polygons;

    bool isEmpty() const { return polygons.empty(); }
};

// The land a picture is filled with, in canvas pixels, filled in one
// colour by LandFillRule under the coast's strokes.
struct Land
{
    QRgb colour = 0;
    std::vector<LandArea> islands; // those with land, in the coasts' order

    bool isEmpty() const { return islands.empty(); }
};

// The land of the closed coastlines (see landAreas), in their order.
Land landOf(const std::vector<Coastline> &coasts, QRgb colour);
// The same as landOf(coastlines(record), colour).
Land landOf(const PictureRecord &record, QRgb colour);
