// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

#include "picture.h"

#include "decoders.h"
#include "picturefile.h"
#include "svgreader.h"
#include "wholepicture.h"

#include <QImageReader>

#include <mutex>

namespace {

// Qt's readers check their own allocations against a limit of their own; the
// picture limit is made theirs too, since a header's size does not always
// tell what a reader allocates (a GIF frame may reach beyond its screen).
constexpr int ReaderLimitMegabytes = int((PictureLimits::MaxPixels * 4 + (1 << 20) - 1) >> 20);

} // namespace

void initialisePictureDecoding()
{
    static std::once_flag once;
    std::call_once(once, [] { QImageReader::setAllocationLimit(ReaderLimitMegabytes); });
}

QImage decodePicture(const QByteArray &bytes)
{
    initialisePictureDecoding();
    const PictureKind kind = pictureKindOf(bytes);
    if (!holdsWholePicture(kind, bytes))
        return {};
    if (isBitmapKind(kind))
        return decodeBitmapPicture(bytes, kind);
    switch (kind) {
    case PictureKind::Svg:
    case PictureKind::CompressedSvg:
        return decodeSvgPicture(bytes);
    case PictureKind::Metafile:
        return decodeWindowsMetafile(bytes);
    case PictureKind::EnhancedMetafile:
        return decodeEnhancedMetafile(bytes);
    default:
        break;
    }
    return {};
}
