// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "coastline.h"

#include <QByteArray>
#include <QRgb>
#include <QSize>

#include <optional>
#include <vector>

// Where the canvas lies on the globe, in degrees: the longitudes of its
// left and right edges, the latitudes of its bottom and top edges.
struct GeoBounds
{
    double west = 0, south = 0, east = 0, north = 0;

    bool operator==(const GeoBounds &) const = default;
};

// The coastlines as a GeoJSON FeatureCollection (RFC 7946), for GIS tools
// and game engines. Each coastline is a Feature with the properties "kind"
// ("coast"), "island" (its number, from 1), "closed", "stroke" (the line
// colour, #rrggbb) and "stroke-width" (pixels), whose geometry is a
// MultiLineString, one line a grown segment of some length; a coast of no
// length at all is a Point. Each with land in `areas` (landAreas(coasts))
// is followed by a Feature of "kind" "land" with the same "island", "fill"
// (the land colour, when one is given) and "fill-rule" ("nonzero"), whose
// geometry is its Polygon, or MultiPolygon when it has several, outer rings
// counter-clockwise, lakes clockwise. Without `bounds`, coordinates are
// canvas pixels with y negated, so that tools whose y axis points up show
// the map upright: for the lines the shortest decimal that reads back as the
// single-precision value they were drawn at, for the land the double GEOS
// made; with them, the canvas of `canvasSize` pixels is laid over the bounds
// and coordinates are longitude and latitude.
QByteArray coastGeoJson(const std::vector<Coastline> &coasts, const std::vector<LandArea> &areas,
                        std::optional<QRgb> landColour = std::nullopt, std::optional<GeoBounds> bounds = std::nullopt,
                        QSize canvasSize = QSize());

// Whether the coast has two points apart: a line GeoJSON can hold.
bool hasLength(const Coastline &coast);
