// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

#include "coastline.h"

#include "maplimits.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

using MapLimits::PiecesPerSubdivision;
// The subdivision (from 0) of pair (5, 6): the segment from its end back to its start.
constexpr int ReversedCopy = 5;

// QPointF's ==, quicker where the points are exactly the same, as the
// pieces that meet mostly are: those QPointF calls equal too.
bool samePoint(const QPointF &a, const QPointF &b)
{
    return (a.x() == b.x() && a.y() == b.y()) || a == b;
}

bool isPiece(const RecordedLine &l)
{
    return l.role == LineRole::StayingPiece || l.role == LineRole::ReplacedPiece;
}

// One subdivision call: the lines of its subdivisions, four pieces each.
// Subdivision g (from 0) appends queue points 5g + 1 .. 5g + 5, and its
// piece k (from 0) runs over queue pair 5g + k + 1, which subdivision
// 5g + k + 1 takes apart when the call gets that far. Pairs across two
// subdivisions (the last point of one, the first of the next) are taken
// too; the first of them, pair 5, is the segment again from its end back
// to its start, and every later one starts and ends at one point. The
// contour therefore follows the pieces only, from subdivision 0.
class GrownSegment
{
public:
    // `lines` holds the call's subdivisions, each four pieces and (but the
    // last) an eraser.
    GrownSegment(const RecordedLine *lines, int subdivisions)
        : m_lines(lines)
        , m_subdivisions(subdivisions)
    {
    }

    const RecordedLine &firstPiece() const { return m_lines[0]; }
    // Its lines in the record: five a subdivision, but no eraser after the last.
    std::size_t lineCount() const { return std::size_t(m_subdivisions) * (PiecesPerSubdivision + 1) - 1; }
    QPointF start() const { return {m_lines[0].x1, m_lines[0].y1}; }
    QPointF end() const { return {m_lines[3].x2, m_lines[3].y2}; }

    std::vector<QPointF> contour() const
    {
        std::vector<QPointF> points;
        points.reserve(std::size_t(m_subdivisions) * 3); // 209 points for 101 subdivisions
        forEachContourPoint([&points](const QPointF &p) { points.push_back(p); });
        return points;
    }

    // The reversed copy: the pieces that stay of the subdivision of pair
    // (5, 6), from the segment's end back to its start. Empty when the call
    // had too few subdivisions to draw it.
    std::vector<QPointF> reversedContour() const
    {
        std::vector<QPointF> points;
        if (m_subdivisions <= ReversedCopy)
            return points;
        ContourEnd end;
        auto keep = [&points](const QPointF &p) { points.push_back(p); };
        follow(ReversedCopy, end, keep);
        return points;
    }

    // Hands contour()'s points to `keep` one by one, without keeping them.
    template <typename Keep>
    void forEachContourPoint(Keep &&keep) const
    {
        ContourEnd end;
        follow(0, end, keep);
    }

    // contour().front() and contour().back(), mostly without making it.
    // The first point is where the first piece that stays starts; the last
    // is where the last one ends, unless that piece's end equals, as QPointF
    // compares, the point before it, which only a piece of (nearly) no
    // length can do: then the whole contour is made.
    std::pair<QPointF, QPointF> contourEnds() const
    {
        const RecordedLine &first = outermostStayingPiece(0), &last = outermostStayingPiece(PiecesPerSubdivision - 1);
        // Points QPointF calls equal lie within 1e-12 of each other, relative
        // to their size, in both coordinates; a piece clearly longer than
        // that in one of them ends on a point of its own.
        const auto apart = [](double a, double b) { return std::abs(b - a) > 1e-9 * (1 + std::abs(a)); };
        if (apart(last.x1, last.x2) || apart(last.y1, last.y2))
            return {{first.x1, first.y1}, {last.x2, last.y2}};
        const std::vector<QPointF> points = contour();
        return {points.front(), points.back()};
    }

private:
    // The first piece that stays (`k` 0) or the last (`k` 3), found the way
    // follow() goes: down the pieces taken apart at that end.
    const RecordedLine &outermostStayingPiece(int k) const
    {
        int subdivision = 0;
        for (;;) {
            const RecordedLine &piece = m_lines[std::size_t(subdivision) * (PiecesPerSubdivision + 1) + std::size_t(k)];
            const int replacement = MapLimits::replacingSubdivision(subdivision, k);
            if (piece.role != LineRole::ReplacedPiece || replacement >= m_subdivisions)
                return piece;
            subdivision = replacement;
        }
    }

    // The contour's last point so far.
    struct ContourEnd
    {
        QPointF point;
        bool any = false;
    };

    template <typename Keep>
    void follow(int subdivision, ContourEnd &end, Keep &keep) const
    {
        const RecordedLine *pieces = m_lines + std::size_t(subdivision) * (PiecesPerSubdivision + 1);
        for (int k = 0; k < PiecesPerSubdivision; ++k) {
            const RecordedLine &piece = pieces[k];
            const int replacement = MapLimits::replacingSubdivision(subdivision, k);
            if (piece.role == LineRole::ReplacedPiece && replacement < m_subdivisions) {
                follow(replacement, end, keep);
                continue;
            }
            const QPointF from(piece.x1, piece.y1), to(piece.x2, piece.y2);
            if (!end.any || !samePoint(end.point, from)) {
                end = {from, true};
                keep(from);
            }
            if (!samePoint(to, end.point)) {
                end.point = to;
                keep(to);
            }
        }
    }

    const RecordedLine *m_lines;
    int m_subdivisions;
};

// Reads one call from `i` on: four pieces, an eraser, four pieces... and no
// eraser after the last four. The count of its subdivisions, 0 when the
// lines at `i` are not that; `i` is then past what was read.
int readCall(const std::vector<RecordedLine> &lines, std::size_t &i, std::size_t end)
{
    int subdivisions = 0;
    for (;;) {
        if (end - i < PiecesPerSubdivision)
            return 0;
        const auto *first = &lines[i];
        if (!std::all_of(first, first + PiecesPerSubdivision, isPiece))
            return 0;
        ++subdivisions;
        i += PiecesPerSubdivision;
        if (i < end && lines[i].role == LineRole::Eraser)
            ++i;
        else
            return subdivisions;
    }
}

// The ends of the coast being read, segment by segment: it is closed once
// it has two segments or more and its last point lies on its first.
class CoastEnds
{
public:
    void restart() { m_segments = 0; }
    void add(const QPointF &front, const QPointF &back)
    {
        if (m_segments++ == 0)
            m_first = front;
        m_last = back;
    }
    bool closed() const { return m_segments >= 2 && m_last == m_first; }

private:
    QPointF m_first, m_last;
    std::size_t m_segments = 0;
};

} // namespace

namespace {

// Written through a pointer into room made beforehand and cut to length
// after: QList's append checks for room and sharing at every point.
template <typename Points>
Points joined(const std::vector<std::vector<QPointF>> &segments)
{
    std::size_t count = 0;
    for (const auto &s : segments)
        count += s.size();
    using Size = decltype(Points().size());
    Points points(static_cast<Size>(count));
    QPointF *const first = points.data();
    QPointF *last = first; // one past the last point kept
    for (const auto &s : segments) {
        for (const QPointF &p : s) {
            if (last == first || !samePoint(last[-1], p))
                *last++ = p;
        }
    }
    points.resize(static_cast<Size>(last - first));
    return points;
}

} // namespace

std::vector<QPointF> Coastline::line() const
{
    return joined<std::vector<QPointF>>(segments);
}

QPolygonF Coastline::ring() const
{
    return closed ? joined<QPolygonF>(segments) : QPolygonF();
}

QPolygonF Coastline::reversedRing() const
{
    if (!closed)
        return {};
    std::vector<std::vector<QPointF>> backwards(reversedSegments.rbegin(), reversedSegments.rend());
    return joined<QPolygonF>(backwards);
}

namespace {

// Each subdivision call among the lines from `firstLine` to `endLine`, in
// order: `visit(segment, followsLast)`, where `followsLast` says that the
// call before it was read too and it starts where that one ended.
template <typename Visit>
void forEachCall(const PictureRecord &record, std::size_t firstLine, std::size_t endLine, Visit visit)
{
    const std::vector<RecordedLine> &lines = record.lines;
    const std::size_t end = std::min(endLine, lines.size());
    QPointF lastEnd;
    bool continuing = false;
    for (std::size_t i = firstLine; i < end;) {
        if (!isPiece(lines[i])) {
            ++i;
            continue;
        }
        const std::size_t callStart = i;
        const int subdivisions = readCall(lines, i, end);
        if (subdivisions == 0) {
            i = std::max(i, callStart + 1);
            continuing = false;
            continue;
        }
        const GrownSegment segment(&lines[callStart], subdivisions);
        visit(segment, continuing && segment.start() == lastEnd);
        lastEnd = segment.end();
        continuing = true;
    }
}

} // namespace

std::vector<Coastline> coastlines(const PictureRecord &record, std::size_t firstLine, std::size_t endLine)
{
    std::vector<Coastline> coasts;
    CoastEnds ends;
    forEachCall(record, firstLine, endLine, [&](const GrownSegment &segment, bool followsLast) {
        if (!followsLast || coasts.back().closed) {
            Coastline coast;
            coast.colour = segment.firstPiece().colour;
            coast.width = segment.firstPiece().width;
            coasts.push_back(std::move(coast));
            ends.restart();
        }
        Coastline &coast = coasts.back();
        coast.segments.push_back(segment.contour());
        coast.reversedSegments.push_back(segment.reversedContour());
        ends.add(coast.segments.back().front(), coast.segments.back().back());
        coast.closed = ends.closed();
    });
    return coasts;
}

bool anyClosed(const PictureRecord &record, std::size_t firstLine, std::size_t endLine)
{
    CoastEnds ends;
    bool closed = false, any = false;
    forEachCall(record, firstLine, endLine, [&](const GrownSegment &segment, bool followsLast) {
        const auto [front, back] = segment.contourEnds();
        if (!followsLast || closed)
            ends.restart();
        ends.add(front, back);
        closed = ends.closed();
        any = any || closed;
    });
    return any;
}

std::vector<CoastLines> coastLines(const PictureRecord &record)
{
    std::vector<CoastLines> coasts;
    CoastEnds ends;
    forEachCall(record, 0, record.lines.size(), [&](const GrownSegment &segment, bool followsLast) {
        const auto [front, back] = segment.contourEnds();
        const auto start = std::size_t(&segment.firstPiece() - record.lines.data());
        if (!followsLast || coasts.back().closed) {
            coasts.push_back({start, start, false});
            ends.restart();
        }
        CoastLines &coast = coasts.back();
        coast.end = start + segment.lineCount();
        ends.add(front, back);
        coast.closed = ends.closed();
    });
    return coasts;
}

bool anyClosed(const std::vector<Coastline> &coasts)
{
    return std::any_of(coasts.begin(), coasts.end(), [](const Coastline &c) { return c.closed; });
}
