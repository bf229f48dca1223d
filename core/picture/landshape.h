// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "coastline.h"

#include <vector>

// The land of each coastline as GIS tools want it, made by GEOS, the
// geometry library GDAL and QGIS use. A closed coast's strokes (the
// contour of every segment, its reversed copy, the short steps between
// them) are noded into a planar graph; every face they enclose, as a
// bucket fill of the sea from outside would leave it, is land. A closed
// coast whose land lies wholly inside another's is a lake of it: its area
// is cut out of the other's land (and an island inside that lake is land
// again). Each area is valid (OGC simple features: no ring crosses or
// touches itself, holes inside their outer ring), its coordinates on a grid
// of 1/256 pixel, exact in single precision; outer rings run
// counter-clockwise as the canvas shows them (and so with y negated, as
// RFC 7946 wants), lakes the other way.
//
// One entry a coastline, in their order: empty for an open one, a lake, and
// one that encloses no area (all its points on one line).
std::vector<LandArea> landAreas(const std::vector<Coastline> &coasts);
