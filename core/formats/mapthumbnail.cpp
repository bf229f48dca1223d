// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

#include "mapthumbnail.h"

#include "maplimits.h"
#include "vectorpicture.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

// Room around the ink, so that a coast never touches the thumbnail's edge.
constexpr double MarginShare = 0.02;

// The lines' own bounds, without the canvas pen's reach: the thumbnail's
// pens are its own, and enlarged, the canvas's reach would be a wide
// border. The margin holds the thumbnail's pen.
QRectF inkBounds(const VectorPicture &picture)
{
    QRectF bounds;
    for (const VectorPicture::Path &path : picture.paths) {
        const double m = lineMargin(path.width);
        bounds |= path.bounds.adjusted(m, m, -m, -m);
    }
    return bounds;
}

QRectF areaOf(const VectorPicture &picture, std::optional<QRect> canvas)
{
    QRectF area = inkBounds(picture);
    if (!area.isEmpty()) {
        const double margin = MarginShare * std::max(area.width(), area.height());
        area.adjust(-margin, -margin, margin, margin);
    }
    if (canvas)
        area |= QRectF(*canvas);
    if (area.isEmpty())
        area = QRectF(QPointF(0, 0), QSizeF(MapLimits::StartCanvasSize));
    return area;
}

} // namespace

QImage mapThumbnail(const PictureRecord &record, int side, std::optional<QRect> canvas)
{
    if (side < 1)
        return {};
    const VectorPicture picture = vectorPicture(record);
    const QRectF area = areaOf(picture, canvas);
    // Shrunk or enlarged: a small map fills the file manager's slot too.
    const double scale = side / std::max(area.width(), area.height());
    const QSize size(std::clamp(int(std::ceil(area.width() * scale)), 1, side),
                     std::clamp(int(std::ceil(area.height() * scale)), 1, side));
    QImage image(size, QImage::Format_RGB32);
    if (image.isNull())
        return {};
    image.setDotsPerMeterX(MapLimits::DotsPerMetre);
    image.setDotsPerMeterY(MapLimits::DotsPerMetre);
    image.fill(QColor::fromRgb(record.sea));

    QPainter painter(&image);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.scale(scale, scale);
    painter.translate(-area.topLeft());
    if (!record.underlay.isNull())
        painter.drawImage(QRect(QPoint(0, 0), record.underlay.size()), record.underlay);
    // A pen narrower than a thumbnail pixel would leave gaps or nothing (Qt
    // draws one a hair too thin as a shade of its colour, so the width is
    // kept a hair over); enlarged, a line keeps the width in pixels it has
    // on the canvas, so a small coast stays a fine line rather than a smear.
    // A line a pixel wide is drawn with a cosmetic pen, which Qt draws
    // pixel by pixel instead of stroking its outline: most thumbnails
    // shrink every line to one pixel.
    for (const VectorPicture::Path &path : picture.paths) {
        QPen pen = canvasPen(path.colour, path.width);
        const double pixels = std::max(1.0, path.width * std::min(scale, 1.0));
        if (pixels == 1.0) {
            pen.setCosmetic(true);
            pen.setWidth(1);
        } else {
            pen.setWidthF(pixels / scale * (1 + 1e-9));
        }
        painter.strokePath(painterPath(picture, path), pen);
    }
    painter.end();
    return image;
}
