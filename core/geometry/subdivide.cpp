// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

#include "subdivide.h"

#include "canvasops.h"
#include "rounding.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Not pi / 2: the coastline's exact shape depends on this value.
constexpr double NearlyRightAngle = 3.14159 / 2;
// Keeps the quotient finite for vertical pieces that reach the general case.
constexpr double SlopeGuard = 1e-06;

// Work queue of one call, positions 1..5 x subdivisions (slot 0 unused).
struct WorkQueue
{
    explicit WorkQueue(int subdivisions)
        : QueueX(std::size_t(MapLimits::QueuePointsPerSubdivision * subdivisions) + 1)
        , QueueY(std::size_t(MapLimits::QueuePointsPerSubdivision * subdivisions) + 1)
        , LastPairStart(subdivisions - 1)
    {
    }

    std::vector<double> QueueX;
    std::vector<std::int16_t> QueueY;
    int QueueLen = 0;
    std::int16_t QueueIndex = 1;
    // Pairs (1, 2) .. (LastPairStart, LastPairStart + 1) are taken.
    const int LastPairStart;

    void append(double x, double y)
    {
        ++QueueLen;
        QueueX[QueueLen] = x;
        // Values beyond 16 bits come only from outlines at the very edge of
        // the coordinate range; they stick to the nearest limit.
        QueueY[QueueLen] = Rounding::toInt16Clamped(y);
    }
};

// Piece `piece` (1..4) of the subdivision about to append to `queue` runs
// from queue point QueueLen + piece to the next one. Pairs are taken in
// queue order up to queue.LastPairStart, so whether a later subdivision takes
// this piece apart again is known before it is drawn.
LineRole roleOfPiece(const WorkQueue &queue, int piece)
{
    return queue.QueueLen + piece <= queue.LastPairStart ? LineRole::ReplacedPiece : LineRole::StayingPiece;
}

// Lines reach the canvas in single precision, as the coastline has always been drawn.
void drawPiece(CanvasOps &canvas, LineRole role, double x1, double y1, double x2, double y2)
{
    canvas.setLineRole(role);
    canvas.drawLine(static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x2), static_cast<float>(y2));
}

// A point of a piece as a key: x to the nearest whole pixel (y is whole
// already). The reversed copy of a piece computes its bump point a hair
// away from the first copy's (the slope guard acts the other way), and
// rounding keeps the key of the pieces that end there the same.
std::uint64_t pointKey(double x, double y)
{
    const auto whole = [](double v) { return std::uint32_t(std::int32_t(std::floor(std::clamp(v, -1e9, 1e9) + 0.5))); };
    return (std::uint64_t(whole(x)) << 32) | whole(y);
}

// The seeded draw of the piece from (X1, Y1) to (X2, Y2): a hash of the
// seed and the two ends, the smaller key first, so that the piece drawn
// either way, in any order, at any place of a run, draws the same bump.
std::uint64_t pieceDraw(std::uint64_t seed, double X1, double Y1, double X2, double Y2)
{
    const std::uint64_t a = pointKey(X1, Y1), b = pointKey(X2, Y2);
    const std::uint64_t first = std::min(a, b), second = std::max(a, b);
    return SplitMix64::mixed(SplitMix64::mixed(SplitMix64::mixed(seed) ^ first) ^ second);
}

void subdivideOnce(const SegmentValues &seg, CanvasOps &canvas, WorkQueue &queue, double bumpShare,
                   const std::optional<std::uint64_t> &seed)
{
    const double X1 = seg.SegX1;
    const double Y1 = seg.SegY1;
    const double X2 = seg.SegX2;
    const double Y2 = seg.SegY2;

    const double L = std::sqrt((X2 - X1) * (X2 - X1) + (Y2 - Y1) * (Y2 - Y1));
    double h = bumpShare * L;
    if (seed) {
        const std::uint64_t draw = pieceDraw(*seed, X1, Y1, X2, Y2);
        h = h * (0.5 + SplitMix64::fraction(draw));
        if (draw & 1u)
            h = -h;
    }
    const double Mx = (X1 + X2) / 2;
    const double My = (Y1 + Y2) / 2;
    const double Ax = (3 * X1 + X2) / 4;
    const double Ay = (3 * Y1 + Y2) / 4;
    const double Cx = (X1 + 3 * X2) / 4;
    const double Cy = (Y1 + 3 * Y2) / 4;

    double Ox;
    double Oy;
    if (X2 == X1 && Y1 < Y2) {
        Ox = h;
        Oy = 0;
    } else if (X2 == X1 && Y1 > Y2) {
        Ox = -h;
        Oy = 0;
    } else {
        const double theta = std::atan((Y2 - Y1) / ((X2 - X1) + SlopeGuard));
        const double phi = NearlyRightAngle - theta;
        Ox = h * std::cos(phi);
        Oy = h * std::sin(phi);
    }
    const double Bx = Mx - Ox;
    const double By = My + Oy;

    drawPiece(canvas, roleOfPiece(queue, 1), X1, Y1, Ax, Ay);
    drawPiece(canvas, roleOfPiece(queue, 2), Ax, Ay, Bx, By);
    drawPiece(canvas, roleOfPiece(queue, 3), Bx, By, Cx, Cy);
    drawPiece(canvas, roleOfPiece(queue, 4), Cx, Cy, X2, Y2);

    queue.append(X1, Y1);
    queue.append(Ax, Ay);
    queue.append(Bx, By);
    queue.append(Cx, Cy);
    queue.append(X2, Y2);
}

} // namespace

void SubdivideSegment(SegmentValues &seg, CanvasOps &canvas, const SubdivisionParameters &parameters)
{
    canvas.setPersistentDrawing(true);
    const QRgb notedLineColour = canvas.lineColour();
    WorkQueue queue(
        std::clamp(parameters.subdivisions, MapLimits::SmallestSubdivisions, MapLimits::LargestSubdivisions));

    for (;;) {
        subdivideOnce(seg, canvas, queue, parameters.bumpShare, parameters.seed);
        if (queue.QueueIndex > queue.LastPairStart)
            break;
        seg.SegX1 = queue.QueueX[queue.QueueIndex];
        seg.SegY1 = queue.QueueY[queue.QueueIndex];
        ++queue.QueueIndex;
        seg.SegX2 = queue.QueueX[queue.QueueIndex];
        seg.SegY2 = queue.QueueY[queue.QueueIndex];
        // Erase the straight piece that the next subdivision replaces.
        canvas.setLineRole(LineRole::Eraser);
        canvas.drawLineInColour(static_cast<float>(seg.SegX1), static_cast<float>(seg.SegY1),
                                static_cast<float>(seg.SegX2), static_cast<float>(seg.SegY2), canvas.seaColour());
    }

    canvas.setLineRole(LineRole::Other);
    canvas.setLineColour(notedLineColour);
    canvas.setPersistentDrawing(false);
}
