// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "picturerecord.h"

#include <QPen>
#include <QRectF>
#include <QRgb>

#include <algorithm>
#include <cmath>

// How a recorded line reaches pixels, for every drawing of the record: the
// canvas, its replay, the vector pictures and the screen.

// The screen's pen: aliased lines, square caps at width 1 and round caps
// above, round joins.
inline QPen canvasPen(QRgb colour, int width)
{
    QPen pen{QColor::fromRgb(colour)};
    pen.setWidth(width);
    pen.setCapStyle(width > 1 ? Qt::RoundCap : Qt::SquareCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

// How far a line's pixels may reach beyond its mathematical ends and sides:
// half its pen, and room for the caps.
inline int lineMargin(int width)
{
    return width / 2 + 2;
}

// Whether a painter draws the line at all; an SVG could not hold its numbers either.
inline bool hasFiniteEnds(const RecordedLine &l)
{
    return std::isfinite(l.x1) && std::isfinite(l.y1) && std::isfinite(l.x2) && std::isfinite(l.y2);
}

// Whether a line's pixels can fall inside `area`: the segment, widened by
// its pen, meets the rectangle (Liang-Barsky clipping). A long diagonal
// passes by most small areas that its bounding box covers.
inline bool lineMeets(const RecordedLine &l, const QRectF &area)
{
    const double margin = lineMargin(l.width);
    const QRectF r = area.adjusted(-margin, -margin, margin, margin);
    double t0 = 0, t1 = 1;
    const double dx = l.x2 - l.x1, dy = l.y2 - l.y1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {l.x1 - r.left(), r.right() - l.x1, l.y1 - r.top(), r.bottom() - l.y1};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0)
                return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return false;
    }
    return true;
}
