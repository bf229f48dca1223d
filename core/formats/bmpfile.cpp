// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

#include "bmpfile.h"

#include "maplimits.h"
#include "replacefile.h"

#include <QIODevice>

#include <vector>

namespace {

// The file header of 14 bytes and the information header of 40. The puts in writeBmp() must add up
// to exactly this, as the array and the offset of the pixels both rest on it.
constexpr int HeaderBytes = 14 + 40;

void putWord(unsigned char *&at, quint16 v)
{
    *at++ = v & 0xff;
    *at++ = v >> 8;
}

// Lowest byte first whatever the processor's own order, moving the caller's pointer on: 54 becomes
// the bytes 54, 0, 0, 0.
void putLong(unsigned char *&at, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        *at++ = (v >> (8 * i)) & 0xff;
}

} // namespace

bool writeBmp(QIODevice &out, const QImage &image, int dotsPerMetre)
{
    return writeBmp(out, image, {}, dotsPerMetre);
}

unsigned char *bmpPixelBytes(const QRgb *from, const QRgb *to, unsigned char *at)
{
    for (; from != to; ++from) {
        *at++ = qBlue(*from);
        *at++ = qGreen(*from);
        *at++ = qRed(*from);
    }
    return at;
}

bool writeBmp(QIODevice &out, const QImage &image, const BmpRowEncoder &encodeRow, int dotsPerMetre)
{
    if (image.isNull())
        return false;
    // The canvas and its replay are already RGB32: they are read as they are.
    const QImage rgb = image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32
        ? image
        : image.convertToFormat(QImage::Format_RGB32);
    const quint32 width = quint32(rgb.width()), height = quint32(rgb.height());
    // A width of 5 takes 15 bytes of pixels: 15 + 3 = 18, cut to 16, so one byte of padding.
    const quint32 rowBytes = (width * 3 + 3) & ~3u; // rows end on four bytes
    const quint64 pixelBytes = quint64(rowBytes) * height;
    // The header holds the file's size in 32 bits. The sum is made in 64, so that a picture too
    // large is refused before anything is written.
    if (pixelBytes + HeaderBytes > 0xffffffffu)
        return false;

    unsigned char header[HeaderBytes];
    unsigned char *at = header;
    *at++ = 'B';
    *at++ = 'M';
    putLong(at, quint32(HeaderBytes + pixelBytes));
    putLong(at, 0);
    putLong(at, HeaderBytes);
    putLong(at, 40);
    putLong(at, width);
    putLong(at, height); // positive: the bottom row first
    putWord(at, 1);
    putWord(at, 24);
    putLong(at, 0); // no compression
    putLong(at, quint32(pixelBytes));
    putLong(at, quint32(dotsPerMetre));
    putLong(at, quint32(dotsPerMetre));
    putLong(at, 0);
    putLong(at, 0);
    if (out.write(reinterpret_cast<const char *>(header), HeaderBytes) != HeaderBytes)
        return false;

    // One buffer serves every row. Its padding starts as zeros and stays so, as bmpPixelBytes()
    // writes width * 3 bytes and an encoder must keep to the same.
    std::vector<unsigned char> row(rowBytes, 0);
    for (int y = rgb.height() - 1; y >= 0; --y) {
        const auto *pixels = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        if (encodeRow)
            encodeRow(y, pixels, row.data());
        else
            bmpPixelBytes(pixels, pixels + width, row.data());
        if (out.write(reinterpret_cast<const char *>(row.data()), rowBytes) != qint64(rowBytes))
            return false;
    }
    return true;
}

FileResult writeBmpFile(const QString &fileName, const QImage &image)
{
    // Checked before replaceFile() is called, so a null image never starts a replace.
    if (image.isNull())
        return {FileError::WriteFailed};
    return replaceFile(fileName, [&image](QIODevice &out) { return writeBmp(out, image); });
}
