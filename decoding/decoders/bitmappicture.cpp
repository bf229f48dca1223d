// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

#include "decoders.h"

#include <QBuffer>
#include <QImageReader>

#include <array>
#include <bit>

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

quint32 littleEndian32(const QByteArray &bytes, qsizetype at)
{
    if (at < 0 || at + 4 > bytes.size())
        return 0;
    const auto *b = reinterpret_cast<const unsigned char *>(bytes.constData() + at);
    return quint32(b[0]) | quint32(b[1]) << 8 | quint32(b[2]) << 16 | quint32(b[3]) << 24;
}

// How many bits a contiguous channel mask holds; 0 for none or a broken one.
int channelBits(quint32 mask)
{
    if (mask == 0)
        return 0;
    const quint32 shifted = mask >> std::countr_zero(mask);
    return (shifted & (shifted + 1)) == 0 ? std::popcount(shifted) : 0;
}

// Qt's BMP reader widens a channel of fewer than 8 bits by shifting it
// left, so the brightest 5-bit value, 31, becomes 248 and a 16-bit white
// shows grey. Each such channel is widened again by repeating its high
// bits below it (31 gives 255, 0 stays 0), as other readers do. Values
// already widened so stay as they are, should Qt ever widen them itself.
void widenNarrowChannels(const QByteArray &bmp, QImage &picture)
{
    // The info header's size, bits a pixel and compression; the masks
    // follow the 40-byte header, or lie in the later ones at the same place.
    const quint32 headerSize = littleEndian32(bmp, 14);
    if (headerSize < 40 || (picture.format() != QImage::Format_RGB32 && picture.format() != QImage::Format_ARGB32))
        return;
    const quint32 bits = littleEndian32(bmp, 28) & 0xffff;
    const quint32 compression = littleEndian32(bmp, 30);
    constexpr quint32 Uncompressed = 0, BitFields = 3, AlphaBitFields = 6;
    quint32 masks[3] = {0x7c00, 0x03e0, 0x001f}; // 16 bits, uncompressed: 5 bits each
    if (compression == BitFields || compression == AlphaBitFields)
        for (int c = 0; c < 3; ++c)
            masks[c] = littleEndian32(bmp, 54 + 4 * c);
    else if (compression != Uncompressed || bits != 16)
        return;
    std::array<std::array<uchar, 256>, 3> widened{};
    bool any = false;
    for (int c = 0; c < 3; ++c) {
        const int n = channelBits(masks[c]);
        for (int v = 0; v < 256; ++v) {
            int value = v;
            if (n > 0 && n < 8) {
                any = true;
                value = v >> (8 - n);
                int out = 0;
                for (int filled = 0; filled < 8; filled += n)
                    out = (out << n) | value;
                value = out >> ((8 + n - 1) / n * n - 8);
            }
            widened[std::size_t(c)][std::size_t(v)] = uchar(value);
        }
    }
    if (!any)
        return;
    for (int y = 0; y < picture.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb p = row[x];
            row[x] = qRgba(widened[0][std::size_t(qRed(p))], widened[1][std::size_t(qGreen(p))],
                           widened[2][std::size_t(qBlue(p))], qAlpha(p));
        }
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
    if (kind == PictureKind::Bitmap)
        widenNarrowChannels(bytes, picture);
    return picture;
}
