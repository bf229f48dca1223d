// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

#include "vectorpicture.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <optional>

namespace {

// How many paths back a polyline may look for one of its own colour and
// width; beyond that a new path costs less than the search.
constexpr int PathsLookedBack = 32;

// The role is tested before the colour, so an eraser or a replaced piece is dropped whatever its
// colour. A line of any other role is still dropped when it has the sea's colour or an end that is
// not finite.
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
    // Works backwards from the final size, since a line loses whatever any later size cut off.
    // With a start of 100x100, then resizes to 60x80 and 90x90, and a final size of 90x90, entry 2
    // is 90x90 and entries 1 and 0 are 60x80. Entry k serves the lines drawn after k resizes.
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
        // A resize whose beforeLine equals the line already counts for it. The index only moves
        // forward, so lines may be skipped but not revisited.
        while (m_next < m_resizes.size() && m_resizes[m_next].beforeLine <= line)
            ++m_next;
        return m_visible[m_next];
    }

private:
    const std::vector<PictureRecord::Resize> &m_resizes;
    std::vector<QSize> m_visible;
    std::size_t m_next = 0;
};

// What two lines must share to be stroked together; the cropping belongs to it because a path is
// clipped as a whole.
struct Style
{
    QRgb colour;
    int width;
    QSize visible;

    bool operator==(const Style &) const = default;
};

// The polyline still growing. Its points are the tail of the picture's points, so the next line
// can be compared with the last point stored.
struct OpenPolyline
{
    Style style;
    // Of the bare points; the pen's margin is added on closing.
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

    void add(const RecordedLine &l, QSize visible)
    {
        const Style style{l.colour, l.width, visible};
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
        // The finished polyline is placed before this one, which keeps the drawing order that
        // place() relies on.
        close();
        const auto first = std::uint32_t(points.size());
        points.push_back(from);
        points.push_back(to);
        // Normalized because a line drawn leftwards or upwards would give a negative size, and
        // extend() needs left and top to be the smaller edges.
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
    // Moves single edges, as uniting with a rectangle of no size would ignore the point.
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
            // Tested before the overlap: ink of the same style may overlap itself without a
            // visible order.
            if (Style{path.colour, path.width, path.visible} == p.style) {
                path.polylines.push_back(p.span);
                path.bounds |= bounds;
                return;
            }
            // Going further back would put this polyline under ink it was drawn over. The bounds
            // span a whole path, so a gap inside them also stops the search, which costs an extra
            // path but never a wrong order.
            if (path.bounds.intersects(bounds))
                break;
        }
        paths.push_back({p.style.colour, p.style.width, p.style.visible, bounds, {p.span}});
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
    for (std::size_t i = 0; i < record.lines.size(); ++i) {
        const RecordedLine &l = record.lines[i];
        if (drawsInk(l, record.sea))
            builder.add(l, visible.forLine(i));
    }
    // The last polyline is still open here; without this its points would be stored but no path
    // would name them.
    builder.close();
    return picture;
}

QPainterPath painterPath(const VectorPicture &picture, const VectorPicture::Path &path)
{
    QPainterPath strokes;
    for (const VectorPicture::Polyline &p : path.polylines) {
        // Each polyline starts a sub-path of its own, so no stroke joins it to the one before.
        // With first 5 and count 3, this moves to point 5 and draws to 6 and 7.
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
    if (land) {
        painter.save();
        painter.translate(nudge, nudge);
        for (const LandArea &island : land->islands) {
            // One path for each island, so the fill rule weighs an outline against its own
            // island's holes and not against other islands.
            QPainterPath area;
            area.setFillRule(LandFillRule);
            for (const LandPolygon &p : island.polygons) {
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
    for (const VectorPicture::Path &path : picture.paths) {
        const QPainterPath strokes = painterPath(picture, path);
        painter.save();
        // Set before the translation, so the crop edge stays on whole canvas pixels while the
        // strokes are shifted. The save and restore around each path keep clip and shift from
        // carrying over to the next.
        if (path.visible != picture.size)
            painter.setClipRect(QRect(QPoint(0, 0), path.visible));
        painter.translate(nudge, nudge);
        painter.strokePath(strokes, canvasPen(path.colour, path.width));
        painter.restore();
    }
}
