// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// Underlay pictures: bitmaps (also run-length encoded), icons, GIF, JPEG,
// PNG, WebP and TIFF pictures, Windows metafiles, enhanced metafiles and SVG
// drawings (also gzip-compressed). The decoder is chosen by the file's
// content, never by its name.

enum class PictureKind {
    Unknown,
    Bitmap,
    Icon,
    Gif,
    Jpeg,
    Png,
    WebP,
    Tiff,
    Metafile,
    EnhancedMetafile,
    Svg,
    CompressedSvg
};

// Limits that keep a hostile or broken file from taking the memory: larger
// pictures and files are refused before anything is decoded.
namespace PictureLimits {
constexpr qint64 MaxFileBytes = 64 * 1024 * 1024;
constexpr int MaxSide = 16384;
constexpr qint64 MaxPixels = 25'000'000;
} // namespace PictureLimits

// Sets what decoding needs once for the whole process: the allocation
// limit of Qt's readers. Called at start by each program that decodes;
// decodePicture() calls it too, so a caller that forgets stays safe. Calling
// it again does nothing.
void initialisePictureDecoding();

// The kind a file's first bytes show.
PictureKind pictureKindOf(const QByteArray &bytes);

// True when a picture of this size is safe to hold.
bool isSafePictureSize(QSize size);

// The decoded picture; a null image when the bytes are no picture of a known
// kind, are damaged, or the picture is too large.
QImage decodePicture(const QByteArray &bytes);
QImage loadPicture(const QString &fileName);
