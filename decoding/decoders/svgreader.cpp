// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

#include "svgreader.h"

#include "picturekinds.h"
#include "svgrender.h"

#include <QBuffer>
#include <QImageReader>
#include <QSvgRenderer>
#include <QXmlStreamReader>

#include <zlib.h>

#include <algorithm>
#include <memory>

namespace {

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

bool isHref(QStringView qualifiedName)
{
    return qualifiedName == u"href" || qualifiedName.endsWith(u":href");
}

// Qt SVG decodes an image's data address by the content of its bytes, with
// every reader it has, its own SVG reader too, which would then follow the
// file names in that inner drawing. Only bitmaps of the kinds the underlay
// takes may stand there, and none that an SVG reader would claim ('<' in
// its first bytes). Their pixels, by their headers, count against the
// drawing's total; -1 for anything else.
qint64 embeddedBitmapPixels(QStringView address)
{
    const QStringView trimmed = address.trimmed();
    if (!trimmed.startsWith(u"data:"))
        return -1;
    const qsizetype base64 = trimmed.lastIndexOf(u"base64,");
    if (base64 < 0)
        return -1;
    QByteArray bytes = QByteArray::fromBase64(trimmed.sliced(base64 + 7).toLatin1());
    if (bytes.left(16).contains('<') || !isBitmapKind(pictureKindOf(bytes)))
        return -1;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    const QSize size = QImageReader(&buffer).size();
    if (!isSafePictureSize(size))
        return -1;
    return qint64(size.width()) * size.height();
}

bool isElement(QStringView qualifiedName, QStringView name)
{
    return qualifiedName == name
        || (qualifiedName.endsWith(name) && qualifiedName.size() > name.size()
            && qualifiedName[qualifiedName.size() - name.size() - 1] == u':');
}

// What a document has used of each limit so far.
struct SvgTotals
{
    qint64 elements = 0, gradientStops = 0, pathBytes = 0, textCharacters = 0, embeddedPixels = 0;

    bool withinLimits() const
    {
        using namespace PictureLimits;
        return elements <= MaxSvgElements && gradientStops <= MaxSvgGradientStops && pathBytes <= MaxSvgPathBytes
            && textCharacters <= MaxSvgTextCharacters && embeddedPixels <= MaxSvgEmbeddedPixels;
    }
};

// Adds an element's share to the totals; false when it names anything
// outside the document: an image that is not an embedded bitmap, a
// reference to anything but an element of the same document (links of <a>
// only name where a click would go).
bool countElement(const QXmlStreamReader &xml, SvgTotals &totals)
{
    const QStringView element = xml.qualifiedName();
    ++totals.elements;
    if (isElement(element, u"stop"))
        ++totals.gradientStops;
    for (const QXmlStreamAttribute &attribute : xml.attributes()) {
        const QStringView name = attribute.qualifiedName();
        if (name == u"d" || name == u"points") {
            totals.pathBytes += attribute.value().size();
            continue;
        }
        if (!isHref(name))
            continue;
        const QStringView value = attribute.value();
        if (isElement(element, u"image")) {
            const qint64 pixels = embeddedBitmapPixels(value);
            if (pixels < 0)
                return false;
            totals.embeddedPixels += pixels;
        } else if (!isElement(element, u"a") && !value.trimmed().isEmpty() && !value.trimmed().startsWith(u'#')) {
            return false;
        }
    }
    return true;
}

// Reads the whole document as Qt SVG does (no namespace processing) and
// finds what would reach outside it or beyond the limits: see
// countElement(), and a style-sheet instruction, which Qt SVG reads from
// the disk. External entities, @import rules, XInclude and references of
// <use> to other files are not followed by Qt SVG. A document that is not
// well formed, cut off for one, is refused too.
bool standsOnItsOwn(const QByteArray &text)
{
    // Entities are refused before any parsing: nested ones grow without
    // bound as they expand, and external ones name files. Only documents in
    // encodings that keep ASCII as it is start like SVG, so the byte search
    // finds every declaration.
    if (text.size() > PictureLimits::MaxSvgBytes || text.contains("<!ENTITY"))
        return false;
    QXmlStreamReader xml(text);
    xml.setNamespaceProcessing(false);
    SvgTotals totals;
    while (!xml.atEnd() && totals.withinLimits()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::DTD:
            if (!xml.entityDeclarations().isEmpty())
                return false;
            break;
        case QXmlStreamReader::ProcessingInstruction:
            if (xml.processingInstructionTarget().compare(u"xml-stylesheet", Qt::CaseInsensitive) == 0)
                return false;
            break;
        case QXmlStreamReader::StartElement:
            if (!countElement(xml, totals))
                return false;
            break;
        case QXmlStreamReader::Characters:
            if (!xml.isWhitespace())
                totals.textCharacters += xml.text().size();
            break;
        default:
            break;
        }
    }
    return !xml.hasError() && totals.withinLimits();
}

// Qt SVG's reading of a checked document, null when it finds none.
std::unique_ptr<QSvgRenderer> checkedRenderer(const QByteArray &text)
{
    // The start check also keeps gzip data inside gzip data from Qt SVG,
    // which would inflate it without a limit.
    if (!startsLikeSvg(text) || !standsOnItsOwn(text))
        return nullptr;
    auto renderer = std::make_unique<QSvgRenderer>(text);
    if (!renderer->isValid())
        return nullptr;
    return renderer;
}

} // namespace

QImage decodeSvgPicture(const QByteArray &bytes)
{
    const QByteArray text = bytes.startsWith(GzipMagic) ? inflateGzip(bytes, PictureLimits::MaxSvgBytes) : bytes;
    const std::unique_ptr<QSvgRenderer> renderer = checkedRenderer(text);
    if (!renderer || !isSafePictureSize(renderer->defaultSize()))
        return {};
    return renderSvg(*renderer, renderer->defaultSize());
}

QImage decodeConvertedSvg(const QByteArray &svg, QSize size)
{
    const std::unique_ptr<QSvgRenderer> renderer = checkedRenderer(svg);
    if (!renderer || !isSafePictureSize(size))
        return {};
    return renderSvg(*renderer, size);
}
