// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

#include "decoders.h"

#include <QBuffer>
#include <QImageReader>

namespace {

const char *qtFormatOf(PictureKind kind)
{
    switch (kind) {
    case PictureKind::Bitmap:
        return "BMP";
    case PictureKind::Icon:
        return "ICO";
    case PictureKind::Gif:
        return "GIF";
    case PictureKind::Jpeg:
        return "JPEG";
    case PictureKind::Png:
        return "PNG";
    case PictureKind::WebP:
        return "WEBP";
    case PictureKind::Tiff:
        return "TIFF";
    default:
        return nullptr;
    }
}

} // namespace

QImage decodeBitmapPicture(const QByteArray &bytes, PictureKind kind)
{
    const char *format = qtFormatOf(kind);
    if (!format)
        return {};
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setDecideFormatFromContent(false);
    // The header's size is checked before any pixel is allocated. A BMP
    // stored top row first gives its height as negative, and Qt's reader
    // passes it on so.
    QSize claimed = reader.size();
    if (kind == PictureKind::Bitmap)
        claimed.setHeight(int(qMin<qint64>(qAbs(qint64(claimed.height())), INT_MAX)));
    if (!isSafePictureSize(claimed))
        return {};
    QImage picture;
    if (!reader.read(&picture) || !isSafePictureSize(picture.size()))
        return {};
    return picture;
}
