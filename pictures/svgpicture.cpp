// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

#include "svgpicture.h"

#include "metafiles.h"
#include "picture.h"

#include <QSvgRenderer>
#include <QXmlStreamReader>

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace {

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
    int depth = 0;
    while (at < text.size()) {
        const char c = text[at];
        if (c == '"' || c == '\'') {
            const qsizetype close = text.indexOf(c, at + 1);
            if (close < 0)
                return -1;
            at = close + 1;
        } else if (QByteArrayView(text).sliced(at).startsWith("<!--")) {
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

constexpr char GzipMagic[] = "\x1F\x8B\x08";

// The whole inflated text of one gzip member that ends the bytes; empty
// when the data is damaged, cut off, followed by more, or would inflate
// beyond `limit` bytes: a few kilobytes may inflate to gigabytes.
QByteArray inflateGzip(const QByteArray &bytes, qint64 limit)
{
    z_stream stream{};
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK)
        return {};
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.constData()));
    stream.avail_in = uInt(bytes.size());
    QByteArray text;
    char chunk[64 * 1024];
    int status = Z_OK;
    while (status == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef *>(chunk);
        stream.avail_out = sizeof chunk;
        status = inflate(&stream, Z_NO_FLUSH);
        const qsizetype produced = qsizetype(sizeof chunk - stream.avail_out);
        if (text.size() + produced > limit) {
            status = Z_MEM_ERROR;
            break;
        }
        // Grown by hand so that no block is ever much larger than the limit.
        if (text.capacity() < text.size() + produced)
            text.reserve(std::min<qsizetype>(limit, std::max(2 * text.size(), text.size() + produced)));
        text.append(chunk, produced);
    }
    const bool whole = status == Z_STREAM_END && stream.avail_in == 0;
    inflateEnd(&stream);
    return whole ? text : QByteArray();
}

// The first bytes of gzip data, enough to see what they hold.
QByteArray inflatedStart(const QByteArray &bytes, qsizetype length)
{
    z_stream stream{};
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK)
        return {};
    QByteArray start(length, '\0');
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.constData()));
    stream.avail_in = uInt(bytes.size());
    stream.next_out = reinterpret_cast<Bytef *>(start.data());
    stream.avail_out = uInt(length);
    inflate(&stream, Z_SYNC_FLUSH);
    start.truncate(length - qsizetype(stream.avail_out));
    inflateEnd(&stream);
    return start;
}

bool isHref(QStringView qualifiedName)
{
    return qualifiedName == u"href" || qualifiedName.endsWith(u":href");
}

// Qt SVG decodes an image's data address by the content of its bytes, with
// every reader it has, its own SVG reader too, which would then follow the
// file names in that inner drawing. Only bitmaps of the kinds the underlay
// takes may stand there, and none that an SVG reader would claim ('<' in
// its first bytes).
bool isEmbeddedBitmap(QStringView address)
{
    const QStringView trimmed = address.trimmed();
    if (!trimmed.startsWith(u"data:"))
        return false;
    const qsizetype base64 = trimmed.lastIndexOf(u"base64,");
    if (base64 < 0)
        return false;
    const QByteArray bytes = QByteArray::fromBase64(trimmed.sliced(base64 + 7).toLatin1());
    if (bytes.left(16).contains('<'))
        return false;
    switch (pictureKindOf(bytes)) {
    case PictureKind::Bitmap:
    case PictureKind::Icon:
    case PictureKind::Gif:
    case PictureKind::Jpeg:
    case PictureKind::Png:
    case PictureKind::WebP:
    case PictureKind::Tiff:
        return true;
    default:
        return false;
    }
}

// Reads the whole document as Qt SVG does (no namespace processing) and
// finds what would reach outside it: an image that is not embedded, a
// reference to anything but an element of the same document (links of
// <a> only name where a click would go), a style-sheet instruction, which
// Qt SVG reads from the disk. External entities, @import rules, XInclude
// and references of <use> to other files are not followed by Qt SVG.
// A document that is not well formed, cut off for one, is refused too.
bool standsOnItsOwn(const QByteArray &text)
{
    // Entities are refused before any parsing: nested ones grow without
    // bound as they expand, and external ones name files. Only documents in
    // encodings that keep ASCII as it is start like SVG, so the byte search
    // finds every declaration.
    if (text.contains("<!ENTITY"))
        return false;
    QXmlStreamReader xml(text);
    xml.setNamespaceProcessing(false);
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::DTD:
            if (!xml.entityDeclarations().isEmpty())
                return false;
            break;
        case QXmlStreamReader::ProcessingInstruction:
            if (xml.processingInstructionTarget().compare(u"xml-stylesheet", Qt::CaseInsensitive) == 0)
                return false;
            break;
        case QXmlStreamReader::StartElement: {
            const QStringView element = xml.qualifiedName();
            for (const QXmlStreamAttribute &attribute : xml.attributes()) {
                if (!isHref(attribute.qualifiedName()))
                    continue;
                const QStringView value = attribute.value();
                if (element == u"image" || element.endsWith(u":image")) {
                    if (!isEmbeddedBitmap(value))
                        return false;
                } else if (element != u"a" && !element.endsWith(u":a") && !value.trimmed().isEmpty()
                           && !value.trimmed().startsWith(u'#')) {
                    return false;
                }
            }
            break;
        }
        default:
            break;
        }
    }
    return !xml.hasError();
}

} // namespace

bool startsLikeSvg(const QByteArray &text)
{
    qsizetype at = text.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    while (at >= 0 && at < text.size()) {
        if (isBlank(text[at])) {
            ++at;
            continue;
        }
        const QByteArrayView rest = QByteArrayView(text).sliced(at, std::min<qsizetype>(text.size() - at, 10));
        if (rest.startsWith("<?"))
            at = pastNext(text, at + 2, "?>");
        else if (rest.startsWith("<!--"))
            at = pastNext(text, at + 4, "-->");
        else if (rest.startsWith("<!DOCTYPE"))
            at = pastDoctype(text, at + 9);
        else
            return rest.startsWith("<svg") && rest.size() > 4
                && (isBlank(rest[4]) || rest[4] == '>' || rest[4] == '/');
    }
    return false;
}

bool startsLikeCompressedSvg(const QByteArray &bytes)
{
    return bytes.startsWith(GzipMagic) && startsLikeSvg(inflatedStart(bytes, 4096));
}

QImage decodeSvgPicture(const QByteArray &bytes)
{
    const QByteArray text =
        bytes.startsWith(GzipMagic) ? inflateGzip(bytes, PictureLimits::MaxFileBytes) : bytes;
    // The start check also keeps gzip data inside gzip data from Qt SVG,
    // which would inflate it without a limit.
    if (!startsLikeSvg(text) || !standsOnItsOwn(text))
        return {};
    QSvgRenderer renderer(text);
    if (!renderer.isValid() || !isSafePictureSize(renderer.defaultSize()))
        return {};
    return renderSvg(renderer, renderer.defaultSize());
}
