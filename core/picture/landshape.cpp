// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

#include "landshape.h"

#include <geos_c.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// How far (in pixels) the land's edge may leave the strokes' centre lines.
// A coast of 101 subdivisions has seven points a pixel, and GEOS's time
// grows with them. A pixel centre within a quarter pixel of a stroke lies
// under one of its pixels (an aliased line lights, in each column or row,
// the pixel whose centre is within half a pixel), so no pixel of land
// changes.
// The reversed copy of a segment retraces the first, coarser: its pieces
// are chords of the first copy's finer bumps, through the queue's rounded
// points. Where no point of either lies farther than this from the other,
// every point between them lies within a third of a pixel of one, under
// its strokes, and that copy is left out; elsewhere (long segments, and
// exactly vertical ones, whose copies bump to both sides) its slivers are land.
constexpr double Tolerance = 1.0 / 4;
constexpr double ThinSliver = 0.7;
// Parts of land smaller than this (square pixels), or thinner on average
// than this (pixels: twice the area over the length of the rings), are
// left out.
constexpr double SmallestPart = 1.0 / 64;
constexpr double ThinPart = 1.0 / 4;

// One GEOS context a call: GEOS keeps no state between calls, and its
// messages (it has none for valid input) stay out of the user's terminal.
class Geos
{
public:
    Geos()
        : m_handle(GEOS_init_r())
    {
        GEOSContext_setErrorMessageHandler_r(
            m_handle, [](const char *, void *) {}, nullptr);
        GEOSContext_setNoticeMessageHandler_r(
            m_handle, [](const char *, void *) {}, nullptr);
    }
    ~Geos() { GEOS_finish_r(m_handle); }
    Geos(const Geos &) = delete;
    Geos &operator=(const Geos &) = delete;

    GEOSContextHandle_t handle() const { return m_handle; }

private:
    GEOSContextHandle_t m_handle;
};

struct GeometryDeleter
{
    GEOSContextHandle_t handle;
    void operator()(GEOSGeometry *g) const { GEOSGeom_destroy_r(handle, g); }
};
using Geometry = std::unique_ptr<GEOSGeometry, GeometryDeleter>;

double squaredDistanceToPiece(QPointF p, QPointF a, QPointF b)
{
    const QPointF d = b - a;
    const double length = QPointF::dotProduct(d, d);
    const double t = length > 0 ? std::clamp(QPointF::dotProduct(p - a, d) / length, 0.0, 1.0) : 0.0;
    const QPointF off = p - (a + t * d);
    return QPointF::dotProduct(off, off);
}

// A bounding box of pieces. No point of them lies nearer to p than the box
// does; the margin covers the rounding of both measures, so pieces whose
// box is farther than the nearest distance found so far cannot be nearer
// (squaredDistanceToPiece would not find them so either).
struct PieceBox
{
    double left = qInf(), right = -qInf(), top = qInf(), bottom = -qInf();

    void add(const PieceBox &o)
    {
        left = std::min(left, o.left);
        right = std::max(right, o.right);
        top = std::min(top, o.top);
        bottom = std::max(bottom, o.bottom);
    }
    bool fartherThan(QPointF p, double nearest) const
    {
        const double dx = std::max({left - p.x(), 0.0, p.x() - right});
        const double dy = std::max({top - p.y(), 0.0, p.y() - bottom});
        return dx * dx + dy * dy > nearest * (1 + 1e-6) + 1e-9;
    }
};

// The boxes of a path's pieces, and of each Block pieces from a multiple
// of Block.
struct PathBoxes
{
    static constexpr std::size_t Block = 8;
    std::vector<PieceBox> pieces, blocks;

    template <typename Path>
    explicit PathBoxes(const Path &path)
    {
        if (path.size() < 2)
            return;
        pieces.reserve(path.size() - 1);
        blocks.resize((path.size() - 2) / Block + 1);
        for (std::size_t j = 0; j + 1 < path.size(); ++j) {
            const QPointF a = path[j], b = path[j + 1];
            pieces.push_back(
                {std::min(a.x(), b.x()), std::max(a.x(), b.x()), std::min(a.y(), b.y()), std::max(a.y(), b.y())});
            blocks[j / Block].add(pieces.back());
        }
    }
};

// Whether every point of `points` lies within `reach` of `path`, both
// running the same way: each point is measured against the piece of the
// path the one before was nearest to and the next Window pieces, so both
// are walked about once. A false answer may be wrong (a wider sliver is
// kept); a true one is not. Pieces whose boxes lie farther than the
// nearest one found are passed over: the same piece is found nearest.
template <typename Points, typename Path>
bool follows(const Points &points, const Path &path, const PathBoxes &boxes, double reach)
{
    constexpr std::size_t Window = 64, Block = PathBoxes::Block;
    if (path.size() < 2)
        return false;
    const double limit = reach * reach;
    std::size_t k = 0;
    for (const QPointF &p : points) {
        double nearest = squaredDistanceToPiece(p, path[k], path[k + 1]);
        const std::size_t from = k, end = std::min(path.size() - 1, from + Window);
        for (std::size_t j = from + 1; j < end && nearest > 0;) {
            if (j % Block == 0 && j + Block <= end && boxes.blocks[j / Block].fartherThan(p, nearest)) {
                j += Block;
                continue;
            }
            if (!boxes.pieces[j].fartherThan(p, nearest)) {
                const double d = squaredDistanceToPiece(p, path[j], path[j + 1]);
                if (d < nearest) {
                    nearest = d;
                    k = j;
                }
            }
            ++j;
        }
        if (nearest > limit)
            return false;
    }
    return true;
}

// Whether a segment's reversed copy `back` (from the segment's end to its
// start) and its first copy `there` lie within `reach` of each other.
bool apartAtMost(const std::vector<QPointF> &there, const std::vector<QPointF> &back, double reach)
{
    const std::vector<QPointF> forth(back.rbegin(), back.rend());
    return follows(there, forth, PathBoxes(forth), reach) && follows(forth, there, PathBoxes(there), reach);
}

class Shapes
{
public:
    explicit Shapes(const Geos &geos)
        : h(geos.handle())
    {
    }

    Geometry own(GEOSGeometry *g) const { return Geometry(g, GeometryDeleter{h}); }

    GEOSCoordSequence *sequence(const QPointF *points, qsizetype count) const
    {
        static_assert(sizeof(QPointF) == 2 * sizeof(double));
        return GEOSCoordSeq_copyFromBuffer_r(h, reinterpret_cast<const double *>(points), unsigned(count), 0, 0);
    }

    // The line within Tolerance of it with fewest points (Douglas and
    // Peucker), its ends kept.
    QPolygonF simplified(const std::vector<QPointF> &line) const
    {
        QPolygonF out(line.begin(), line.end());
        if (line.size() < 3)
            return out;
        GEOSCoordSequence *points = sequence(line.data(), qsizetype(line.size()));
        const Geometry whole = points ? own(GEOSGeom_createLineString_r(h, points)) : nullptr;
        const Geometry simple = whole ? own(GEOSSimplify_r(h, whole.get(), Tolerance)) : nullptr;
        const GEOSCoordSequence *kept = simple ? GEOSGeom_getCoordSeq_r(h, simple.get()) : nullptr;
        unsigned size = 0;
        if (!kept || !GEOSCoordSeq_getSize_r(h, kept, &size) || size < 2)
            return out;
        out.resize(qsizetype(size));
        if (!GEOSCoordSeq_copyToBuffer_r(h, kept, reinterpret_cast<double *>(out.data()), 0, 0))
            return QPolygonF(line.begin(), line.end());
        return out;
    }

    Geometry collection(int type, std::vector<GEOSGeometry *> parts) const
    {
        return own(GEOSGeom_createCollection_r(h, type, parts.data(), unsigned(parts.size())));
    }

    bool hasHoles(const GEOSGeometry *area) const
    {
        bool any = false;
        forEachPolygon(area,
                       [&](const GEOSGeometry *polygon) { any = any || GEOSGetNumInteriorRings_r(h, polygon) > 0; });
        return any;
    }

    // Everything the coast's strokes enclose, as a bucket fill of the sea
    // from outside would leave it: the strokes of its ring, each segment
    // simplified within Tolerance, and of the reversed copies not too close
    // to the first to show, noded into a planar graph by GEOS; its faces,
    // joined, their holes filled.
    Geometry enclosed(const Coastline &coast) const
    {
        QPolygonF ring;
        for (const std::vector<QPointF> &segment : coast.segments)
            for (const QPointF &p : simplified(segment))
                if (ring.isEmpty() || ring.back() != p)
                    ring.append(p);
        for (const QPointF &p : ring)
            if (!std::isfinite(p.x()) || !std::isfinite(p.y()))
                return nullptr;
        std::vector<GEOSGeometry *> lines;
        if (ring.size() >= 2)
            lines.push_back(GEOSGeom_createLineString_r(h, sequence(ring.constData(), ring.size())));
        for (std::size_t s = 0; s < coast.segments.size() && s < coast.reversedSegments.size(); ++s) {
            const std::vector<QPointF> &there = coast.segments[s], &back = coast.reversedSegments[s];
            if (there.size() < 2 || back.size() < 2 || apartAtMost(there, back, ThinSliver))
                continue;
            lines.push_back(GEOSGeom_createLineString_r(h, sequence(back.data(), qsizetype(back.size()))));
        }
        // Each step's input is let go before the next: what GEOS frees, the
        // next step takes again instead of new pages.
        Geometry all = collection(GEOS_MULTILINESTRING, std::move(lines));
        Geometry noded = all ? own(GEOSUnaryUnion_r(h, all.get())) : nullptr;
        all.reset();
        if (!noded)
            return nullptr;
        const GEOSGeometry *edges = noded.get();
        Geometry faces = own(GEOSPolygonize_r(h, &edges, 1));
        noded.reset();
        if (!faces)
            return nullptr;
        // The faces of a planar graph meet edge to edge: a coverage, which
        // GEOS joins by dropping the edges they share.
        Geometry area = own(GEOSCoverageUnion_r(h, faces.get()));
        faces.reset();
        if (!area || !hasHoles(area.get()))
            return area;
        const Geometry shells = withoutHoles(area.get());
        return shells ? own(GEOSUnaryUnion_r(h, shells.get())) : nullptr;
    }

    Geometry withoutHoles(const GEOSGeometry *area) const
    {
        std::vector<GEOSGeometry *> shells;
        forEachPolygon(area, [&](const GEOSGeometry *polygon) {
            GEOSGeometry *ring = GEOSGeom_clone_r(h, GEOSGetExteriorRing_r(h, polygon));
            if (ring)
                shells.push_back(GEOSGeom_createPolygon_r(h, ring, nullptr, 0));
        });
        return collection(GEOS_MULTIPOLYGON, std::move(shells));
    }

    template <typename Visit>
    void forEachPolygon(const GEOSGeometry *area, Visit visit) const
    {
        const int type = GEOSGeomTypeId_r(h, area);
        if (type == GEOS_POLYGON) {
            if (!GEOSisEmpty_r(h, area))
                visit(area);
            return;
        }
        if (type != GEOS_MULTIPOLYGON && type != GEOS_GEOMETRYCOLLECTION)
            return;
        const int count = GEOSGetNumGeometries_r(h, area);
        for (int i = 0; i < count; ++i)
            forEachPolygon(GEOSGetGeometryN_r(h, area, i), visit);
    }

    // The ring's points, running clockwise as the canvas shows them
    // (`clockwise`) or the other way; y negated, they turn the same way.
    QPolygonF points(const GEOSGeometry *ring, bool clockwise) const
    {
        const GEOSCoordSequence *sequence = GEOSGeom_getCoordSeq_r(h, ring);
        unsigned size = 0;
        if (!sequence || !GEOSCoordSeq_getSize_r(h, sequence, &size))
            return {};
        QPolygonF out;
        out.resize(qsizetype(size));
        if (!GEOSCoordSeq_copyToBuffer_r(h, sequence, reinterpret_cast<double *>(out.data()), 0, 0))
            return {};
        // Twice the area with y down: positive when the ring runs clockwise.
        double twiceArea = 0;
        for (qsizetype i = 0; i + 1 < out.size(); ++i)
            twiceArea += out[i].x() * out[i + 1].y() - out[i + 1].x() * out[i].y();
        if ((twiceArea > 0) != clockwise)
            std::reverse(out.begin(), out.end());
        return out;
    }

    std::vector<LandPolygon> polygons(const GEOSGeometry *area) const
    {
        std::vector<LandPolygon> out;
        forEachPolygon(area, [&](const GEOSGeometry *polygon) {
            // Slivers where two strokes cross or run side by side (a coast
            // drawn there and back), hanging from the land by a point or
            // alone: they lie under the strokes' pixels.
            double size = 0, length = 0;
            if (!GEOSArea_r(h, polygon, &size) || !GEOSLength_r(h, polygon, &length) || size < SmallestPart
                || 2 * size < ThinPart * length)
                return;
            LandPolygon p;
            p.outer = points(GEOSGetExteriorRing_r(h, polygon), false);
            const int holes = GEOSGetNumInteriorRings_r(h, polygon);
            for (int i = 0; i < holes; ++i)
                p.holes.push_back(points(GEOSGetInteriorRingN_r(h, polygon, i), true));
            if (p.outer.size() >= 4)
                out.push_back(std::move(p));
        });
        return out;
    }

    bool covers(const GEOSGeometry *outer, const GEOSGeometry *inner) const
    {
        return GEOSCovers_r(h, outer, inner) == 1;
    }

    Geometry difference(const GEOSGeometry *a, const GEOSGeometry *b) const { return own(GEOSDifference_r(h, a, b)); }

    // Overlay results are valid; should one not be, GEOS mends it.
    Geometry valid(Geometry area) const
    {
        if (!area || GEOSisValid_r(h, area.get()) == 1)
            return area;
        return own(GEOSMakeValid_r(h, area.get()));
    }

    GEOSContextHandle_t h;
};

} // namespace

std::vector<LandArea> landAreas(const std::vector<Coastline> &coasts)
{
    std::vector<LandArea> areas(coasts.size());
    for (std::size_t i = 0; i < coasts.size(); ++i)
        areas[i].coast = i;
    const Geos geos;
    const Shapes shapes(geos);

    // What each closed coast encloses by itself.
    std::vector<Geometry> enclosed(coasts.size());
    std::vector<std::size_t> closed;
    for (std::size_t i = 0; i < coasts.size(); ++i) {
        if (!coasts[i].closed)
            continue;
        enclosed[i] = shapes.enclosed(coasts[i]);
        if (enclosed[i] && !GEOSisEmpty_r(shapes.h, enclosed[i].get()))
            closed.push_back(i);
    }

    // How many others each lies in; of two alike, the later in the earlier.
    std::vector<int> depth(coasts.size(), 0);
    for (std::size_t i : closed)
        for (std::size_t j : closed)
            if (j != i && shapes.covers(enclosed[j].get(), enclosed[i].get())
                && (j < i || !shapes.covers(enclosed[i].get(), enclosed[j].get())))
                ++depth[i];

    for (std::size_t i : closed) {
        if (depth[i] % 2 != 0)
            continue; // a lake
        std::vector<GEOSGeometry *> lakes;
        for (std::size_t j : closed)
            if (depth[j] == depth[i] + 1 && shapes.covers(enclosed[i].get(), enclosed[j].get()))
                lakes.push_back(GEOSGeom_clone_r(shapes.h, enclosed[j].get()));
        Geometry land;
        if (lakes.empty()) {
            // Nothing else looks at an island's own shape from here on.
            land = std::move(enclosed[i]);
        } else {
            const Geometry water = shapes.collection(GEOS_GEOMETRYCOLLECTION, std::move(lakes));
            const Geometry joined = water ? shapes.own(GEOSUnaryUnion_r(shapes.h, water.get())) : nullptr;
            if (joined)
                land = shapes.difference(enclosed[i].get(), joined.get());
        }
        land = shapes.valid(std::move(land));
        if (land)
            areas[i].polygons = shapes.polygons(land.get());
    }
    return areas;
}

Land landOf(const std::vector<Coastline> &coasts, QRgb colour)
{
    Land land{colour, {}};
    for (LandArea &area : landAreas(coasts))
        if (!area.isEmpty())
            land.islands.push_back(std::move(area));
    return land;
}

Land landOf(const PictureRecord &record, QRgb colour)
{
    return landOf(coastlines(record), colour);
}
