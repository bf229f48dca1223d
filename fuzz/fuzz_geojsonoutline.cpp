// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

// Any bytes read as a GeoJSON outline file give either outlines the
// renderer can grow or a refusal with a reason and no outline; the
// outlines written back as lines read back as themselves.

#include "geojsonoutline.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

namespace {

void check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

std::int64_t windingArea(const std::vector<QPoint> &ring)
{
    std::int64_t sum = 0;
    for (std::size_t i = 0; i + 1 < ring.size(); ++i)
        sum += std::int64_t(ring[i].x()) * ring[i + 1].y() - std::int64_t(ring[i + 1].x()) * ring[i].y();
    return sum;
}

QByteArray asLines(const std::vector<GeoJsonOutline> &outlines)
{
    QByteArray json = R"({"type":"FeatureCollection","features":[)";
    for (std::size_t i = 0; i < outlines.size(); ++i) {
        json += i ? "," : "";
        json += R"({"type":"Feature","properties":null,"geometry":{"type":"LineString","coordinates":[)";
        for (std::size_t k = 0; k < outlines[i].points.size(); ++k) {
            const QPoint &p = outlines[i].points[k];
            json += (k ? ",[" : "[") + QByteArray::number(p.x()) + ',' + QByteArray::number(-p.y()) + ']';
        }
        json += "]}}";
    }
    return json + "]}";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const GeoJsonOutlines read = readGeoJsonOutlines(bytes);
    if (!read.refusal.isEmpty()) {
        check(read.outlines.empty() && read.error == FileError::NotValid);
        return 0;
    }
    check(!read.outlines.empty() && read.error == FileError::None);
    check(!read.outlines.front().lake);
    const std::vector<QPoint> *island = nullptr;
    for (const GeoJsonOutline &o : read.outlines) {
        check(o.points.size() >= 2);
        for (const QPoint &p : o.points)
            check(p.x() >= -32768 && p.x() <= 32767 && p.y() >= -32768 && p.y() <= 32767);
        if (!o.lake) {
            island = &o.points;
            continue;
        }
        // A lake is a ring wound the other way round from its island.
        check(island && o.points.size() >= 4 && o.points.front() == o.points.back());
        check(!(windingArea(o.points) > 0 && windingArea(*island) > 0)
              && !(windingArea(o.points) < 0 && windingArea(*island) < 0));
    }
    const GeoJsonOutlines again = readGeoJsonOutlines(asLines(read.outlines));
    check(again.refusal.isEmpty() && again.outlines.size() == read.outlines.size());
    for (std::size_t i = 0; i < again.outlines.size(); ++i)
        check(again.outlines[i].points == read.outlines[i].points);
    return 0;
}
