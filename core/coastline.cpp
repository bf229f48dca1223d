// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

#include "coastline.h"

#include <algorithm>

namespace {

constexpr int PiecesPerSubdivision = 4;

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
    QPointF start() const { return {m_lines[0].x1, m_lines[0].y1}; }
    QPointF end() const { return {m_lines[3].x2, m_lines[3].y2}; }

    std::vector<QPointF> contour() const
    {
        std::vector<QPointF> points;
        points.reserve(std::size_t(m_subdivisions) * 3); // 209 points for 101 subdivisions
        follow(0, points);
        return points;
    }

private:
    void follow(int subdivision, std::vector<QPointF> &points) const
    {
        const RecordedLine *pieces = m_lines + std::size_t(subdivision) * (PiecesPerSubdivision + 1);
        for (int k = 0; k < PiecesPerSubdivision; ++k) {
            const RecordedLine &piece = pieces[k];
            const int replacement = 5 * subdivision + k + 1;
            if (piece.role == LineRole::ReplacedPiece && replacement < m_subdivisions) {
                follow(replacement, points);
                continue;
            }
            const QPointF from(piece.x1, piece.y1), to(piece.x2, piece.y2);
            if (points.empty() || points.back() != from)
                points.push_back(from);
            if (to != points.back())
                points.push_back(to);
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

void closeIfReturned(Coastline &coast)
{
    coast.closed = coast.segments.size() >= 2 && coast.segments.back().back() == coast.segments.front().front();
}

} // namespace

namespace {

template <typename Points>
Points joined(const std::vector<std::vector<QPointF>> &segments)
{
    Points points;
    std::size_t count = 0;
    for (const auto &s : segments)
        count += s.size();
    points.reserve(decltype(points.size())(count));
    for (const auto &s : segments) {
        for (const QPointF &p : s) {
            if (points.empty() || points.back() != p)
                points.push_back(p);
        }
    }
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

std::vector<Coastline> coastlines(const PictureRecord &record, std::size_t firstLine, std::size_t endLine)
{
    const std::vector<RecordedLine> &lines = record.lines;
    const std::size_t end = std::min(endLine, lines.size());
    std::vector<Coastline> coasts;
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
        if (!continuing || segment.start() != lastEnd || coasts.back().closed) {
            Coastline coast;
            coast.colour = segment.firstPiece().colour;
            coast.width = segment.firstPiece().width;
            coasts.push_back(std::move(coast));
        }
        Coastline &coast = coasts.back();
        coast.segments.push_back(segment.contour());
        closeIfReturned(coast);
        lastEnd = segment.end();
        continuing = true;
    }
    return coasts;
}

bool anyClosed(const std::vector<Coastline> &coasts)
{
    return std::any_of(coasts.begin(), coasts.end(), [](const Coastline &c) { return c.closed; });
}

Land landOf(const std::vector<Coastline> &coasts, QRgb colour)
{
    Land land{colour, {}};
    for (const Coastline &c : coasts)
        if (c.closed)
            land.islands.push_back(c.ring());
    return land;
}
