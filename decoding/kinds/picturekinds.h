// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QByteArray>
#include <QSize>

// What every decoder needs to know before it decodes: the kinds of picture
// an underlay may be, told by the file's content, never by its name, and the
// limits that keep a hostile or broken file from taking the memory or the
// time. This file depends on no other in the folder.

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

// Larger pictures and files are refused before anything is decoded.
namespace PictureLimits {
constexpr qint64 MaxFileBytes = 64 * 1024 * 1024;
constexpr int MaxSide = 16384;
constexpr qint64 MaxPixels = 25'000'000;
// Kinds that may hold their pixels uncompressed (BMP, TIFF) take up to 4
// bytes a pixel, so their files may be as large as the largest picture's
// pixels, and their headers and palette besides; the others keep
// MaxFileBytes. No picture file is larger than MaxAnyFileBytes.
constexpr qint64 MaxUncompressedFileBytes = MaxPixels * 4 + 1024 * 1024;
constexpr qint64 MaxAnyFileBytes = MaxUncompressedFileBytes;

// An SVG drawing, read from a file or made from a metafile, is parsed only
// within these: its text (inflated, for compressed ones), its elements, its
// gradient stops (Qt sorts each one in as it comes, so they cost their
// square), its path data and text, and the pixels of all the bitmaps it
// embeds together, which are held at once while it is drawn.
constexpr qint64 MaxSvgBytes = MaxFileBytes;
constexpr qint64 MaxSvgElements = 200'000;
constexpr qint64 MaxSvgGradientStops = 4096;
constexpr qint64 MaxSvgPathBytes = 8 * 1024 * 1024;
constexpr qint64 MaxSvgTextCharacters = 256 * 1024;
constexpr qint64 MaxSvgEmbeddedPixels = MaxPixels;
} // namespace PictureLimits

// True when a picture of this size is safe to hold.
bool isSafePictureSize(QSize size);

// The kind a file's first bytes show.
PictureKind pictureKindOf(const QByteArray &bytes);

// True for the kinds held as pixels in the file, which Qt's readers decode.
bool isBitmapKind(PictureKind kind);

// The largest file of this kind that is decoded.
qint64 maxFileBytes(PictureKind kind);

// True when the text, after an optional UTF-8 byte-order mark, blanks, an
// XML declaration, comments, processing instructions and a document type,
// opens an <svg> element.
bool startsLikeSvg(const QByteArray &text);

// True when the bytes are gzip data whose start inflates to an SVG start.
bool startsLikeCompressedSvg(const QByteArray &bytes);
