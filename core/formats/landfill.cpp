// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

#include "landfill.h"

#include "bmpfile.h"
#include "picturereplay.h"

#include <algorithm>
#include <cmath>

namespace {

// What the record's picture shows where no line was drawn, at the scale:
// the record replayed without its lines. Only needed under an underlay;
// elsewhere that is the sea colour.
QImage background(const PictureRecord &record, int scale)
{
    PictureRecord bare;
    bare.startSize = record.startSize;
    bare.sea = record.sea;
    bare.underlay = record.underlay;
    bare.resizes = record.resizes;
    for (PictureRecord::Resize &r : bare.resizes)
        r.beforeLine = 0;
    return replayRecord(bare, scale);
}

// std::ceil of a value already clamped to a small range, as an int: the
// same number, without the library call the baseline processor needs for it.
int ceilOfClamped(double v)
{
    const int whole = int(v); // towards zero
    return whole + (double(whole) < v ? 1 : 0);
}

// The first pixel from `from` on that is not `value` (or `to`). Most of
// the sea is whole rows of it: eight pixels are compared at a time, in a
// loop the compiler makes into vector instructions.
const QRgb *firstNot(const QRgb *from, const QRgb *to, QRgb value)
{
    constexpr std::ptrdiff_t Chunk = 8;
    while (to - from >= Chunk) {
        QRgb differ = 0;
        for (std::ptrdiff_t i = 0; i < Chunk; ++i)
            differ |= from[i] ^ value;
        if (differ != 0)
            break;
        from += Chunk;
    }
    while (from != to && *from == value)
        ++from;
    return from;
}

// The same against what lies under the lines, pixel by pixel.
const QRgb *firstChanged(const QRgb *from, const QRgb *to, const QRgb *under)
{
    constexpr std::ptrdiff_t Chunk = 8;
    while (to - from >= Chunk) {
        QRgb differ = 0;
        for (std::ptrdiff_t i = 0; i < Chunk; ++i)
            differ |= from[i] ^ under[i];
        if (differ != 0)
            break;
        from += Chunk;
        under += Chunk;
    }
    while (from != to && *from == *under) {
        ++from;
        ++under;
    }
    return from;
}

struct Edge
{
    double x0, y0, x1, y1;
    int firstRow, lastRow;
    int direction; // +1 downwards, -1 upwards

    double xAt(double y) const { return x0 + (y - y0) * (x1 - x0) / (y1 - y0); }
};

struct Crossing
{
    double x;
    int direction;
    bool operator<(const Crossing &o) const { return x < o.x; }
};

// The edges of a ring at the scale that some row centre meets.
void addEdges(std::vector<Edge> &edges, const QPolygonF &ring, int scale, QSize pixels)
{
    for (qsizetype i = 0; i < ring.size(); ++i) {
        const QPointF a = ring[i] * scale, b = ring[i + 1 < ring.size() ? i + 1 : 0] * scale;
        if (a.y() == b.y() || !std::isfinite(a.x() + a.y() + b.x() + b.y()))
            continue;
        const double top = std::min(a.y(), b.y()), bottom = std::max(a.y(), b.y());
        // Rows whose centre (row + 0.5) lies in [top, bottom).
        const int first = std::max(0, ceilOfClamped(std::clamp(top - 0.5, -1.0, double(pixels.height()))));
        const int last =
            std::min(pixels.height() - 1, ceilOfClamped(std::clamp(bottom - 0.5, -1.0, double(pixels.height()))) - 1);
        if (first > last)
            continue;
        edges.push_back({a.x(), a.y(), b.x(), b.y(), first, last, b.y() > a.y() ? 1 : -1});
    }
}

// The rows and columns whose pixel centres lie inside the island's rings
// by LandFillRule (insideLand), scanline by scanline: `span(row, first,
// end)` for each run of such pixels. Qt's rasteriser is slow on rings of
// tens of thousands of points; this walks each row's crossings only.
template <typename Span>
void forEachSpan(const LandArea &island, int scale, QSize pixels, Span span)
{
    std::vector<Edge> edges;
    std::size_t points = 0;
    for (const LandPolygon &p : island.polygons) {
        points += std::size_t(p.outer.size());
        for (const QPolygonF &hole : p.holes)
            points += std::size_t(hole.size());
    }
    edges.reserve(points);
    for (const LandPolygon &p : island.polygons) {
        addEdges(edges, p.outer, scale, pixels);
        for (const QPolygonF &hole : p.holes)
            addEdges(edges, hole, scale, pixels);
    }
    std::sort(edges.begin(), edges.end(), [](const Edge &l, const Edge &r) { return l.firstRow < r.firstRow; });
    std::vector<const Edge *> active;
    std::vector<Crossing> crossings;
    std::size_t next = 0;
    const int firstRow = edges.empty() ? 0 : edges.front().firstRow;
    for (int row = firstRow; row < pixels.height() && (next < edges.size() || !active.empty()); ++row) {
        while (next < edges.size() && edges[next].firstRow == row)
            active.push_back(&edges[next++]);
        active.erase(std::remove_if(active.begin(), active.end(), [row](const Edge *e) { return e->lastRow < row; }),
                     active.end());
        crossings.clear();
        const double y = row + 0.5;
        for (const Edge *e : active)
            crossings.push_back({e->xAt(y), e->direction});
        std::sort(crossings.begin(), crossings.end());
        int winding = 0;
        for (std::size_t k = 0; k + 1 < crossings.size(); ++k) {
            winding += crossings[k].direction;
            if (!insideLand(winding))
                continue;
            // Columns whose centre (column + 0.5) lies in [x, next x).
            const double from = std::clamp(crossings[k].x - 0.5, -1.0, double(pixels.width()));
            const double to = std::clamp(crossings[k + 1].x - 0.5, -1.0, double(pixels.width()));
            const int first = std::max(0, ceilOfClamped(from));
            const int end = std::min(pixels.width(), ceilOfClamped(to));
            if (first < end)
                span(row, first, end);
        }
    }
}

} // namespace

LandRows::LandRows(const PictureRecord &record, const Land &land, int scale, const QImage &picture)
    : sea(record.sea | 0xff000000u)
    , colour(land.colour | 0xff000000u)
    , width(std::max(0, picture.width()))
{
    const QSize pictureSize = picture.size();
    if (land.isEmpty() || pictureSize.isEmpty())
        return;
    if (!record.underlay.isNull()) {
        under = background(record, scale);
        if (under.size() != pictureSize)
            return;
        if (under.format() != QImage::Format_RGB32 && under.format() != QImage::Format_ARGB32)
            under.convertTo(QImage::Format_RGB32);
    }
    const QSize visible = (record.finalSize() * scale).boundedTo(pictureSize);
    for (const LandArea &island : land.islands)
        forEachSpan(island, scale, visible, [&](int row, int first, int end) { spans.push_back({row, first, end}); });
    // A pixel inside any island takes the land or stays, and once it has
    // the land it keeps it: islands that overlap fill their pixels once,
    // in one span. Each island's spans come by row and column already.
    const auto before = [](const Span &l, const Span &r) {
        return l.row < r.row || (l.row == r.row && l.first < r.first);
    };
    if (!std::is_sorted(spans.begin(), spans.end(), before))
        std::sort(spans.begin(), spans.end(), before);
    std::size_t kept = 0;
    for (const Span &s : spans) {
        if (kept > 0 && spans[kept - 1].row == s.row && s.first <= spans[kept - 1].end)
            spans[kept - 1].end = std::max(spans[kept - 1].end, s.end);
        else
            spans[kept++] = s;
    }
    spans.resize(kept);
    index(pictureSize.height());
    if (picture.format() == QImage::Format_RGB32 || picture.format() == QImage::Format_ARGB32)
        addPockets(picture, visible, std::max(1, scale));
    else
        addPockets(picture.convertToFormat(QImage::Format_RGB32), visible, std::max(1, scale));
}

void LandRows::index(int rows)
{
    at.assign(std::size_t(std::max(0, rows)) + 1, 0);
    for (const Span &s : spans)
        ++at[std::size_t(s.row) + 1];
    for (std::size_t row = 1; row < at.size(); ++row)
        at[row] += at[row - 1];
}

// A stroke is drawn a pixel at a time, so where two strokes come closer
// than a pixel, or a stroke bends back on itself, their pixels can shut in
// a pixel or two of sea whose centres lie outside the land's rings. A
// bucket fill of the sea from the border would leave them, as it leaves
// the land: they take the land too. Runs of pixels that still show what
// lies under the lines are joined row to row (4-connected, by union and
// find over the runs, not the pixels); groups that reach no edge of the
// picture and are small are such pockets, larger ones are lakes.
void LandRows::addPockets(const QImage &picture, QSize visible, int scale)
{
    struct Run
    {
        int row, first, end;
    };
    std::vector<Run> runs;
    std::vector<std::size_t> rowRuns(std::size_t(visible.height()) + 1, 0);
    const QRgb bare = sea;
    for (int row = 0; row < visible.height(); ++row) {
        rowRuns[std::size_t(row)] = runs.size();
        const QRgb *pixels = reinterpret_cast<const QRgb *>(picture.constScanLine(row));
        const QRgb *shown = under.isNull() ? nullptr : reinterpret_cast<const QRgb *>(under.constScanLine(row));
        std::size_t k = at[std::size_t(row)];
        const std::size_t last = at[std::size_t(row) + 1];
        for (int x = 0; x < visible.width();) {
            if (k < last && x >= spans[k].first) {
                x = std::max(x, spans[k].end);
                ++k;
                continue;
            }
            const int limit = std::min(visible.width(), k < last ? spans[k].first : visible.width());
            const auto isFree = [&](int at) { return shown ? pixels[at] == shown[at] : pixels[at] == bare; };
            while (x < limit && !isFree(x))
                ++x;
            const int first = x;
            x = shown ? int(firstChanged(pixels + x, pixels + limit, shown + x) - pixels)
                      : int(firstNot(pixels + x, pixels + limit, bare) - pixels);
            if (first < x)
                runs.push_back({row, first, x});
        }
    }
    rowRuns[std::size_t(visible.height())] = runs.size();

    std::vector<std::size_t> parent(runs.size());
    for (std::size_t i = 0; i < parent.size(); ++i)
        parent[i] = i;
    const auto root = [&parent](std::size_t i) {
        while (parent[i] != i)
            i = parent[i] = parent[parent[i]];
        return i;
    };
    for (int row = 1; row < visible.height(); ++row) {
        std::size_t a = rowRuns[std::size_t(row) - 1], b = rowRuns[std::size_t(row)];
        const std::size_t aEnd = rowRuns[std::size_t(row)], bEnd = rowRuns[std::size_t(row) + 1];
        while (a < aEnd && b < bEnd) {
            if (std::max(runs[a].first, runs[b].first) < std::min(runs[a].end, runs[b].end))
                parent[root(a)] = root(b);
            if (runs[a].end < runs[b].end)
                ++a;
            else
                ++b;
        }
    }
    const qint64 largestPocket = qint64(PocketPixels) * scale * scale;
    std::vector<qint64> pixels(runs.size(), 0);
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const Run &r = runs[i];
        const bool edge = r.row == 0 || r.row + 1 == visible.height() || r.first == 0 || r.end == visible.width();
        pixels[root(i)] += edge ? largestPocket + 1 : r.end - r.first;
    }
    const std::size_t before = spans.size();
    for (std::size_t i = 0; i < runs.size(); ++i)
        if (pixels[root(i)] <= largestPocket)
            spans.push_back({runs[i].row, runs[i].first, runs[i].end});
    if (spans.size() == before)
        return;
    std::sort(spans.begin(), spans.end(),
              [](const Span &l, const Span &r) { return l.row < r.row || (l.row == r.row && l.first < r.first); });
    index(int(at.size()) - 1);
}

void LandRows::fill(int row, QRgb *pixels) const
{
    if (row < 0 || std::size_t(row) + 1 >= at.size())
        return;
    const QRgb *shown = under.isNull() ? nullptr : reinterpret_cast<const QRgb *>(under.constScanLine(row));
    // The bounds and colours in locals: the compiler cannot know the pixels
    // do not overlap the spans, and would read them again every pixel
    // instead of comparing many pixels at a time.
    const QRgb land = colour, bare = sea;
    for (std::size_t k = at[std::size_t(row)]; k < at[std::size_t(row) + 1]; ++k) {
        const int first = spans[k].first, end = spans[k].end;
        if (!shown) {
            for (int x = first; x < end; ++x)
                pixels[x] = pixels[x] == bare ? land : pixels[x];
            continue;
        }
        for (int x = first; x < end; ++x)
            pixels[x] = pixels[x] == shown[x] ? land : pixels[x];
    }
}

void LandRows::bmpRow(int row, const QRgb *pixels, unsigned char *bytes) const
{
    const bool inside = row >= 0 && std::size_t(row) + 1 < at.size();
    const std::size_t from = inside ? at[std::size_t(row)] : 0, to = inside ? at[std::size_t(row) + 1] : 0;
    const QRgb *shown =
        under.isNull() || from == to ? nullptr : reinterpret_cast<const QRgb *>(under.constScanLine(row));
    const QRgb land = colour, bare = sea;
    const auto put = [&bytes](QRgb p) {
        *bytes++ = qBlue(p);
        *bytes++ = qGreen(p);
        *bytes++ = qRed(p);
    };
    // The spans of a row lie apart and in order: each pixel is read once
    // (and, were they not, no byte would be written twice).
    int x = 0;
    for (std::size_t k = from; k < to; ++k) {
        const int first = std::max(x, spans[k].first), end = std::max(first, spans[k].end);
        bytes = bmpPixelBytes(pixels + x, pixels + first, bytes);
        if (shown) {
            for (x = first; x < end; ++x)
                put(pixels[x] == shown[x] ? land : pixels[x]);
        } else {
            for (x = first; x < end; ++x)
                put(pixels[x] == bare ? land : pixels[x]);
        }
    }
    bmpPixelBytes(pixels + x, pixels + width, bytes);
}

QImage withLand(QImage picture, const PictureRecord &record, const Land &land, int scale)
{
    if (land.isEmpty() || picture.isNull())
        return picture;
    if (picture.format() != QImage::Format_RGB32 && picture.format() != QImage::Format_ARGB32)
        picture.convertTo(QImage::Format_RGB32);
    const LandRows rows(record, land, scale, picture);
    if (rows.isEmpty())
        return picture;
    for (int row = 0; row < picture.height(); ++row)
        rows.fill(row, reinterpret_cast<QRgb *>(picture.scanLine(row)));
    return picture;
}
