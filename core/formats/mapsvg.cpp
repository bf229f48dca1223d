// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

#include "mapsvg.h"

#include "linepainter.h"
#include "vectorpicture.h"

#include <QBuffer>
#include <QColor>
#include <QImageWriter>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>

namespace {

QByteArray pngBytes(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    return writer.write(image) ? bytes : QByteArray();
}

void appendInteger(QByteArray &out, long long v)
{
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
    out.append(buffer, result.ptr - buffer);
}

void appendColour(QByteArray &out, QRgb colour)
{
    out.append(QColor::fromRgb(colour).name(QColor::HexRgb).toLatin1());
}

// The screen's pen in SVG's words, so the file's lines end and bend as the
// window's do.
const char *capName(Qt::PenCapStyle cap)
{
    switch (cap) {
    case Qt::RoundCap:
        return "round";
    case Qt::SquareCap:
        return "square";
    default:
        return "butt";
    }
}

const char *joinName(Qt::PenJoinStyle join)
{
    switch (join) {
    case Qt::RoundJoin:
        return "round";
    case Qt::BevelJoin:
        return "bevel";
    default:
        return "miter";
    }
}

// Coordinates as whole numbers of steps of 10^-decimals pixels. Sub-path
// points after the first are written relative to the one before, from the
// rounded values, so the rounding never adds up along a coast.
class Numbers
{
public:
    explicit Numbers(int decimals)
        : m_decimals(decimals)
    {
        for (int i = 0; i < decimals; ++i)
            m_unit *= 10;
    }

    // Far beyond any canvas a line is cut off anyway; the clamp keeps it a whole number.
    long long steps(double v) const { return std::llround(std::clamp(v, -1e9, 1e9) * double(m_unit)); }

    // "12.5", "-0.25", "3": no trailing zeros, no point without decimals.
    void append(QByteArray &out, long long steps) const
    {
        if (steps < 0) {
            out += '-';
            steps = -steps;
        }
        appendInteger(out, steps / m_unit);
        long long fraction = steps % m_unit;
        if (!fraction)
            return;
        int digits = m_decimals;
        while (fraction % 10 == 0) {
            fraction /= 10;
            --digits;
        }
        char buffer[24];
        char *end = std::to_chars(buffer, buffer + sizeof buffer, fraction).ptr;
        out += '.';
        out.append(digits - int(end - buffer), '0');
        out.append(buffer, end - buffer);
    }

    // A pair after a command letter or another pair; a minus sign separates by itself.
    void appendPair(QByteArray &out, long long x, long long y) const
    {
        if (x >= 0 && out.back() != 'M' && out.back() != 'l')
            out += ' ';
        append(out, x);
        if (y >= 0)
            out += ' ';
        append(out, y);
    }

private:
    int m_decimals;
    long long m_unit = 1;
};

class SvgWriter
{
public:
    SvgWriter(const PictureRecord &record, int scale)
        : m_record(record)
        , m_scale(scale)
        , m_numbers(svgDecimals(scale))
    {
    }

    QByteArray write(bool transparentSea, const Land *land)
    {
        const VectorPicture picture = vectorPicture(m_record);
        const QSize size = picture.size;
        m_out.reserve(qsizetype(picture.points.size()) * 12 + 4096);
        m_out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                 "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
                 "version=\"1.1\" width=\"";
        appendInteger(m_out, size.width() * m_scale);
        m_out += "px\" height=\"";
        appendInteger(m_out, size.height() * m_scale);
        m_out += "px\" viewBox=\"0 0 ";
        appendInteger(m_out, size.width());
        m_out += ' ';
        appendInteger(m_out, size.height());
        m_out += "\">\n<title>Orvane map</title>\n";
        if (!transparentSea) {
            m_out += "<rect width=\"";
            appendInteger(m_out, size.width());
            m_out += "\" height=\"";
            appendInteger(m_out, size.height());
            m_out += "\" fill=\"";
            appendColour(m_out, m_record.sea);
            m_out += "\"/>\n";
        }
        writeUnderlay();
        writeClips(picture);
        const QByteArray nudge = QByteArray::number(vectorNudge(m_scale), 'g', 6);
        const QByteArray translate = "transform=\"translate(" + nudge + ' ' + nudge + ")\"";
        for (const PictureGroup &group : pictureGroups(picture, land))
            writeGroup(picture, group, land, translate);
        m_out += "</svg>\n";
        return m_out;
    }

private:
    void writeUnderlay()
    {
        const QImage &u = m_record.underlay;
        if (u.isNull())
            return;
        m_out += "<image width=\"";
        appendInteger(m_out, u.width());
        m_out += "\" height=\"";
        appendInteger(m_out, u.height());
        m_out += "\" preserveAspectRatio=\"none\" xlink:href=\"data:image/png;base64,";
        m_out += pngBytes(u).toBase64();
        m_out += "\"/>\n";
    }

    // An island's land and coast in one group, named as the GeoJSON numbers
    // the islands, so a drawing program picks out each; ink of no island
    // stays outside any.
    void writeGroup(const VectorPicture &picture, const PictureGroup &group, const Land *land,
                    const QByteArray &translate)
    {
        const bool named = !group.islands.empty();
        if (named) {
            m_out += "<g id=\"island-";
            appendInteger(m_out, group.islands.front() + 1);
            m_out += "\">\n<title>";
            writeIslandNames(group.islands);
            m_out += "</title>\n";
        }
        if (!group.land.empty())
            writeLand(*land, group.land, translate);
        if (group.endPath > group.firstPath) {
            m_out += "<g fill=\"none\" shape-rendering=\"crispEdges\" " + translate + ">\n";
            for (std::size_t p = group.firstPath; p < group.endPath; ++p)
                writePath(picture, picture.paths[p]);
            m_out += "</g>\n";
        }
        if (named)
            m_out += "</g>\n";
    }

    // "Island 2", or "Islands 2 and 3" where overlapping ones share a group.
    void writeIslandNames(const std::vector<int> &islands)
    {
        m_out += islands.size() == 1 ? "Island " : "Islands ";
        for (std::size_t i = 0; i < islands.size(); ++i) {
            if (i > 0)
                m_out += i + 1 == islands.size() ? " and " : ", ";
            appendInteger(m_out, islands[i] + 1);
        }
    }

    // Under the strokes, one closed path an island; aliased like the
    // strokes, so its edge lies under them.
    void writeLand(const Land &land, const std::vector<std::size_t> &islands, const QByteArray &translate)
    {
        m_out += "<g class=\"land\" stroke=\"none\" shape-rendering=\"crispEdges\" fill=\"";
        appendColour(m_out, land.colour);
        m_out += "\" fill-rule=\"";
        m_out += LandFillRuleName;
        m_out += "\" " + translate + ">\n";
        for (const std::size_t i : islands) {
            m_out += "<path d=\"";
            for (const LandPolygon &p : land.islands[i].polygons) {
                appendRing(p.outer);
                for (const QPolygonF &hole : p.holes)
                    appendRing(hole);
            }
            m_out += "\"/>\n";
        }
        m_out += "</g>\n";
    }

    // A closed ring without its last point, which "Z" draws back to.
    void appendRing(const QPolygonF &ring)
    {
        if (ring.size() < 2)
            return;
        appendPoints(ring.constData(), std::uint32_t(ring.size() - 1));
        m_out += 'Z';
    }

    // "M" and the first point, then "l" and each next one relative to it.
    void appendPoints(const QPointF *point, std::uint32_t count)
    {
        long long x = m_numbers.steps(point->x()), y = m_numbers.steps(point->y());
        m_out += 'M';
        m_numbers.appendPair(m_out, x, y);
        m_out += 'l';
        for (std::uint32_t k = 1; k < count; ++k) {
            ++point;
            const long long nx = m_numbers.steps(point->x()), ny = m_numbers.steps(point->y());
            m_numbers.appendPair(m_out, nx - x, ny - y);
            x = nx;
            y = ny;
        }
    }

    // One clip for each area that a smaller canvas once cropped lines to.
    void writeClips(const VectorPicture &picture)
    {
        for (const VectorPicture::Path &path : picture.paths) {
            if (path.visible == picture.size || m_clips.count(key(path.visible)))
                continue;
            const QByteArray id = "c" + QByteArray::number(int(m_clips.size()) + 1);
            m_clips.emplace(key(path.visible), id);
            m_out += "<clipPath id=\"" + id + "\"><rect width=\"";
            appendInteger(m_out, path.visible.width());
            m_out += "\" height=\"";
            appendInteger(m_out, path.visible.height());
            m_out += "\"/></clipPath>\n";
        }
    }

    void writePath(const VectorPicture &picture, const VectorPicture::Path &path)
    {
        const bool clipped = path.visible != picture.size;
        if (clipped)
            m_out += "<g clip-path=\"url(#" + m_clips.at(key(path.visible)) + ")\">";
        m_out += "<path stroke=\"";
        appendColour(m_out, path.colour);
        m_out += "\" stroke-width=\"";
        appendInteger(m_out, path.width);
        const QPen pen = canvasPen(path.colour, path.width);
        m_out += "\" stroke-linecap=\"";
        m_out += capName(pen.capStyle());
        m_out += "\" stroke-linejoin=\"";
        m_out += joinName(pen.joinStyle());
        m_out += "\" d=\"";
        for (const VectorPicture::Polyline &p : path.polylines)
            appendPoints(&picture.points[p.first], p.count);
        m_out += clipped ? "\"/></g>\n" : "\"/>\n";
    }

    static std::pair<int, int> key(const QSize &s) { return {s.width(), s.height()}; }

    const PictureRecord &m_record;
    const int m_scale;
    const Numbers m_numbers;
    QByteArray m_out;
    std::map<std::pair<int, int>, QByteArray> m_clips;
};

} // namespace

int svgDecimals(int scale)
{
    int decimals = 2;
    for (long long steps = 100; steps < 100LL * scale; steps *= 10)
        ++decimals;
    return decimals;
}

QByteArray mapSvg(const PictureRecord &record, int scale, bool transparentSea, const Land *land)
{
    return SvgWriter(record, scale).write(transparentSea, land);
}
