// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "coastline.h"

#include <QByteArray>
#include <QRgb>

#include <optional>
#include <vector>

// The coastlines as a GeoJSON FeatureCollection (RFC 7946), for GIS tools
// and game engines. Each coastline is a Feature whose geometry is a
// MultiLineString, one line a grown segment, with the properties "island"
// (its number, from 1), "closed", "stroke" (the line colour, #rrggbb) and
// "stroke-width" (pixels); each closed one is followed by a Feature with
// the same "island" whose geometry is the land as a Polygon, its ring
// counter-clockwise, with "fill" (the land colour, when one is given) and
// "fill-rule" ("nonzero"). Coordinates are canvas pixels with y negated,
// so that tools whose y axis points up show the map upright; each is the
// shortest decimal that reads back as the value the line was drawn at.
QByteArray coastGeoJson(const std::vector<Coastline> &coasts, std::optional<QRgb> landColour = std::nullopt);
