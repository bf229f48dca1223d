// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

#include "vectorpicture.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// How many paths back a polyline may look for one of its own colour and
// width; beyond that a new path costs less than the search.
constexpr int PathsLookedBack = 32;

bool drawsInk(const RecordedLine &l, QRgb sea)
{
    if (l.role == LineRole::Eraser || l.role == LineRole::ReplacedPiece)
        return false;
    return l.colour != sea && hasFiniteEnds(l);
}

// For each stretch of lines between two resizes, the area of the canvas
// that every later size kept: what the lines of that stretch still show.
class VisibleArea
{
public:
    explicit VisibleArea(const PictureRecord &record)
        : m_resizes(record.resizes)
    {
        m_visible.resize(m_resizes.size() + 1);
        QSize kept = record.finalSize();
        for (std::size_t k = m_resizes.size(); k > 0; --k) {
            kept = kept.boundedTo(m_resizes[k - 1].size);
            m_visible[k] = kept;
        }
        m_visible[0] = kept.boundedTo(record.startSize);
    }

    // Lines must be asked for in order.
    QSize forLine(std::size_t line)
    {
        while (m_next < m_resizes.size() && m_resizes[m_next].beforeLine <= line)
            ++m_next;
        return m_visible[m_next];
    }

private:
    const std::vector<PictureRecord::Resize> &m_resizes;
    std::vector<QSize> m_visible;
    std::size_t m_next = 0;
};

struct Style
{
    QRgb colour;
    int width;
    QSize visible;
    int island;

    bool operator==(const Style &) const = default;
};

struct OpenPolyline
{
    Style style;
    QRectF bounds;
    VectorPicture::Polyline span;
};

class Builder
{
public:
    explicit Builder(VectorPicture &picture)
        : m_picture(picture)
    {
    }

    void add(const RecordedLine &l, QSize visible, int island)
    {
        const Style style{l.colour, l.width, visible, island};
        const QPointF from(l.x1, l.y1), to(l.x2, l.y2);
        std::vector<QPointF> &points = m_picture.points;
        if (m_open && m_open->style == style && points.back() == from) {
            if (to != from) { // a piece of length zero adds nothing to a polyline
                points.push_back(to);
                ++m_open->span.count;
                extend(m_open->bounds, to);
            }
            return;
        }
        close();
        const auto first = std::uint32_t(points.size());
        points.push_back(from);
        points.push_back(to);
        m_open = OpenPolyline{style, QRectF(from, to).normalized(), {first, 2}};
    }

    void close()
    {
        if (!m_open)
            return;
        const double m = lineMargin(m_open->style.width);
        place(*m_open, m_open->bounds.adjusted(-m, -m, m, m));
        m_open.reset();
    }

private:
    static void extend(QRectF &r, const QPointF &p)
    {
        r.setLeft(std::min(r.left(), p.x()));
        r.setRight(std::max(r.right(), p.x()));
        r.setTop(std::min(r.top(), p.y()));
        r.setBottom(std::max(r.bottom(), p.y()));
    }

    // Into the last path of its style that nothing drawn since could cover.
    void place(const OpenPolyline &p, const QRectF &bounds)
    {
        std::vector<VectorPicture::Path> &paths = m_picture.paths;
        const std::size_t last = paths.size();
        for (std::size_t i = last; i > 0 && last - i < PathsLookedBack; --i) {
            VectorPicture::Path &path = paths[i - 1];
            if (Style{path.colour, path.width, path.visible, path.island} == p.style) {
                path.polylines.push_back(p.span);
                path.bounds |= bounds;
                return;
            }
            if (path.bounds.intersects(bounds))
                break;
        }
        paths.push_back({p.style.colour, p.style.width, p.style.visible, bounds, {p.span}, p.style.island});
    }

    VectorPicture &m_picture;
    std::optional<OpenPolyline> m_open;
};

} // namespace

VectorPicture vectorPicture(const PictureRecord &record)
{
    VectorPicture picture;
    picture.size = record.finalSize();
    VisibleArea visible(record);
    Builder builder(picture);
    const std::vector<CoastLines> coasts = coastLines(record);
    std::size_t coast = 0;
    for (std::size_t i = 0; i < record.lines.size(); ++i) {
        const RecordedLine &l = record.lines[i];
        while (coast < coasts.size() && coasts[coast].end <= i)
            ++coast;
        const int island = coast < coasts.size() && coasts[coast].first <= i ? int(coast) : -1;
        if (drawsInk(l, record.sea))
            builder.add(l, visible.forLine(i), island);
    }
    builder.close();
    return picture;
}

namespace {

// Ink boxed in pieces of at most this many pixels a side: boxes that hug
// the coast, so land in a bay is not taken for land over the coast across it.
constexpr double InkBoxSide = 8;

struct Box
{
    double left, top, right, bottom;

    static Box of(const QPointF &a, const QPointF &b)
    {
        return {std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::max(a.x(), b.x()), std::max(a.y(), b.y())};
    }
    Box with(const Box &o) const
    {
        return {std::min(left, o.left), std::min(top, o.top), std::max(right, o.right), std::max(bottom, o.bottom)};
    }
    bool small() const { return right - left <= InkBoxSide && bottom - top <= InkBoxSide; }
};

struct Grouping
{
    PictureGroup group;
    QRectF ink;                   // of all its ink, a pixel wider
    std::vector<QRectF> inkBoxes; // pieces of its polylines, widened by the pen: what land may not cover
};

// The boxes of a path's polylines, a pixel wider than the pen reaches, for
// the nudge: runs of short lines together, long lines in steps.
void addInkBoxes(const VectorPicture &picture, const VectorPicture::Path &path, std::vector<QRectF> &boxes)
{
    const double m = lineMargin(path.width) + 1;
    const auto keep = [&](const Box &b) {
        boxes.emplace_back(QPointF(b.left - m, b.top - m), QPointF(b.right + m, b.bottom + m));
    };
    for (const VectorPicture::Polyline &p : path.polylines) {
        const QPointF *points = &picture.points[p.first];
        Box run = Box::of(points[0], points[0]);
        for (std::uint32_t k = 1; k < p.count; ++k) {
            const QPointF &a = points[k - 1], &b = points[k];
            const Box line = Box::of(a, b);
            if (line.small()) {
                const Box grown = run.with(line);
                if (grown.small()) {
                    run = grown;
                } else {
                    keep(run);
                    run = line;
                }
                continue;
            }
            keep(run);
            const int steps = int(std::ceil(std::max(line.right - line.left, line.bottom - line.top) / InkBoxSide));
            for (int step = 0; step < steps; ++step)
                keep(Box::of(a + (b - a) * step / steps, a + (b - a) * (step + 1) / steps));
            run = Box::of(b, b);
        }
        keep(run);
    }
}

// One ring of land, with what the test of a box against it needs.
struct LandReach
{
    const LandArea *area;
    QRectF bounds;
    double longestEdge = 0;

    explicit LandReach(const LandArea &a)
        : area(&a)
    {
        for (const LandPolygon &p : a.polygons) {
            const QPolygonF &r = p.outer;
            bounds |= r.boundingRect();
            for (qsizetype k = 0; k + 1 < r.size(); ++k)
                longestEdge = std::max(longestEdge, QLineF(r[k], r[k + 1]).length());
            if (!r.isEmpty())
                longestEdge = std::max(longestEdge, QLineF(r.back(), r.front()).length());
        }
    }

    // Whether the land meets the box: an outer edge crosses the box (then an
    // end of that edge lies within the longest edge of it), or the box lies
    // wholly inside an outer ring (then its centre does). Lakes are not
    // looked at: land merely near ink also keeps its place above it.
    bool meets(const QRectF &box) const
    {
        if (!bounds.intersects(box))
            return false;
        const QRectF near = box.adjusted(-longestEdge, -longestEdge, longestEdge, longestEdge);
        return std::any_of(area->polygons.begin(), area->polygons.end(), [&](const LandPolygon &p) {
            return std::any_of(p.outer.begin(), p.outer.end(), [&](const QPointF &q) { return near.contains(q); })
                || p.outer.containsPoint(box.center(), LandFillRule);
        });
    }
};

// Whether `land` would lie over any of the group's ink.
bool landOverInk(const Grouping &g, const LandReach &land)
{
    return g.ink.intersects(land.bounds)
        && std::any_of(g.inkBoxes.begin(), g.inkBoxes.end(), [&](const QRectF &box) { return land.meets(box); });
}

void absorb(Grouping &into, const Grouping &later)
{
    PictureGroup &g = into.group;
    g.islands.insert(g.islands.end(), later.group.islands.begin(), later.group.islands.end());
    g.land.insert(g.land.end(), later.group.land.begin(), later.group.land.end());
    if (later.group.endPath > later.group.firstPath) {
        if (g.endPath == g.firstPath)
            g.firstPath = later.group.firstPath;
        g.endPath = later.group.endPath;
    }
    into.ink |= later.ink;
    into.inkBoxes.insert(into.inkBoxes.end(), later.inkBoxes.begin(), later.inkBoxes.end());
}

} // namespace

std::vector<PictureGroup> pictureGroups(const VectorPicture &picture, const Land *land)
{
    const std::size_t rings = land ? land->islands.size() : 0;
    const std::size_t paths = picture.paths.size();
    // Each island's land by the coast it was made from.
    std::vector<std::size_t> ringOf;
    for (std::size_t r = 0; r < rings; ++r) {
        const std::size_t coast = land->islands[r].coast;
        if (ringOf.size() <= coast)
            ringOf.resize(coast + 1, rings);
        ringOf[coast] = r;
    }
    std::vector<bool> placed(rings, false);
    const auto withIsland = [&](int island, std::size_t first) {
        Grouping g{{{}, {}, first, first}, {}, {}};
        if (island < 0)
            return g;
        g.group.islands.push_back(island);
        if (std::size_t(island) < ringOf.size() && ringOf[std::size_t(island)] < rings
            && !placed[ringOf[std::size_t(island)]]) {
            const std::size_t r = ringOf[std::size_t(island)];
            g.group.land.push_back(r);
            placed[r] = true;
        }
        return g;
    };

    std::vector<Grouping> made;
    for (std::size_t i = 0; i < paths; ++i) {
        const VectorPicture::Path &path = picture.paths[i];
        const int island = path.island;
        if (made.empty() || (made.back().group.islands.empty() ? -1 : made.back().group.islands.front()) != island)
            made.push_back(withIsland(island, i));
        Grouping &g = made.back();
        g.group.endPath = i + 1;
        g.ink |= path.bounds.adjusted(-1, -1, 1, 1);
        if (rings > 0) // only land can cover ink
            addInkBoxes(picture, path, g.inkBoxes);
    }
    // Land whose coast left no ink (drawn in the sea colour) still shows.
    for (std::size_t r = 0; r < rings; ++r)
        if (!placed[r])
            made.push_back(withIsland(int(land->islands[r].coast), paths));

    std::vector<Grouping> groups;
    for (Grouping &g : made) {
        // Its land (one island's at most, as made) against the ink before it.
        std::size_t from = groups.size();
        if (!g.group.land.empty()) {
            const LandReach area(land->islands[g.group.land.front()]);
            for (std::size_t k = 0; k < groups.size() && from == groups.size(); ++k)
                if (landOverInk(groups[k], area))
                    from = k;
        }
        if (from == groups.size()) {
            groups.push_back(std::move(g));
            continue;
        }
        for (std::size_t k = from + 1; k < groups.size(); ++k)
            absorb(groups[from], groups[k]);
        absorb(groups[from], g);
        groups.resize(from + 1);
    }
    std::vector<PictureGroup> result;
    result.reserve(groups.size());
    for (Grouping &g : groups)
        result.push_back(std::move(g.group));
    return result;
}

QPainterPath painterPath(const VectorPicture &picture, const VectorPicture::Path &path)
{
    QPainterPath strokes;
    for (const VectorPicture::Polyline &p : path.polylines) {
        strokes.moveTo(picture.points[p.first]);
        for (std::uint32_t k = 1; k < p.count; ++k)
            strokes.lineTo(picture.points[p.first + k]);
    }
    return strokes;
}

void paintVectorPicture(QPainter &painter, const PictureRecord &record, const VectorPicture &picture, int scale,
                        bool withSea, const Land *land)
{
    const QRect whole(QPoint(0, 0), picture.size);
    if (withSea)
        painter.fillRect(whole, QColor::fromRgb(record.sea));
    if (!record.underlay.isNull())
        painter.drawImage(QRect(QPoint(0, 0), record.underlay.size()), record.underlay);
    const double nudge = vectorNudge(scale);
    // Each island's land and coast drawn together, as the SVG groups them.
    for (const PictureGroup &group : pictureGroups(picture, land)) {
        if (!group.land.empty()) {
            painter.save();
            painter.translate(nudge, nudge);
            for (const std::size_t ring : group.land) {
                QPainterPath area;
                area.setFillRule(LandFillRule);
                for (const LandPolygon &p : land->islands[ring].polygons) {
                    area.addPolygon(p.outer);
                    area.closeSubpath();
                    for (const QPolygonF &hole : p.holes) {
                        area.addPolygon(hole);
                        area.closeSubpath();
                    }
                }
                painter.fillPath(area, QColor::fromRgb(land->colour));
            }
            painter.restore();
        }
        for (std::size_t p = group.firstPath; p < group.endPath; ++p) {
            const VectorPicture::Path &path = picture.paths[p];
            const QPainterPath strokes = painterPath(picture, path);
            painter.save();
            if (path.visible != picture.size)
                painter.setClipRect(QRect(QPoint(0, 0), path.visible));
            painter.translate(nudge, nudge);
            painter.strokePath(strokes, canvasPen(path.colour, path.width));
            painter.restore();
        }
    }
}
