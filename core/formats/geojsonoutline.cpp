// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

#include "geojsonoutline.h"

#include "regularfile.h"
#include "rounding.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

constexpr int SmallestRing = 4; // three corners and the first again
constexpr int SmallestLine = 2;

// Thrown from deep inside a geometry; caught once, in readGeoJsonOutlines.
struct Refusal
{
    QString why;
};

QString typeOf(const QJsonObject &object)
{
    return object.value(QLatin1String("type")).toString();
}

QPoint pointOf(const QJsonValue &position)
{
    // Numbers past the second, such as a height, are passed over.
    const QJsonArray pair = position.toArray();
    if (!position.isArray() || pair.size() < 2 || !pair[0].isDouble() || !pair[1].isDouble())
        throw Refusal{QStringLiteral("not GeoJSON: a position that is not two numbers")};
    // Undoes the export's negated y: the position [12, -30] becomes the canvas point (12, 30). The
    // message below shows the numbers as the file has them, not negated.
    const double x = pair[0].toDouble(), y = -pair[1].toDouble();
    const std::optional<std::int16_t> px = Rounding::toInt16(x), py = Rounding::toInt16(y);
    if (!px || !py)
        throw Refusal{QStringLiteral("a coordinate out of range: [%1, %2] (canvas pixels lie within %3 to %4)")
                          .arg(pair[0].toDouble())
                          .arg(pair[1].toDouble())
                          .arg(std::numeric_limits<std::int16_t>::min())
                          .arg(std::numeric_limits<std::int16_t>::max())};
    return {*px, *py};
}

std::vector<QPoint> pointsOf(const QJsonValue &positions)
{
    if (!positions.isArray())
        throw Refusal{QStringLiteral("not GeoJSON: coordinates that are not a list of positions")};
    const QJsonArray list = positions.toArray();
    std::vector<QPoint> points;
    points.reserve(std::size_t(list.size()));
    for (const QJsonValue &p : list)
        points.push_back(pointOf(p));
    return points;
}

// Twice the ring's signed area, in canvas pixels.
std::int64_t windingArea(const std::vector<QPoint> &ring)
{
    // Sums x0 * y1 - x1 * y0 over the sides; the ring is closed, so the last pair is the closing
    // side. The square (0,0), (10,0), (10,10), (0,10), (0,0) gives 200, positive as it runs
    // clockwise on a canvas whose y points down. Products of 16-bit coordinates reach 2^30, so the
    // sum needs 64 bits.
    std::int64_t sum = 0;
    for (std::size_t i = 0; i + 1 < ring.size(); ++i)
        sum += std::int64_t(ring[i].x()) * ring[i + 1].y() - std::int64_t(ring[i + 1].x()) * ring[i].y();
    return sum;
}

// Walks the tree of objects and gathers the outlines in the file's order. What it cannot take
// throws a Refusal, so `outlines` counts only when object() returns normally.
class Reader
{
public:
    std::vector<GeoJsonOutline> outlines;

    void object(const QJsonValue &value, int depth)
    {
        // Qt's parser already stops at deep nesting; this keeps a
        // GeometryCollection of collections from recursing beyond it.
        if (depth > 64)
            throw Refusal{QStringLiteral("not GeoJSON: collections nested too deep")};
        if (!value.isObject())
            throw Refusal{QStringLiteral("not GeoJSON: a feature or geometry that is not an object")};
        const QJsonObject o = value.toObject();
        const QString type = typeOf(o);
        if (type == QLatin1String("FeatureCollection")) {
            // A missing `features`, or one that is no array, reads as an empty array and adds
            // nothing; readGeoJsonOutlines() refuses a file that yields no outline in the end.
            for (const QJsonValue &f : o.value(QLatin1String("features")).toArray())
                object(f, depth + 1);
        } else if (type == QLatin1String("Feature")) {
            const QJsonValue geometry = o.value(QLatin1String("geometry"));
            // A feature may have no place: its geometry is null and it is passed over.
            if (!geometry.isNull() && !geometry.isUndefined())
                object(geometry, depth + 1);
        } else if (type == QLatin1String("GeometryCollection")) {
            for (const QJsonValue &g : o.value(QLatin1String("geometries")).toArray())
                object(g, depth + 1);
        } else if (type == QLatin1String("Polygon")) {
            polygon(o.value(QLatin1String("coordinates")));
        } else if (type == QLatin1String("MultiPolygon")) {
            for (const QJsonValue &p : list(o))
                polygon(p);
        } else if (type == QLatin1String("LineString")) {
            line(o.value(QLatin1String("coordinates")));
        } else if (type == QLatin1String("MultiLineString")) {
            for (const QJsonValue &l : list(o))
                line(l);
        } else if (type == QLatin1String("Point") || type == QLatin1String("MultiPoint")) {
            // A place, not a coast.
        } else {
            // Also reached by an object without a type, whose name is empty here. The name is cut
            // to 40 characters, as the file may hold one of any length.
            throw Refusal{QStringLiteral("not GeoJSON: an object of type '%1'").arg(type.left(40))};
        }
    }

private:
    static QJsonArray list(const QJsonObject &o)
    {
        const QJsonValue coordinates = o.value(QLatin1String("coordinates"));
        // toArray() alone would turn a wrong value into an empty list, and the geometry would
        // vanish without a word.
        if (!coordinates.isArray())
            throw Refusal{QStringLiteral("not GeoJSON: a %1 without coordinates").arg(typeOf(o))};
        return coordinates.toArray();
    }

    void polygon(const QJsonValue &rings)
    {
        if (!rings.isArray())
            throw Refusal{QStringLiteral("not GeoJSON: a Polygon whose coordinates are not rings")};
        std::int64_t outerArea = 0;
        bool first = true;
        for (const QJsonValue &r : rings.toArray()) {
            std::vector<QPoint> ring = pointsOf(r);
            if (int(ring.size()) < SmallestRing)
                throw Refusal{
                    QStringLiteral("a ring of too few positions: %1 (at least %2)").arg(ring.size()).arg(SmallestRing)};
            if (ring.front() != ring.back())
                throw Refusal{QStringLiteral("a ring whose last position is not its first")};
            const std::int64_t area = windingArea(ring);
            // A hole wound as the island is turned round: an outer area of 200 and a hole of 8
            // give a hole of -8. The ring stays closed, since its first and last points are equal.
            if (first)
                outerArea = area;
            else if ((area > 0 && outerArea > 0) || (area < 0 && outerArea < 0))
                std::reverse(ring.begin(), ring.end());
            // The island goes in before its lakes, which is how a lake is known to be its own;
            // `first` is still true for the island here.
            outlines.push_back({std::move(ring), !first});
            first = false;
        }
    }

    void line(const QJsonValue &positions)
    {
        std::vector<QPoint> points = pointsOf(positions);
        if (int(points.size()) < SmallestLine)
            throw Refusal{
                QStringLiteral("a line of too few positions: %1 (at least %2)").arg(points.size()).arg(SmallestLine)};
        outlines.push_back({std::move(points), false});
    }
};

} // namespace

bool startsAsJson(const QByteArray &start)
{
    qsizetype i = start.startsWith("\xef\xbb\xbf") ? 3 : 0;
    while (i < start.size() && (start[i] == ' ' || start[i] == '\t' || start[i] == '\r' || start[i] == '\n'))
        ++i;
    // Nothing but blanks, or no bytes at all, leaves i at the end, and the answer is false.
    return i < start.size() && start[i] == '{';
}

bool isJsonFile(const QString &fileName)
{
    QFile file;
    if (!openRegularFileForReading(file, fileName))
        return false;
    // The first 4096 bytes decide: a file with that many blanks before its brace does not count as
    // JSON.
    return startsAsJson(file.read(4096));
}

GeoJsonOutlines readGeoJsonOutlines(const QByteArray &json)
{
    QJsonParseError parsed{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &parsed);
    if (parsed.error != QJsonParseError::NoError)
        return {{},
                QStringLiteral("not JSON: %1 at byte %2").arg(parsed.errorString()).arg(parsed.offset),
                FileError::NotValid};
    if (!document.isObject())
        return {{}, QStringLiteral("not GeoJSON: the file is not one object"), FileError::NotValid};
    Reader reader;
    try {
        // Outlines gathered before a refusal stay in `reader` and go with it, so half a file is
        // never returned.
        reader.object(document.object(), 0);
    } catch (const Refusal &refusal) {
        return {{}, refusal.why, FileError::NotValid};
    }
    if (reader.outlines.empty())
        return {{}, QStringLiteral("no features to grow (no Polygon or LineString)"), FileError::NotValid};
    return {std::move(reader.outlines), {}, FileError::None};
}

GeoJsonOutlines readGeoJsonOutlineFile(const QString &fileName)
{
    QFile file;
    // The refusal text stays empty here; the error alone says why the file could not be opened.
    if (const FileResult opened = openRegularFileForReading(file, fileName); !opened)
        return {{}, {}, opened.error};
    // One byte past the limit tells a file that is too large from one of exactly 268,435,456
    // bytes, without relying on the size the file system reports.
    const QByteArray json = file.read(LargestGeoJsonBytes + 1);
    // The byte array itself cannot tell a failed read from a short file, so the error is asked for
    // before the bytes are parsed.
    if (file.error() != QFileDevice::NoError)
        return {{}, {}, FileError::ReadFailed};
    if (json.size() > LargestGeoJsonBytes)
        return {
            {},
            QStringLiteral("larger than %1 MiB, the most a GeoJSON outline may take").arg(LargestGeoJsonBytes >> 20),
            FileError::NotValid};
    return readGeoJsonOutlines(json);
}
