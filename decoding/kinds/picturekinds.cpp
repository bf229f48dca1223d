// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

#include "picturekinds.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace {

// Tells a picture's kind from its leading bytes and sets the limits a picture must keep.
// pictureKindOf tries fixed signatures first, then the metafile headers, and last the two SVG
// tests, which have to scan text or inflate data. The compressed test unpacks a short start and
// hands it to the plain one, so both follow the same rules. The functions share no state, and
// input too short for a test simply fails it.
bool startsWith(const QByteArray &bytes, const char *magic, qsizetype length)
{
    return bytes.size() >= length && std::memcmp(bytes.constData(), magic, size_t(length)) == 0;
}

// Reads without a bounds check: the caller makes sure that four bytes lie at `at`.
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

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Where `end` is found from `at` on, just past it; -1 when it is not there.
qsizetype pastNext(const QByteArray &text, qsizetype at, const char *end)
{
    const qsizetype found = text.indexOf(end, at);
    return found < 0 ? -1 : found + qsizetype(std::strlen(end));
}

// Just past the document type declaration that starts at `at`, with its
// internal subset, whose quoted strings and comments may hold '>' and ']'.
qsizetype pastDoctype(const QByteArray &text, qsizetype at)
{
    // Counts open brackets: a '>' ends the declaration only outside the subset, so one that closes
    // an entity inside it is passed over.
    int depth = 0;
    while (at < text.size()) {
        const char c = text[at];
        if (c == '"' || c == '\'') {
            const qsizetype close = text.indexOf(c, at + 1);
            if (close < 0)
                return -1;
            at = close + 1;
        } else if (QByteArrayView(text).sliced(at).startsWith("<!--")) {
            // Skipped whole, since an apostrophe in a comment would otherwise open a quoted
            // string.
            at = pastNext(text, at + 4, "-->");
            if (at < 0)
                return -1;
        } else {
            if (c == '[')
                ++depth;
            else if (c == ']')
                --depth;
            else if (c == '>' && depth <= 0)
                return at + 1;
            ++at;
        }
    }
    return -1;
}

// The first bytes of gzip data, enough to see what they hold.
QByteArray inflatedStart(const QByteArray &bytes, qsizetype length)
{
    z_stream stream{};
    // Adding 16 to the window bits makes zlib expect a gzip wrapper instead of its own.
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK)
        return {};
    QByteArray start(length, '\0');
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.constData()));
    stream.avail_in = uInt(bytes.size());
    stream.next_out = reinterpret_cast<Bytef *>(start.data());
    stream.avail_out = uInt(length);
    // The result goes unchecked because a full buffer or cut-off input is normal here. What came
    // out is counted below: with 4096 asked for and 3000 left over, 1096 bytes stay.
    inflate(&stream, Z_SYNC_FLUSH);
    start.truncate(length - qsizetype(stream.avail_out));
    inflateEnd(&stream);
    return start;
}

} // namespace

bool isSafePictureSize(QSize size)
{
    // The sides are multiplied as qint64, as the product of two ints may not fit an int.
    return size.width() > 0 && size.height() > 0 && size.width() <= PictureLimits::MaxSide
        && size.height() <= PictureLimits::MaxSide && qint64(size.width()) * size.height() <= PictureLimits::MaxPixels;
}

PictureKind pictureKindOf(const QByteArray &bytes)
{
    if (startsWith(bytes, "BM", 2))
        return PictureKind::Bitmap;
    // The length is passed along because this signature starts with a zero byte, which would end a
    // C string at once.
    if (startsWith(bytes, "\x00\x00\x01\x00", 4))
        return PictureKind::Icon;
    if (startsWith(bytes, "GIF87a", 6) || startsWith(bytes, "GIF89a", 6))
        return PictureKind::Gif;
    if (startsWith(bytes, "\xFF\xD8\xFF", 3))
        return PictureKind::Jpeg;
    if (startsWith(bytes, "\x89PNG\r\n\x1A\n", 8))
        return PictureKind::Png;
    // Bytes 4 to 7 hold the container's size and are skipped; mid() past the end gives fewer
    // bytes, which fail the test.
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

bool isBitmapKind(PictureKind kind)
{
    // Without a default case, a compiler with switch warnings on points out a kind added later.
    switch (kind) {
    case PictureKind::Bitmap:
    case PictureKind::Icon:
    case PictureKind::Gif:
    case PictureKind::Jpeg:
    case PictureKind::Png:
    case PictureKind::WebP:
    case PictureKind::Tiff:
        return true;
    case PictureKind::Metafile:
    case PictureKind::EnhancedMetafile:
    case PictureKind::Svg:
    case PictureKind::CompressedSvg:
    case PictureKind::Unknown:
        break;
    }
    return false;
}

bool startsLikeSvg(const QByteArray &text)
{
    qsizetype at = text.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    // An unclosed construct sets `at` to -1, which ends the loop with false.
    while (at >= 0 && at < text.size()) {
        if (isBlank(text[at])) {
            ++at;
            continue;
        }
        // Ten bytes cover the longest opening tested, the nine of the DOCTYPE. The root's name
        // must be followed by a blank, '>' or '/', so a name like svgx is refused, as is text cut
        // right after the name.
        const QByteArrayView rest = QByteArrayView(text).sliced(at, std::min<qsizetype>(text.size() - at, 10));
        if (rest.startsWith("<?"))
            at = pastNext(text, at + 2, "?>");
        else if (rest.startsWith("<!--"))
            at = pastNext(text, at + 4, "-->");
        else if (rest.startsWith("<!DOCTYPE"))
            at = pastDoctype(text, at + 9);
        else
            return rest.startsWith("<svg") && rest.size() > 4 && (isBlank(rest[4]) || rest[4] == '>' || rest[4] == '/');
    }
    return false;
}

bool startsLikeCompressedSvg(const QByteArray &bytes)
{
    // Only 4096 bytes are unpacked, however far the data would expand, so a root element that
    // starts beyond them is not found.
    return bytes.startsWith("\x1F\x8B\x08") && startsLikeSvg(inflatedStart(bytes, 4096));
}

qint64 maxFileBytes(PictureKind kind)
{
    return kind == PictureKind::Bitmap || kind == PictureKind::Tiff ? PictureLimits::MaxUncompressedFileBytes
                                                                    : PictureLimits::MaxFileBytes;
}
