// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

#include "svgrender.h"

#include <QPainter>
#include <QSvgRenderer>

QImage renderSvg(QSvgRenderer &renderer, QSize size)
{
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    // Null when the size is empty or its pixels cannot be allocated.
    if (picture.isNull())
        return {};
    // A new QImage's pixels are uninitialised, and the drawing blends over them.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    return picture;
}
