// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

#include "geojson.h"

#include <QColor>

#include <algorithm>
#include <charconv>
#include <cstring>

namespace {

// Canvas pixels to the file's coordinates.
class Placement
{
public:
    Placement(std::optional<GeoBounds> bounds, QSize canvas)
        : m_bounds(bounds)
    {
        // An empty canvas would divide by zero, so bounds given with one are dropped and the
        // coordinates stay canvas pixels. With west -10, east 10 and a canvas 200 pixels wide, a
        // pixel is 0.1 degrees.
        if (m_bounds && !canvas.isEmpty()) {
            m_perX = (m_bounds->east - m_bounds->west) / canvas.width();
            m_perY = (m_bounds->north - m_bounds->south) / canvas.height();
        } else {
            m_bounds.reset();
        }
    }

    bool onGlobe() const { return m_bounds.has_value(); }
    double x(const QPointF &p) const { return m_bounds ? m_bounds->west + p.x() * m_perX : p.x(); }
    // Pixel y grows downwards and latitude upwards, so y is taken from the north edge, or negated
    // where there are no bounds.
    double y(const QPointF &p) const { return m_bounds ? m_bounds->north - p.y() * m_perY : -p.y(); }

private:
    std::optional<GeoBounds> m_bounds;
    double m_perX = 1, m_perY = 1;
};

// Writes through a pointer into a buffer that doubles when a write would
// pass its end: QByteArray's append checks for sharing at every character.
class Writer
{
public:
    // Keeps a reference to the placement, which must outlive the writer.
    explicit Writer(const Placement &placement)
        : m_placement(placement)
    {
        m_out.resize(FirstRoom);
        m_p = m_out.data();
    }

    QByteArray finish()
    {
        // The buffer is larger than the text, so what lies past the write pointer is cut off. The
        // buffer is then moved out: nothing may be written after this.
        m_out.truncate(m_p - m_out.constData());
        return std::move(m_out);
    }

    void text(const char *s)
    {
        const std::size_t n = std::strlen(s);
        room(n);
        std::memcpy(m_p, s, n);
        m_p += n;
    }
    void character(char c)
    {
        room(1);
        *m_p++ = c;
    }
    void integer(long long v)
    {
        room(NumberRoom);
        m_p = std::to_chars(m_p, m_p + NumberRoom, v).ptr;
    }
    // "-0" is a number too, but an odd one. Lines were drawn in single
    // precision: the float's shortest digits; the land's corners where
    // GEOS cut two edges, and degrees, in full, so that what GEOS made
    // valid stays so.
    void number(double v, bool full)
    {
        // Negating a y of 0 in Placement gives -0.0, which compares equal to 0 and is replaced
        // here by a plain 0.
        if (v == 0)
            v = 0;
        room(NumberRoom);
        if (full || m_placement.onGlobe())
            m_p = std::to_chars(m_p, m_p + NumberRoom, v).ptr;
        else
            m_p = std::to_chars(m_p, m_p + NumberRoom, static_cast<float>(v)).ptr;
    }
    void position(const QPointF &p, bool full = false)
    {
        character('[');
        number(m_placement.x(p), full);
        character(',');
        number(m_placement.y(p), full);
        character(']');
    }
    void colour(QRgb c)
    {
        character('"');
        // The name is #rrggbb, without alpha. The temporary byte array lives until text() has
        // copied it.
        text(QColor::fromRgb(c).name(QColor::HexRgb).toLatin1().constData());
        character('"');
    }
    // Drops the "," after the last position of a list.
    void endList(char closing)
    {
        // An empty list ends in its opening bracket, so nothing is dropped.
        if (m_p > m_out.constData() && m_p[-1] == ',')
            --m_p;
        character(closing);
    }

private:
    // The longest number to_chars writes: a double's shortest form is at
    // most 24 characters.
    static constexpr std::size_t NumberRoom = 32;
    static constexpr qsizetype FirstRoom = 64 * 1024;

    void room(std::size_t n)
    {
        const std::size_t used = std::size_t(m_p - m_out.constData());
        if (used + n <= std::size_t(m_out.size()))
            return;
        // Doubling keeps the copying small as the text grows: with 65,530 of 65,536 bytes used, 10
        // more need 65,540 and the buffer goes to 131,072. Resizing may move the bytes, so the
        // write pointer is set again from its offset.
        m_out.resize(qsizetype(std::max(2 * std::size_t(m_out.size()), used + n)));
        m_p = m_out.data() + used;
    }

    const Placement &m_placement;
    QByteArray m_out;
    char *m_p = nullptr;
};

// A segment whose points lie on one spot draws no line.
bool isLine(const std::vector<QPointF> &segment)
{
    // An empty segment runs no turn of the loop, so front() is not reached and the answer is
    // false.
    for (const QPointF &p : segment)
        if (p != segment.front())
            return true;
    return false;
}

void writeRing(Writer &w, const QPolygonF &ring)
{
    w.character('[');
    for (const QPointF &p : ring) {
        w.position(p, true);
        w.character(',');
    }
    w.endList(']');
    // The comma is for the next ring; after the last one, endList() in writePolygon() takes it
    // back.
    w.character(',');
}

void writePolygon(Writer &w, const LandPolygon &polygon)
{
    w.character('[');
    writeRing(w, polygon.outer);
    for (const QPolygonF &hole : polygon.holes)
        writeRing(w, hole);
    w.endList(']');
}

void writeCoast(Writer &w, const Coastline &coast)
{
    // coastGeoJson() has checked that the first segment has a point, which front().front() needs.
    // Past this branch at least one segment is a line, so the MultiLineString is not empty.
    if (!hasLength(coast)) {
        w.text("\"geometry\":{\"type\":\"Point\",\"coordinates\":");
        w.position(coast.segments.front().front());
        w.text("}}");
        return;
    }
    w.text("\"geometry\":{\"type\":\"MultiLineString\",\"coordinates\":[");
    for (const auto &segment : coast.segments) {
        if (!isLine(segment))
            continue;
        w.character('[');
        for (const QPointF &p : segment) {
            w.position(p);
            w.character(',');
        }
        w.endList(']');
        w.character(',');
    }
    w.endList(']');
    // Closes the geometry and also the Feature that coastGeoJson() opened.
    w.text("}}");
}

void writeLand(Writer &w, const LandArea &area)
{
    if (area.polygons.size() == 1) {
        w.text("\"geometry\":{\"type\":\"Polygon\",\"coordinates\":");
        writePolygon(w, area.polygons.front());
    } else {
        w.text("\"geometry\":{\"type\":\"MultiPolygon\",\"coordinates\":[");
        for (const LandPolygon &p : area.polygons) {
            writePolygon(w, p);
            w.character(',');
        }
        w.endList(']');
    }
    w.text("}}");
}

} // namespace

bool hasLength(const Coastline &coast)
{
    for (const auto &segment : coast.segments)
        if (!segment.empty() && isLine(segment))
            return true;
    return false;
}

QByteArray coastGeoJson(const std::vector<Coastline> &coasts, const std::vector<LandArea> &areas,
                        std::optional<QRgb> landColour, std::optional<GeoBounds> bounds, QSize canvasSize)
{
    const Placement placement(bounds, canvasSize);
    Writer w(placement);
    w.text("{\"type\":\"FeatureCollection\",\"features\":[");
    bool first = true;
    for (std::size_t i = 0; i < coasts.size(); ++i) {
        const Coastline &coast = coasts[i];
        if (coast.segments.empty() || coast.segments.front().empty())
            continue;
        if (!first)
            w.character(',');
        first = false;
        w.text("\n{\"type\":\"Feature\",\"properties\":{\"kind\":\"coast\",\"island\":");
        // Counted by place in `coasts`, skipped ones too, so the number does not shift: if the
        // first coast is empty, the second is still island 2. Its land carries the same number.
        w.integer(qint64(i) + 1);
        w.text(coast.closed ? ",\"closed\":true" : ",\"closed\":false");
        w.text(",\"stroke\":");
        w.colour(coast.colour);
        w.text(",\"stroke-width\":");
        w.integer(coast.width);
        w.text("},");
        writeCoast(w, coast);
        // `areas` is matched by index and may be shorter than `coasts`; a coast beyond its end
        // gets no land feature.
        if (i >= areas.size() || areas[i].isEmpty())
            continue;
        // The comma needs no look at `first`: the coast of this land was written just before.
        w.text(",\n{\"type\":\"Feature\",\"properties\":{\"kind\":\"land\",\"island\":");
        w.integer(qint64(i) + 1);
        if (landColour) {
            w.text(",\"fill\":");
            w.colour(*landColour);
        }
        w.text(",\"fill-rule\":\"");
        w.text(LandFillRuleName);
        w.text("\"},");
        writeLand(w, areas[i]);
    }
    w.text("\n]}\n");
    return w.finish();
}
