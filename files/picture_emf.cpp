// Enhanced metafiles, converted by libemf2svg into SVG.

#include "files/metafiles.h"
#include "files/picture.h"

#include <emf2svg.h>

#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Turns enhanced metafile bytes into an image in two steps: libemf2svg writes SVG text, then
// renderSvg draws it at a size worked out here. The header's frame sets that size, and a copy of
// the bytes gets new bounds so the converter draws to the frame. Input that fails a size, header
// or conversion check gives a null image.
constexpr qsizetype HeaderMinimum = 88;
constexpr double HundredthsOfMmPerInch = 2540.0;
constexpr double ScreenDpi = 96.0;

// Does no bounds check: the caller's minimum of 88 bytes covers the last read, at 84.
qint32 dword(const QByteArray &bytes, qsizetype at)
{
    return qFromLittleEndian<qint32>(bytes.constData() + at);
}

void setDword(QByteArray &bytes, qsizetype at, qint32 value)
{
    qToLittleEndian<qint32>(value, bytes.data() + at);
}

} // namespace

QImage decodeEnhancedMetafile(const QByteArray &bytes)
{
    if (bytes.size() < HeaderMinimum || bytes.size() > PictureLimits::MaxFileBytes)
        return {};
    // The frame (in 0.01 mm) is the picture's extent; the device size in
    // pixels and millimetres gives its place in device pixels.
    const double frameLeft = dword(bytes, 24), frameTop = dword(bytes, 28);
    const double frameRight = dword(bytes, 32), frameBottom = dword(bytes, 36);
    const double devicePixelsX = dword(bytes, 72), devicePixelsY = dword(bytes, 76);
    const double deviceMmX = dword(bytes, 80), deviceMmY = dword(bytes, 84);
    if (frameRight <= frameLeft || frameBottom <= frameTop || devicePixelsX <= 0 || devicePixelsY <= 0
        || deviceMmX <= 0 || deviceMmY <= 0)
        return {};
    // A frame 2540 units wide is one inch, so 96 pixels. Subtracting in doubles keeps extreme
    // edges from overflowing.
    const QSize size(int(std::lround((frameRight - frameLeft) * ScreenDpi / HundredthsOfMmPerInch)),
                     int(std::lround((frameBottom - frameTop) * ScreenDpi / HundredthsOfMmPerInch)));
    if (!isSafePictureSize(size))
        return {};

    // libemf2svg sizes its drawing to the header's bounds; putting the frame
    // there keeps the picture's margins.
    const double toDeviceX = devicePixelsX / (deviceMmX * 100.0);
    // For 1000 pixels over 250 mm the factor is 0.04, so an edge at 2540 lands on 102.
    const double toDeviceY = devicePixelsY / (deviceMmY * 100.0);
    // A tiny device size can push an edge past 32 bits, so it is clamped before narrowing.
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
    const int converted = emf2svg(framed.data(), size_t(framed.size()), &svgText, &svgLength, &options);
    // The text is copied before its buffer is freed.
    const QByteArray svg = converted == 1 && svgText ? QByteArray(svgText, qsizetype(svgLength)) : QByteArray();
    std::free(svgText);
    return svg.isEmpty() ? QImage() : renderSvg(svg, size);
}
