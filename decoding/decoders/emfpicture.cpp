// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

// Enhanced metafiles, converted by libemf2svg into SVG.

#include "decoders.h"
#include "fontguard.h"
#include "picturekinds.h"
#include "svgreader.h"

#include <emf2svg.h>

#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

namespace {

constexpr qsizetype HeaderMinimum = 88;
constexpr double HundredthsOfMmPerInch = 2540.0;
constexpr double ScreenDpi = 96.0;

qint32 dword(const QByteArray &bytes, qsizetype at)
{
    return qFromLittleEndian<qint32>(bytes.constData() + at);
}

void setDword(QByteArray &bytes, qsizetype at, qint32 value)
{
    qToLittleEndian<qint32>(value, bytes.data() + at);
}

quint32 unsignedDword(const QByteArray &bytes, qsizetype at)
{
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}

constexpr quint32 EndOfFile = 14;
constexpr qsizetype RecordMinimum = 8;
constexpr qsizetype DescriptionLength = 60, DescriptionOffset = 64;
constexpr qsizetype PixelFormatSize = 88, PixelFormatOffset = 92, PixelFormatHeader = 100;

bool isTextRecord(quint32 type)
{
    constexpr quint32 ExtTextOutA = 83, ExtTextOutW = 84, PolyTextOutA = 96, PolyTextOutW = 97, SmallTextOut = 108;
    return type == ExtTextOutA || type == ExtTextOutW || type == PolyTextOutA || type == PolyTextOutW
        || type == SmallTextOut;
}

// True when `length` bytes from `offset` lie inside the first `size` bytes.
bool lies(quint64 offset, quint64 length, quint64 size)
{
    return offset <= size && length <= size - offset;
}

// libemf2svg reads every record as long as its size says and the header's
// texts where their offsets point, without checking either against the
// file. So the records are walked here first: each must lie inside the file,
// be whole 32-bit words, and the last must be the end record; a pixel-format
// block must lie inside the header. The header's description texts are of
// no use to the picture and libemf2svg reads past them when they are
// damaged, so they are dropped. A metafile with more records or text than
// its SVG may hold is refused before libemf2svg builds that SVG. Empty when the records do not hold together.
std::optional<QByteArray> withCheckedRecords(const QByteArray &bytes)
{
    const quint32 headerSize = unsignedDword(bytes, 4);
    if (headerSize < HeaderMinimum || headerSize % 4 != 0 || headerSize > quint64(bytes.size()))
        return std::nullopt;
    if (headerSize >= PixelFormatHeader) {
        const quint32 formatSize = unsignedDword(bytes, PixelFormatSize);
        if (formatSize != 0 && !lies(unsignedDword(bytes, PixelFormatOffset), formatSize, headerSize))
            return std::nullopt;
    }
    qsizetype at = 0;
    quint32 records = 0;
    MetafileWork work;
    for (;;) {
        if (bytes.size() - at < RecordMinimum)
            return std::nullopt; // ends without the end record
        const quint32 type = unsignedDword(bytes, at);
        const quint32 size = unsignedDword(bytes, at + 4);
        if (size < RecordMinimum || size % 4 != 0 || size > quint64(bytes.size() - at))
            return std::nullopt;
        if (!work.add(size, isTextRecord(type)))
            return std::nullopt;
        at += size;
        ++records;
        if (type == EndOfFile)
            break;
    }
    QByteArray checked = bytes.left(at);
    setDword(checked, 48, qint32(at)); // file size in bytes
    setDword(checked, 52, qint32(records));
    setDword(checked, DescriptionLength, 0);
    setDword(checked, DescriptionOffset, 0);
    return checked;
}

// libemf2svg strokes every shape drawn without a pen with a 1-pixel line
// of its fill colour, against seams between neighbours; half of that line
// lies outside the shape, and every filled edge comes out blended where
// the metafile's own edge is sharp (libwmf draws no such line). Those
// strokes, and only they, are written exactly so: a pen's own width is
// written without "px".
QByteArray withoutPenlessStrokes(const QByteArray &svg)
{
    static const QByteArray Stroke = R"(stroke-width="1px" stroke="#)";
    constexpr qsizetype ColourAndEnd = 8; // RRGGBB" and a blank
    QByteArray out;
    qsizetype from = 0;
    for (qsizetype at = svg.indexOf(Stroke); at >= 0; at = svg.indexOf(Stroke, at + 1)) {
        const qsizetype end = at + Stroke.size() + ColourAndEnd;
        if (end > svg.size() || svg.at(end - 2) != '"' || svg.at(end - 1) != ' ')
            continue;
        out += QByteArrayView(svg).sliced(from, at - from);
        out += R"(stroke="none" )";
        from = end;
    }
    if (from == 0)
        return svg;
    out += QByteArrayView(svg).sliced(from);
    return out;
}

} // namespace

QImage decodeEnhancedMetafile(const QByteArray &original)
{
    if (original.size() < HeaderMinimum || original.size() > PictureLimits::MaxFileBytes)
        return {};
    const std::optional<QByteArray> checked = withCheckedRecords(original);
    if (!checked)
        return {};
    const QByteArray &bytes = *checked;
    // The frame (in 0.01 mm) is the picture's extent; the device size in
    // pixels and millimetres gives its place in device pixels.
    const double frameLeft = dword(bytes, 24), frameTop = dword(bytes, 28);
    const double frameRight = dword(bytes, 32), frameBottom = dword(bytes, 36);
    const double devicePixelsX = dword(bytes, 72), devicePixelsY = dword(bytes, 76);
    const double deviceMmX = dword(bytes, 80), deviceMmY = dword(bytes, 84);
    if (frameRight <= frameLeft || frameBottom <= frameTop || devicePixelsX <= 0 || devicePixelsY <= 0 || deviceMmX <= 0
        || deviceMmY <= 0)
        return {};
    const QSize size(int(std::lround((frameRight - frameLeft) * ScreenDpi / HundredthsOfMmPerInch)),
                     int(std::lround((frameBottom - frameTop) * ScreenDpi / HundredthsOfMmPerInch)));
    if (!isSafePictureSize(size))
        return {};

    // libemf2svg sizes its drawing to the header's bounds; putting the frame
    // there keeps the picture's margins.
    const double toDeviceX = devicePixelsX / (deviceMmX * 100.0);
    const double toDeviceY = devicePixelsY / (deviceMmY * 100.0);
    const auto toInt32 = [](double v) { return qint32(std::clamp(std::lround(v), -2147483647L, 2147483647L)); };
    QByteArray framed = bytes;
    setDword(framed, 8, toInt32(frameLeft * toDeviceX));
    setDword(framed, 12, toInt32(frameTop * toDeviceY));
    setDword(framed, 16, toInt32(frameRight * toDeviceX));
    setDword(framed, 20, toInt32(frameBottom * toDeviceY));

    generatorOptions options{};
    options.svgDelimiter = true;
    options.emfplus = true;
    options.imgWidth = size.width();
    options.imgHeight = size.height();
    char *svgText = nullptr;
    size_t svgLength = 0;
    int converted = 0;
    {
        const MetafileFontGuard fonts;
        converted = emf2svg(framed.data(), size_t(framed.size()), &svgText, &svgLength, &options);
    }
    const QByteArray svg = converted == 1 && svgText ? QByteArray(svgText, qsizetype(svgLength)) : QByteArray();
    std::free(svgText);
    return svg.isEmpty() ? QImage() : decodeConvertedSvg(withoutPenlessStrokes(svg), size);
}
