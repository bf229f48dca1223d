// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

#include "bmpfile.h"

#include "maplimits.h"
#include "replacefile.h"

#include <QBuffer>

bool writeBmpFile(const QString &fileName, const QImage &image)
{
    if (image.isNull())
        return false;
    // Without an alpha channel the BMP writer stores 24 bits a pixel.
    QImage opaque = image.convertToFormat(QImage::Format_RGB32);
    // 96 dpi, whatever screen the program runs on (or none), so the same
    // picture always gives the same file.
    opaque.setDotsPerMeterX(MapLimits::DotsPerMetre);
    opaque.setDotsPerMeterY(MapLimits::DotsPerMetre);
    // Encoded in memory first: the writer goes row by row, and rows straight
    // into the file cost a write each.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !opaque.save(&buffer, "BMP"))
        return false;
    return replaceFile(fileName, [&bytes](QIODevice &out) { return out.write(bytes) == bytes.size(); });
}
