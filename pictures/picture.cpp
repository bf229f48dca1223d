// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

#include "picture.h"

#include "metafiles.h"
#include "regularfile.h"
#include "replacefile.h"
#include "svgpicture.h"
#include "wholepicture.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

#include <cstring>
#include <mutex>

namespace {

bool startsWith(const QByteArray &bytes, const char *magic, qsizetype length)
{
    return bytes.size() >= length && std::memcmp(bytes.constData(), magic, size_t(length)) == 0;
}

quint32 little32(const QByteArray &bytes, qsizetype at)
{
    const auto *p = reinterpret_cast<const uchar *>(bytes.constData() + at);
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}

bool isWindowsMetafile(const QByteArray &bytes)
{
    if (startsWith(bytes, "\xD7\xCD\xC6\x9A", 4)) // placeable header
        return true;
    // Plain header: file type 1 (memory) or 2 (disk), header size 9 words,
    // version 0x0100 or 0x0300.
    const bool typeAndSize = startsWith(bytes, "\x01\x00\x09\x00", 4) || startsWith(bytes, "\x02\x00\x09\x00", 4);
    return typeAndSize && bytes.size() >= 6 && bytes[4] == 0 && (bytes[5] == 1 || bytes[5] == 3);
}

bool isEnhancedMetafile(const QByteArray &bytes)
{
    // The first record is the header (type 1) with " EMF" at byte 40.
    return bytes.size() >= 88 && little32(bytes, 0) == 1 && startsWith(bytes.mid(40, 4), " EMF", 4);
}

// Qt's readers check their own allocations against a limit of their own; the
// picture limit is made theirs too, since a header's size does not always
// tell what a reader allocates (a GIF frame may reach beyond its screen).
constexpr int ReaderLimitMegabytes = int((PictureLimits::MaxPixels * 4 + (1 << 20) - 1) >> 20);

QImage decodeWithQt(const QByteArray &bytes, const char *format)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setDecideFormatFromContent(false);
    // The header's size is checked before any pixel is allocated.
    if (!isSafePictureSize(reader.size()))
        return {};
    QImage picture;
    if (!reader.read(&picture) || !isSafePictureSize(picture.size()))
        return {};
    return picture;
}

} // namespace

void initialisePictureDecoding()
{
    static std::once_flag once;
    std::call_once(once, [] { QImageReader::setAllocationLimit(ReaderLimitMegabytes); });
}

PictureKind pictureKindOf(const QByteArray &bytes)
{
    if (startsWith(bytes, "BM", 2))
        return PictureKind::Bitmap;
    if (startsWith(bytes, "\x00\x00\x01\x00", 4))
        return PictureKind::Icon;
    if (startsWith(bytes, "GIF87a", 6) || startsWith(bytes, "GIF89a", 6))
        return PictureKind::Gif;
    if (startsWith(bytes, "\xFF\xD8\xFF", 3))
        return PictureKind::Jpeg;
    if (startsWith(bytes, "\x89PNG\r\n\x1A\n", 8))
        return PictureKind::Png;
    if (startsWith(bytes, "RIFF", 4) && startsWith(bytes.mid(8, 4), "WEBP", 4))
        return PictureKind::WebP;
    if (startsWith(bytes, "II*\x00", 4) || startsWith(bytes, "MM\x00*", 4))
        return PictureKind::Tiff;
    if (isWindowsMetafile(bytes))
        return PictureKind::Metafile;
    if (isEnhancedMetafile(bytes))
        return PictureKind::EnhancedMetafile;
    if (startsLikeSvg(bytes))
        return PictureKind::Svg;
    if (startsLikeCompressedSvg(bytes))
        return PictureKind::CompressedSvg;
    return PictureKind::Unknown;
}

bool isSafePictureSize(QSize size)
{
    return size.width() > 0 && size.height() > 0 && size.width() <= PictureLimits::MaxSide
        && size.height() <= PictureLimits::MaxSide
        && qint64(size.width()) * size.height() <= PictureLimits::MaxPixels;
}

QImage decodePicture(const QByteArray &bytes)
{
    initialisePictureDecoding();
    const PictureKind kind = pictureKindOf(bytes);
    if (!holdsWholePicture(kind, bytes))
        return {};
    switch (kind) {
    case PictureKind::Bitmap:
        return decodeWithQt(bytes, "BMP");
    case PictureKind::Icon:
        return decodeWithQt(bytes, "ICO");
    case PictureKind::Gif:
        return decodeWithQt(bytes, "GIF");
    case PictureKind::Jpeg:
        return decodeWithQt(bytes, "JPEG");
    case PictureKind::Png:
        return decodeWithQt(bytes, "PNG");
    case PictureKind::WebP:
        return decodeWithQt(bytes, "WEBP");
    case PictureKind::Tiff:
        return decodeWithQt(bytes, "TIFF");
    case PictureKind::Svg:
    case PictureKind::CompressedSvg:
        return decodeSvgPicture(bytes);
    case PictureKind::Metafile:
        return decodeWindowsMetafile(bytes);
    case PictureKind::EnhancedMetafile:
        return decodeEnhancedMetafile(bytes);
    case PictureKind::Unknown:
        break;
    }
    return {};
}

QImage loadPicture(const QString &fileName)
{
    // A name with wildcards stands for many files and names none.
    if (isWildcardName(fileName))
        return {};
    QFile file;
    if (!openRegularFileForReading(file, fileName))
        return {};
    // Read by the file's size: asking for the most a file may hold would
    // allocate that much for every picture.
    const qint64 size = file.size();
    if (size > PictureLimits::MaxFileBytes)
        return {};
    const QByteArray bytes = file.read(size);
    if (bytes.size() != size)
        return {};
    return decodePicture(bytes);
}
