// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

#include "landshape.h"

#include <geos_c.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// The grid GEOS rounds every coordinate to: fine beyond anything a pixel
// shows, and exact in the single precision GeoJSON writes (up to 65536).
constexpr double Grid = 1.0 / 256;
// Parts of land smaller than this (square pixels) are left out.
constexpr double SmallestPart = 1.0 / 64;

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

class Shapes
{
public:
    explicit Shapes(const Geos &geos)
        : h(geos.handle())
    {
    }

    Geometry own(GEOSGeometry *g) const { return Geometry(g, GeometryDeleter{h}); }

    // A line through the ring's points, or null for fewer than two, or for
    // points no plane holds.
    GEOSGeometry *line(const QPolygonF &ring) const
    {
        if (ring.size() < 2)
            return nullptr;
        for (const QPointF &p : ring)
            if (!std::isfinite(p.x()) || !std::isfinite(p.y()))
                return nullptr;
        static_assert(sizeof(QPointF) == 2 * sizeof(double));
        GEOSCoordSequence *points = GEOSCoordSeq_copyFromBuffer_r(h, reinterpret_cast<const double *>(ring.constData()),
                                                                  unsigned(ring.size()), 0, 0);
        return points ? GEOSGeom_createLineString_r(h, points) : nullptr;
    }

    Geometry collection(int type, std::vector<GEOSGeometry *> parts) const
    {
        return own(GEOSGeom_createCollection_r(h, type, parts.data(), unsigned(parts.size())));
    }

    // Everything the lines enclose: the faces of their planar graph, less
    // the unbounded one. Empty when they enclose no area.
    Geometry enclosed(std::vector<GEOSGeometry *> lines) const
    {
        const Geometry all = collection(GEOS_MULTILINESTRING, std::move(lines));
        if (!all)
            return nullptr;
        const Geometry noded = own(GEOSUnaryUnionPrec_r(h, all.get(), Grid));
        if (!noded)
            return nullptr;
        const Geometry faces = own(GEOSBuildArea_r(h, noded.get()));
        if (!faces)
            return nullptr;
        // The faces' outer rings, holes filled; once joined, what lay in a
        // hole is inside one outer ring, and no new hole can form.
        Geometry filled = withoutHoles(faces.get());
        return filled ? own(GEOSUnaryUnionPrec_r(h, filled.get(), Grid)) : nullptr;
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
            // Slivers where the two copies of a stroke cross, hanging from
            // the land by a point: no pixel shows them.
            double size = 0;
            if (GEOSArea_r(h, polygon, &size) && size < SmallestPart)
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

    Geometry difference(const GEOSGeometry *a, const GEOSGeometry *b) const
    {
        return own(GEOSDifferencePrec_r(h, a, b, Grid));
    }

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
        std::vector<GEOSGeometry *> lines;
        for (const QPolygonF &ring : {coasts[i].ring(), coasts[i].reversedRing()})
            if (GEOSGeometry *line = shapes.line(ring))
                lines.push_back(line);
        if (lines.empty())
            continue;
        enclosed[i] = shapes.enclosed(std::move(lines));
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
            land = shapes.own(GEOSGeom_clone_r(shapes.h, enclosed[i].get()));
        } else {
            const Geometry water = shapes.collection(GEOS_GEOMETRYCOLLECTION, std::move(lakes));
            const Geometry joined = water ? shapes.own(GEOSUnaryUnionPrec_r(shapes.h, water.get(), Grid)) : nullptr;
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
