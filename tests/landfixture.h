// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// What the tests of the coast as a shape share: outlines grown on one
// session as the window grows them, and the land read off today's picture
// by a flood fill of the sea from the canvas's border.

#include "maplimits.h"
#include "mapsession.h"
#include "outline.h"

#include <QImage>
#include <QList>
#include <QPoint>

#include <vector>

namespace LandFixture {

// A blob round (200, 150), its last point on its first.
inline const QList<QPoint> Blob{{120, 90},  {200, 60},  {290, 95}, {320, 170}, {260, 240},
                                {170, 250}, {100, 200}, {90, 140}, {120, 90}};
// The same, one point short of closing.
inline const QList<QPoint> OpenBlob = Blob.mid(0, Blob.size() - 1);

// 新規作成, the outline as 開く gives it, and the whole 地図化 run, on a
// canvas of the start size unless it has one.
inline void growOutline(MapSession &session, const QList<QPoint> &points)
{
    if (session.canvas().size().isEmpty())
        session.resizeCanvas(MapLimits::StartCanvasSize);
    session.newOutline();
    Outline o;
    for (const QPoint &p : points) {
        ++o.PointCount;
        o.PointX[o.PointCount] = std::int16_t(p.x());
        o.PointY[o.PointCount] = std::int16_t(p.y());
    }
    session.restoreOutline(o, o.PointCount >= 2);
    session.redrawOutline();
    session.startRun();
    while (session.timerRunning())
        session.tick();
}

// Pixels of `colour` 4-connected to `from` over that colour.
inline std::vector<bool> reachedFrom(const QImage &image, QRgb colour, const std::vector<QPoint> &from)
{
    const int w = image.width(), h = image.height();
    std::vector<bool> reached(std::size_t(w) * h, false);
    std::vector<QPoint> todo;
    const auto visit = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= w || y >= h || reached[std::size_t(y) * w + x] || image.pixel(x, y) != colour)
            return;
        reached[std::size_t(y) * w + x] = true;
        todo.emplace_back(x, y);
    };
    for (const QPoint &p : from)
        visit(p.x(), p.y());
    while (!todo.empty()) {
        const QPoint p = todo.back();
        todo.pop_back();
        visit(p.x() + 1, p.y());
        visit(p.x() - 1, p.y());
        visit(p.x(), p.y() + 1);
        visit(p.x(), p.y() - 1);
    }
    return reached;
}

// The pixels along the picture's edges.
inline std::vector<QPoint> border(QSize size)
{
    std::vector<QPoint> points;
    for (int x = 0; x < size.width(); ++x)
        points.insert(points.end(), {QPoint(x, 0), QPoint(x, size.height() - 1)});
    for (int y = 0; y < size.height(); ++y)
        points.insert(points.end(), {QPoint(0, y), QPoint(size.width() - 1, y)});
    return points;
}

// Pixels of `image` in `colour` that a 4-connected walk over that colour
// from the border does not reach: the land, and whatever pockets the strokes shut in.
inline std::vector<bool> unreached(const QImage &image, QRgb colour)
{
    const std::vector<bool> reached = reachedFrom(image, colour, border(image.size()));
    const int w = image.width(), h = image.height();
    std::vector<bool> land(reached.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            land[std::size_t(y) * w + x] = !reached[std::size_t(y) * w + x] && image.pixel(x, y) == colour;
    return land;
}

// Pixels within `reach` (in both directions) of one not in `sea`: the coast's strokes, widened.
inline std::vector<bool> nearInk(const QImage &image, QRgb sea, int reach)
{
    const int w = image.width(), h = image.height();
    std::vector<bool> near(std::size_t(w) * h, false);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (image.pixel(x, y) == sea)
                continue;
            for (int v = std::max(0, y - reach); v <= std::min(h - 1, y + reach); ++v)
                for (int u = std::max(0, x - reach); u <= std::min(w - 1, x + reach); ++u)
                    near[std::size_t(v) * w + u] = true;
        }
    return near;
}

} // namespace LandFixture
