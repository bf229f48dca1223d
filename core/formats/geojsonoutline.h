// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "fileerror.h"

#include <QByteArray>
#include <QPoint>
#include <QString>

#include <vector>

// Outlines read from a GeoJSON file (RFC 7946) in the coordinates the
// program's own export writes: canvas pixels with y negated. Each Polygon's
// outer ring is an island and each of its holes a lake; each LineString is
// an open coast; MultiPolygon, MultiLineString, GeometryCollection, Feature
// and FeatureCollection hold any number of them; Points are passed over.
// An outline may have any number of points.
struct GeoJsonOutline
{
    // Canvas pixels, y down, in the file's order; a ring's last point is
    // its first again, as a closed outline holds it.
    std::vector<QPoint> points;
    // A hole of the island read just before it: wound the other way round
    // from that island (reversed where the file winds both alike), so the
    // non-zero rule over the two leaves it sea.
    bool lake = false;
};

struct GeoJsonOutlines
{
    std::vector<GeoJsonOutline> outlines;
    // Why the file was refused, in a few words ("no features", "not JSON:
    // ..."); empty when it was read. A refused file gives no outlines.
    QString refusal;
    FileError error = FileError::None; // NotValid with a refusal, or why the file could not be read
};

// The largest GeoJSON file read.
inline constexpr qint64 LargestGeoJsonBytes = qint64(256) << 20;

// Whether the bytes a file starts with are JSON rather than a .map file:
// the first character after blanks (and a UTF-8 byte-order mark) is "{".
bool startsAsJson(const QByteArray &start);
// Whether the file reads as JSON by that rule; false when it cannot be read.
bool isJsonFile(const QString &fileName);

GeoJsonOutlines readGeoJsonOutlines(const QByteArray &json);
GeoJsonOutlines readGeoJsonOutlineFile(const QString &fileName);
