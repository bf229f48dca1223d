// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

#include "mappage.h"

#include "coastline.h"
#include "landfill.h"
#include "maplimits.h"
#include "picturereplay.h"
#include "vectorpicture.h"

#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>
#include <optional>

// Draws the map's vectors in canvas pixels through a painter scaled to the target, and places them
// on a printed page. printMap checks the record and scale, works out the land, and passes the
// rectangle from mapPlaceOnPage to paintMapInto. The painter's state is saved and restored around
// the drawing, so the caller's transform survives.
void paintMapInto(QPainter &painter, const PictureRecord &record, const QRectF &target, bool withSea, const Land *land)
{
    const QSize size = record.finalSize();
    // The size divides the target below, so an empty picture must leave first.
    if (size.isEmpty() || target.isEmpty())
        return;
    const qreal across = target.width() / size.width();
    const qreal down = target.height() / size.height();
    painter.save();
    // Qt would store the underlay as a JPEG otherwise.
    painter.setRenderHint(QPainter::LosslessImageRendering);
    // Moved before scaling: the corner is in the painter's units, and scaling first would multiply
    // it too.
    painter.translate(target.topLeft());
    painter.scale(across, down);
    // The vectors' nudge is a fraction of a drawn pixel, whatever the enlargement.
    paintVectorPicture(painter, record, vectorPicture(record), std::max(1, qRound(std::min(across, down))), withSea,
                       land);
    painter.restore();
}

QRectF mapPlaceOnPage(QSize size, int scale, const QRectF &area, qreal dpi)
{
    const QSizeF exported = QSizeF(size) * scale * dpi / 96.0;
    if (exported.isEmpty())
        return {};
    // At 300 dpi and scale 1, 960x480 becomes 3000x1500; an area of 2400x3000 is too narrow, so it
    // shrinks to 2400x1200.
    const QSizeF placed = exported.width() <= area.width() && exported.height() <= area.height()
        ? exported
        : exported.scaled(area.size(), Qt::KeepAspectRatio);
    return QRectF(area.topLeft(), placed);
}

bool printMap(QPagedPaintDevice &page, const PictureRecord &record, const ExportOptions &options)
{
    const QSize size = record.finalSize();
    if (size.isEmpty() || options.scale < 1 || options.scale > MaxReplayScale)
        return false;
    // The painter's origin is the paintable area's top-left corner.
    const qreal dpi = page.logicalDpiX();
    const QRectF area(QPointF(0, 0), page.pageLayout().paintRectPixels(qRound(dpi)).size());
    std::optional<Land> land;
    // Without a colour the land stays unset and a null pointer is passed on.
    if (options.landColour)
        land = landOf(record, *options.landColour);
    QPainter painter;
    if (!painter.begin(&page))
        return false;
    paintMapInto(painter, record, mapPlaceOnPage(size, options.scale, area, dpi), !options.transparentSea,
                 land ? &*land : nullptr);
    return painter.end();
}
