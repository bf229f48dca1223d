// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

#include "geojson.h"

#include <QColor>

#include <algorithm>
#include <charconv>

namespace {

// Builds GeoJSON text straight into one byte array, with no JSON tree between. coastGeoJson makes
// the array and a Writer holding a reference to it, so its literal pieces and the Writer's values
// land in call order, and the array must outlive the Writer. Each coast gives a MultiLineString
// feature; a closed one is followed by a Polygon with the same island number.
class Writer
{
public:
    explicit Writer(QByteArray &out)
        : m_out(out)
    {
    }

    // Lines were drawn in single precision: the float's shortest digits.
    void number(double v)
    {
        // Room for the shortest form of any float, so the result's error code is not read.
        // to_chars adds no terminating null; the length comes from result.ptr.
        char buffer[32];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<float>(v));
        m_out.append(buffer, result.ptr - buffer);
    }
    void integer(long long v)
    {
        char buffer[24];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
        m_out.append(buffer, result.ptr - buffer);
    }
    void position(const QPointF &p)
    {
        m_out += '[';
        number(p.x());
        m_out += ',';
        number(p.y() == 0 ? 0.0 : -p.y()); // "-0" is a number too, but an odd one
        m_out += ']';
    }
    template <typename Points>
    void positions(const Points &points)
    {
        m_out += '[';
        bool first = true;
        for (const QPointF &p : points) {
            if (!first)
                m_out += ',';
            first = false;
            position(p);
        }
        m_out += ']';
    }
    void colour(QRgb c)
    {
        m_out += '"';
        m_out += QColor::fromRgb(c).name(QColor::HexRgb).toLatin1();
        m_out += '"';
    }

private:
    QByteArray &m_out;
};

// Twice the ring's signed area once y is negated: positive when it runs
// counter-clockwise there, as RFC 7946 asks of an outer ring.
double areaWithYUp(const QPolygonF &ring)
{
    // The last point is not joined to the first, so the ring must repeat its first point at the
    // end. The square (0,0), (1,0), (1,1), (0,1), (0,0) sums to 2 and returns -2: clockwise once y
    // points up.
    double sum = 0;
    for (qsizetype i = 1; i < ring.size(); ++i)
        sum += ring[i - 1].x() * ring[i].y() - ring[i].x() * ring[i - 1].y();
    return -sum;
}

std::size_t pointCount(const std::vector<Coastline> &coasts)
{
    std::size_t n = 0;
    for (const Coastline &c : coasts)
        for (const auto &s : c.segments)
            n += s.size();
    return n;
}

} // namespace

QByteArray coastGeoJson(const std::vector<Coastline> &coasts, std::optional<QRgb> landColour)
{
    // The reserve is only an estimate: 1000 points ask for 40256 bytes, and longer text just makes
    // the array grow.
    QByteArray out;
    // Lines and ring: each point about twice, some 20 characters each.
    out.reserve(qsizetype(pointCount(coasts)) * 40 + 256);
    Writer w(out);
    out += "{\"type\":\"FeatureCollection\",\"features\":[";
    for (std::size_t i = 0; i < coasts.size(); ++i) {
        const Coastline &coast = coasts[i];
        if (i > 0)
            out += ',';
        out += "\n{\"type\":\"Feature\",\"properties\":{\"island\":";
        w.integer(qint64(i) + 1);
        out += coast.closed ? ",\"closed\":true" : ",\"closed\":false";
        out += ",\"stroke\":";
        w.colour(coast.colour);
        out += ",\"stroke-width\":";
        w.integer(coast.width);
        out += "},\"geometry\":{\"type\":\"MultiLineString\",\"coordinates\":[";
        for (std::size_t s = 0; s < coast.segments.size(); ++s) {
            if (s > 0)
                out += ',';
            w.positions(coast.segments[s]);
        }
        out += "]}}";
        if (!coast.closed)
            continue;
        QPolygonF ring = coast.ring();
        // The ring still has y down here, as position() negates it only on writing. Reversing
        // keeps a closed ring closed.
        if (areaWithYUp(ring) < 0)
            std::reverse(ring.begin(), ring.end());
        out += ",\n{\"type\":\"Feature\",\"properties\":{\"island\":";
        w.integer(qint64(i) + 1);
        if (landColour) {
            out += ",\"fill\":";
            w.colour(*landColour);
        }
        out += ",\"fill-rule\":\"nonzero\"},\"geometry\":{\"type\":\"Polygon\",\"coordinates\":[";
        w.positions(ring);
        out += "]}}";
    }
    out += "\n]}\n";
    return out;
}
