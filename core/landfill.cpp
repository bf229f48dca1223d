// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

#include "landfill.h"

#include "picturereplay.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// What the record's picture shows where no line was drawn, at the scale:
// the record replayed without its lines.
QImage background(const PictureRecord &record, int scale)
{
    // Only the ground is copied over and the lines stay empty, so the replay repeats the sizes the
    // picture went through without any strokes.
    PictureRecord bare;
    bare.startSize = record.startSize;
    bare.sea = record.sea;
    bare.underlay = record.underlay;
    bare.resizes = record.resizes;
    // beforeLine counts into the lines, and the bare record has none, so each resize moves to
    // index 0.
    for (PictureRecord::Resize &r : bare.resizes)
        r.beforeLine = 0;
    return replayRecord(bare, scale);
}

} // namespace

QImage withLand(QImage picture, const PictureRecord &record, const Land &land, int scale)
{
    if (land.isEmpty() || picture.isNull())
        return picture;
    const QImage under = background(record, scale);
    // The loop below reads three images at the same coordinates, so a picture whose size differs
    // from the replayed ground goes back unchanged.
    if (under.size() != picture.size())
        return picture;
    if (picture.format() != QImage::Format_RGB32 && picture.format() != QImage::Format_ARGB32)
        picture.convertTo(QImage::Format_RGB32);

    QPainterPath islands;
    islands.setFillRule(LandFillRule);
    for (const QPolygonF &ring : land.islands)
        islands.addPolygon(ring);
    // The land goes onto a copy, as the bare ground is still needed for the comparison. Without
    // antialiasing no blended colours arise along the shore.
    QImage landed = under.copy();
    {
        QPainter painter(&landed);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.scale(scale, scale);
        painter.fillPath(islands, QColor::fromRgb(land.colour));
    }
    const QRect area = (islands.boundingRect().toAlignedRect().adjusted(-1, -1, 1, 1))
                           .intersected(QRect(QPoint(0, 0), record.finalSize()));
    if (area.isEmpty())
        return picture;
    // Area is in canvas pixels, this in picture pixels: at scale 3, an area at (2, 1) of 4 by 5
    // becomes (6, 3) of 12 by 15.
    const QRect pixels(area.topLeft() * scale, area.size() * scale);
    for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(picture.scanLine(y));
        const auto *underRow = reinterpret_cast<const QRgb *>(under.constScanLine(y));
        const auto *landRow = reinterpret_cast<const QRgb *>(landed.constScanLine(y));
        for (int x = pixels.left(); x <= pixels.right(); ++x)
            if (row[x] == underRow[x])
                row[x] = landRow[x];
    }
    return picture;
}
