// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

#include "geojson.h"

#include <QColor>

#include <charconv>
#include <cstring>

namespace {

// The longest a position may take: "[", two floats of at most 15
// characters each ("-1.2345678e+09"), ",", "]" and the "," after it.
constexpr std::size_t LongestPosition = 40;
// The most any text between positions may take.
constexpr std::size_t LongestFeatureText = 512;

// Writes into a buffer made large enough beforehand, so a coast of tens of
// thousands of points costs no growing and no checks.
class Writer
{
public:
    explicit Writer(std::size_t capacity)
    {
        m_out.resize(qsizetype(capacity));
        m_p = m_out.data();
    }

    QByteArray finish()
    {
        m_out.truncate(m_p - m_out.constData());
        return std::move(m_out);
    }

    void text(const char *s)
    {
        const std::size_t n = std::strlen(s);
        std::memcpy(m_p, s, n);
        m_p += n;
    }
    void character(char c) { *m_p++ = c; }
    void integer(long long v) { m_p = std::to_chars(m_p, m_p + 24, v).ptr; }
    // Lines were drawn in single precision: the float's shortest digits.
    void number(double v) { m_p = std::to_chars(m_p, m_p + 16, static_cast<float>(v)).ptr; }
    void position(const QPointF &p)
    {
        *m_p++ = '[';
        number(p.x());
        *m_p++ = ',';
        number(p.y() == 0 ? 0.0 : -p.y()); // "-0" is a number too, but an odd one
        *m_p++ = ']';
    }
    void colour(QRgb c)
    {
        character('"');
        text(QColor::fromRgb(c).name(QColor::HexRgb).toLatin1().constData());
        character('"');
    }
    // Drops the "," after the last position of a list.
    void endList(char closing)
    {
        if (m_p[-1] == ',')
            --m_p;
        *m_p++ = closing;
    }

private:
    QByteArray m_out;
    char *m_p = nullptr;
};

// Twice the ring's signed area once y is negated: positive when it runs
// counter-clockwise there, as RFC 7946 asks of an outer ring.
double areaWithYUp(const std::vector<std::vector<QPointF>> &segments)
{
    double sum = 0;
    const QPointF *previous = nullptr;
    for (const auto &s : segments)
        for (const QPointF &p : s) {
            if (previous)
                sum += previous->x() * p.y() - p.x() * previous->y();
            previous = &p;
        }
    return -sum;
}

// The ring as Coastline::ring() joins it, forwards or backwards.
void writeRing(Writer &w, const std::vector<std::vector<QPointF>> &segments, bool backwards)
{
    const QPointF *last = nullptr;
    const auto put = [&](const QPointF &p) {
        if (last && *last == p)
            return;
        w.position(p);
        w.character(',');
        last = &p;
    };
    if (!backwards) {
        for (const auto &s : segments)
            for (const QPointF &p : s)
                put(p);
        return;
    }
    for (auto s = segments.rbegin(); s != segments.rend(); ++s)
        for (auto p = s->rbegin(); p != s->rend(); ++p)
            put(*p);
}

std::size_t capacityFor(const std::vector<Coastline> &coasts)
{
    std::size_t n = LongestFeatureText;
    for (const Coastline &c : coasts) {
        n += 2 * LongestFeatureText;
        for (const auto &s : c.segments)
            n += (s.size() + 1) * LongestPosition * (c.closed ? 2 : 1);
    }
    return n;
}

} // namespace

QByteArray coastGeoJson(const std::vector<Coastline> &coasts, std::optional<QRgb> landColour)
{
    Writer w(capacityFor(coasts));
    w.text("{\"type\":\"FeatureCollection\",\"features\":[");
    for (std::size_t i = 0; i < coasts.size(); ++i) {
        const Coastline &coast = coasts[i];
        if (i > 0)
            w.character(',');
        w.text("\n{\"type\":\"Feature\",\"properties\":{\"island\":");
        w.integer(qint64(i) + 1);
        w.text(coast.closed ? ",\"closed\":true" : ",\"closed\":false");
        w.text(",\"stroke\":");
        w.colour(coast.colour);
        w.text(",\"stroke-width\":");
        w.integer(coast.width);
        w.text("},\"geometry\":{\"type\":\"MultiLineString\",\"coordinates\":[");
        for (const auto &segment : coast.segments) {
            w.character('[');
            for (const QPointF &p : segment) {
                w.position(p);
                w.character(',');
            }
            w.endList(']');
            w.character(',');
        }
        w.endList(']');
        w.text("}}");
        if (!coast.closed)
            continue;
        w.text(",\n{\"type\":\"Feature\",\"properties\":{\"island\":");
        w.integer(qint64(i) + 1);
        if (landColour) {
            w.text(",\"fill\":");
            w.colour(*landColour);
        }
        w.text(",\"fill-rule\":\"nonzero\"},\"geometry\":{\"type\":\"Polygon\",\"coordinates\":[[");
        writeRing(w, coast.segments, areaWithYUp(coast.segments) < 0);
        w.endList(']');
        w.text("]}}");
    }
    w.text("\n]}\n");
    return w.finish();
}
