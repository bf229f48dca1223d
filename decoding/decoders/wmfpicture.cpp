// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

// Windows metafiles, played by libwmf into SVG.

#include "decoders.h"
#include "picturekinds.h"
#include "svgreader.h"

#include <libwmf/api.h>
#include <libwmf/ipa.h>
#include <libwmf/macro.h>
#include <libwmf/svg.h>

#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>

namespace {

constexpr qsizetype PlaceableSize = 22;
constexpr qsizetype HeaderSize = 18;
constexpr double ScreenDpi = 96.0; // 15 twips to a pixel

// Record functions that set up the mapping from logical to device units.
constexpr quint16 SetMapMode = 0x0103;
constexpr quint16 SetWindowOrg = 0x020B;
constexpr quint16 SetWindowExt = 0x020C;
constexpr quint16 SetViewportOrg = 0x020D;
constexpr quint16 SetViewportExt = 0x020E;

quint16 word(const QByteArray &bytes, qsizetype at)
{
    return qFromLittleEndian<quint16>(bytes.constData() + at);
}

qint16 signedWord(const QByteArray &bytes, qsizetype at)
{
    return qFromLittleEndian<qint16>(bytes.constData() + at);
}

QByteArray words(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values) {
        const quint16 w = quint16(v);
        out += char(w & 0xFF);
        out += char(w >> 8);
    }
    return out;
}

QByteArray record(quint16 function, std::initializer_list<int> params)
{
    const quint32 size = 3 + quint32(params.size());
    return words({int(size & 0xFFFF), int(size >> 16), function}) + words(params);
}

constexpr quint16 EndOfFile = 0x0000;
constexpr quint16 TextOut = 0x0521;
constexpr quint16 ExtTextOut = 0x0A32;
constexpr int HeaderWords = 9;

// Where the bitmap of a record that carries one starts, in bytes from the
// record's start; 0 for other records.
constexpr quint16 DibBitBlt = 0x0940;
qsizetype bitmapOffset(quint16 function)
{
    switch (function) {
    case DibBitBlt:
        return 22;
    case 0x0B41: // DibStretchBlt
        return 26;
    case 0x0F43: // StretchDib
        return 28;
    case 0x0D33: // SetDibToDev
        return 24;
    case 0x0142: // DibCreatePatternBrush
        return 10;
    default:
        return 0;
    }
}

// The parts of a bitmap header that tell how much libwmf allocates.
struct BitmapClaim
{
    qint64 width = 0, height = 0, bitCount = 0, compression = 0, colours = 0, headerBytes = 0;
    qint64 rowBytes() const { return (width * bitCount + 31) / 32 * 4; }
};

constexpr qint64 Uncompressed = 0, RunLength8 = 1, RunLength4 = 2, BitFields = 3;

std::optional<BitmapClaim> bitmapClaim(const QByteArray &bytes, qsizetype at, qsizetype available)
{
    constexpr qsizetype CoreHeader = 12, InfoHeader = 40;
    const auto dword = [&bytes](qsizetype from) { return qFromLittleEndian<quint32>(bytes.constData() + from); };
    if (available < CoreHeader)
        return std::nullopt;
    const quint32 headerSize = dword(at);
    if (headerSize == CoreHeader)
        return BitmapClaim{word(bytes, at + 4), word(bytes, at + 6), word(bytes, at + 10), Uncompressed, 0, CoreHeader};
    if (headerSize < InfoHeader || headerSize > quint64(available))
        return std::nullopt;
    return BitmapClaim{qint32(dword(at + 4)), std::abs(qint64(qint32(dword(at + 8)))),
                       word(bytes, at + 14),  dword(at + 16),
                       dword(at + 32),        qint64(headerSize)};
}

// libwmf allocates a bitmap's colour table and pixels by the sizes its
// header claims, before it reads them: the picture must be of a safe size,
// of a known depth, and its colour table and uncompressed pixels must lie
// in the record. libwmf reads a bitmap from every such record that reaches
// the bitmap's place, also from one that ends there, with one exception: a
// DibBitBlt of 12 words, which has none. Shorter records it skips.
bool hasSafeBitmap(const QByteArray &bytes, qsizetype recordAt, quint32 size, quint16 function)
{
    const qsizetype offset = bitmapOffset(function);
    const qsizetype recordBytes = qsizetype(size) * 2;
    if (offset == 0 || recordBytes < offset || (function == DibBitBlt && size == 12))
        return true;
    const qsizetype available = recordBytes - offset;
    const std::optional<BitmapClaim> claim = bitmapClaim(bytes, recordAt + offset, available);
    if (!claim || claim->width <= 0 || claim->height <= 0 || claim->width > PictureLimits::MaxSide
        || claim->height > PictureLimits::MaxSide || !isSafePictureSize(QSize(int(claim->width), int(claim->height))))
        return false;
    const qint64 depth = claim->bitCount;
    if (depth != 1 && depth != 4 && depth != 8 && depth != 16 && depth != 24 && depth != 32)
        return false;
    const qint64 tableBytes = claim->colours * 4 + (claim->compression == BitFields ? 12 : 0);
    const qint64 room = available - claim->headerBytes;
    if (claim->compression == RunLength8 || claim->compression == RunLength4)
        return tableBytes <= room;
    if (claim->compression != Uncompressed && claim->compression != BitFields)
        return false;
    return tableBytes <= room && claim->rowBytes() * claim->height <= room - tableBytes;
}

// libwmf trusts the header: it allocates its record buffer by the header's
// longest-record field and reads each record as long as its size says. So
// every record is walked here first: each must lie inside the file, a
// bitmap in it must hold what it claims, and the last must be the end
// record. Every record becomes an SVG element or so, and text records lay
// out their text glyph by glyph, so a metafile whose SVG would be refused
// anyway is refused before it is played. The header then gets the true
// longest record and file size.
// Empty when the records do not hold together.
std::optional<QByteArray> withCheckedRecords(const QByteArray &bytes)
{
    const qsizetype headerAt = bytes.startsWith("\xD7\xCD\xC6\x9A") ? PlaceableSize : 0;
    if (bytes.size() < headerAt + HeaderSize || word(bytes, headerAt + 2) != HeaderWords)
        return std::nullopt;
    quint32 longestRecord = 3;
    qsizetype at = headerAt + HeaderSize;
    MetafileWork work;
    for (;;) {
        if (bytes.size() - at < 6)
            return std::nullopt; // ends without the end record
        const quint32 size = qFromLittleEndian<quint32>(bytes.constData() + at);
        const quint16 function = word(bytes, at + 4);
        if (size < 3 || size > quint32(bytes.size() - at) / 2 || !hasSafeBitmap(bytes, at, size, function))
            return std::nullopt;
        if (!work.add(qint64(size) * 2, function == TextOut || function == ExtTextOut))
            return std::nullopt;
        longestRecord = std::max(longestRecord, size);
        at += qsizetype(size) * 2;
        if (function == EndOfFile)
            break;
    }
    QByteArray checked = bytes.left(at);
    const quint32 fileWords = quint32((at - headerAt) / 2);
    qToLittleEndian<quint32>(fileWords, checked.data() + headerAt + 6);
    qToLittleEndian<quint32>(longestRecord, checked.data() + headerAt + 12);
    return checked;
}

struct Placeable
{
    int left, top, right, bottom, inch;
};

std::optional<Placeable> placeableHeader(const QByteArray &bytes)
{
    if (bytes.size() < PlaceableSize + HeaderSize || !bytes.startsWith("\xD7\xCD\xC6\x9A"))
        return std::nullopt;
    const Placeable p{signedWord(bytes, 6), signedWord(bytes, 8), signedWord(bytes, 10), signedWord(bytes, 12),
                      word(bytes, 14)};
    if (p.inch == 0 || p.right <= p.left || p.bottom <= p.top)
        return std::nullopt;
    return p;
}

// The picture's size in screen pixels: its frame at 96 pixels an inch.
QSize frameSize(const Placeable &p)
{
    return QSize(int(std::lround((p.right - p.left) * ScreenDpi / p.inch)),
                 int(std::lround((p.bottom - p.top) * ScreenDpi / p.inch)));
}

// A picture side in whole pixels; a side beyond the limit stays beyond it
// without overflowing.
int wholePixels(double extent)
{
    if (!(extent > 0))
        return 0;
    return int(std::min(std::ceil(extent), double(PictureLimits::MaxSide) + 1));
}

// A metafile that holds only the mapping records of `bytes` and then a
// rectangle on the picture's frame: the logical window when the file sets
// one, else the placeable header's rectangle. libwmf's own scan of it tells
// where the frame lies in its device units, whatever mapping the file uses.
QByteArray frameProbe(const QByteArray &bytes, const Placeable &p)
{
    QByteArray mapping;
    int longestRecord = 7; // the rectangle, in words
    int left = p.left, top = p.top, width = p.right - p.left, height = p.bottom - p.top;
    qsizetype at = PlaceableSize + HeaderSize;
    while (at + 6 <= bytes.size()) {
        const quint32 size = qFromLittleEndian<quint32>(bytes.constData() + at);
        const quint16 function = word(bytes, at + 4);
        if (size < 3 || size > quint32(bytes.size() - at) / 2 || (size == 3 && function == 0))
            break;
        const qsizetype length = qsizetype(size) * 2;
        switch (function) {
        case SetWindowOrg:
        case SetWindowExt:
            if (length >= 10) {
                const int y = signedWord(bytes, at + 6), x = signedWord(bytes, at + 8);
                (function == SetWindowOrg ? left : width) = x;
                (function == SetWindowOrg ? top : height) = y;
            }
            Q_FALLTHROUGH();
        case SetMapMode:
        case SetViewportOrg:
        case SetViewportExt:
            mapping += bytes.mid(at, length);
            longestRecord = std::max(longestRecord, int(size));
            break;
        default:
            break;
        }
        at += length;
    }
    const auto clamp16 = [](int v) { return std::clamp(v, -32768, 32767); };
    const QByteArray body = mapping + record(0x02FA, {5, 0, 0, 0, 0})               // CreatePenIndirect: no pen
        + record(0x012D, {0})                                                       // SelectObject
        + record(0x041B, {clamp16(top + height), clamp16(left + width), top, left}) // Rectangle
        + record(0x0000, {});
    const quint32 fileWords = quint32((HeaderSize + body.size()) / 2);
    const QByteArray header =
        words({1, 9, 0x0300, int(fileWords & 0xFFFF), int(fileWords >> 16), 1, longestRecord, 0, 0});
    return bytes.left(PlaceableSize) + header + body;
}

struct WmfDeleter
{
    void operator()(wmfAPI *api) const { wmf_api_destroy(api); }
};
using WmfHandle = std::unique_ptr<wmfAPI, WmfDeleter>;

WmfHandle openMetafile(QByteArray &bytes)
{
    wmfAPI *api = nullptr;
    wmfAPI_Options options{};
    options.function = wmf_svg_function;
    const unsigned long flags = WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL | WMF_OPT_NO_ERROR | WMF_OPT_NO_DEBUG;
    if (wmf_api_create(&api, flags, &options) != wmf_E_None) {
        if (api)
            wmf_api_destroy(api);
        return nullptr;
    }
    WmfHandle handle(api);
    if (wmf_mem_open(api, reinterpret_cast<unsigned char *>(bytes.data()), long(bytes.size())) != wmf_E_None)
        return nullptr;
    return handle;
}

std::optional<wmfD_Rect> scannedBox(QByteArray bytes)
{
    WmfHandle api = openMetafile(bytes);
    wmfD_Rect box{};
    if (!api || wmf_scan(api.get(), 0, &box) != wmf_E_None)
        return std::nullopt;
    return box;
}

// libwmf's SVG layer writes every colour as the nearest of the 147 SVG
// colour names, so (123, 45, 67) would come out as sienna. The SVG is
// written into this stream instead of libwmf's own, and each drawing call
// of the layer is wrapped so the stream knows the colours the call draws
// with: its brush (or pixel, or text) colour for "fill:", its pen colour
// for "stroke:". The layer writes each of those as one piece, whose name
// is replaced here by the exact colour. The layer also draws every fill
// half transparent when the background mode is transparent, though that
// mode only concerns the gaps of hatches and text: fills stay opaque.
struct ExactColourStream
{
    wmfStream stream{};
    wmfFunctionReference layer{}; // the SVG layer's own calls
    QByteArray svg;
    std::optional<wmfRGB> fill, stroke;
};

ExactColourStream *exactStream(wmfAPI *api)
{
    return static_cast<ExactColourStream *>(WMF_SVG_GetData(api)->out->context);
}

QByteArray hexColour(const wmfRGB &rgb)
{
    return '#' + QByteArray::number((rgb.r << 16) | (rgb.g << 8) | rgb.b, 16).rightJustified(6, '0');
}

// Replaces the colour name after `key` at the start of `piece` ("fill:" or
// the pixel's "style=\"fill:"), up to the end or the next ';'; "none" stays.
bool replacedName(QByteArray &piece, const char *key, const std::optional<wmfRGB> &colour)
{
    if (!colour || !piece.startsWith(key))
        return false;
    const qsizetype from = qsizetype(std::strlen(key));
    qsizetype to = piece.indexOf(';', from);
    if (to < 0)
        to = piece.size();
    if (piece.mid(from, to - from) == "none")
        return false;
    piece.replace(from, to - from, hexColour(*colour));
    return true;
}

int putExactColours(char *text, void *context)
{
    auto *stream = static_cast<ExactColourStream *>(context);
    QByteArray piece(text);
    if (piece == "fill-opacity:0.5; ")
        piece = "fill-opacity:1.0; ";
    else if (!replacedName(piece, "fill:", stream->fill) && !replacedName(piece, "style=\"fill:", stream->fill))
        replacedName(piece, "stroke:", stream->stroke);
    stream->svg += piece;
    return 0;
}

int resetExactColours(void *context)
{
    static_cast<ExactColourStream *>(context)->svg.clear();
    return 0;
}

// Calls the layer's own `call` with the stream set to the colours of `dc`.
template <typename Data>
void withColoursOf(wmfAPI *api, Data *data, void (*wmfFunctionReference::*call)(wmfAPI *, Data *))
{
    ExactColourStream *stream = exactStream(api);
    stream->fill = *WMF_BRUSH_COLOR(WMF_DC_BRUSH(data->dc));
    stream->stroke = *WMF_PEN_COLOR(WMF_DC_PEN(data->dc));
    (stream->layer.*call)(api, data);
    stream->fill.reset();
    stream->stroke.reset();
}

template <typename Data, void (*wmfFunctionReference::*Call)(wmfAPI *, Data *)>
void exactCall(wmfAPI *api, Data *data)
{
    withColoursOf(api, data, Call);
}

void exactPixel(wmfAPI *api, wmfDrawPixel_t *pixel)
{
    ExactColourStream *stream = exactStream(api);
    stream->fill = pixel->color;
    stream->layer.draw_pixel(api, pixel);
    stream->fill.reset();
}

void exactText(wmfAPI *api, wmfDrawText_t *text)
{
    ExactColourStream *stream = exactStream(api);
    stream->fill = *WMF_DC_TEXTCOLOR(text->dc);
    stream->layer.draw_text(api, text);
    stream->fill.reset();
}

// Puts the wrappers in place of the SVG layer's drawing calls.
void wrapLayer(wmfAPI *api, ExactColourStream &stream)
{
    auto *calls = static_cast<wmfFunctionReference *>(api->function_reference);
    stream.layer = *calls;
    using F = wmfFunctionReference;
    calls->draw_pie = exactCall<wmfDrawArc_t, &F::draw_pie>;
    calls->draw_chord = exactCall<wmfDrawArc_t, &F::draw_chord>;
    calls->draw_arc = exactCall<wmfDrawArc_t, &F::draw_arc>;
    calls->draw_ellipse = exactCall<wmfDrawArc_t, &F::draw_ellipse>;
    calls->draw_line = exactCall<wmfDrawLine_t, &F::draw_line>;
    calls->poly_line = exactCall<wmfPolyLine_t, &F::poly_line>;
    calls->draw_polygon = exactCall<wmfPolyLine_t, &F::draw_polygon>;
    calls->draw_polypolygon = exactCall<wmfPolyPoly_t, &F::draw_polypolygon>;
    calls->draw_rectangle = exactCall<wmfDrawRectangle_t, &F::draw_rectangle>;
    calls->region_frame = exactCall<wmfPolyRectangle_t, &F::region_frame>;
    calls->region_paint = exactCall<wmfPolyRectangle_t, &F::region_paint>;
    calls->draw_pixel = exactPixel;
    calls->draw_text = exactText;
}

QByteArray playToSvg(QByteArray bytes, const wmfD_Rect &frame, QSize size)
{
    WmfHandle api = openMetafile(bytes);
    wmfD_Rect box{};
    if (!api || wmf_scan(api.get(), 0, &box) != wmf_E_None)
        return {};
    ExactColourStream stream;
    stream.stream.context = &stream;
    stream.stream.sputs = putExactColours;
    stream.stream.reset = resetExactColours;
    wrapLayer(api.get(), stream);
    wmf_svg_t *svg = WMF_SVG_GetData(api.get());
    svg->out = &stream.stream;
    svg->bbox = frame;
    svg->width = unsigned(size.width());
    svg->height = unsigned(size.height());
    svg->flags |= WMF_SVG_INLINE_IMAGES;
    const bool played = wmf_play(api.get(), 0, &box) == wmf_E_None;
    svg->out = nullptr; // the stream ends here, before the handle
    return played ? stream.svg : QByteArray();
}

QImage decodeCheckedMetafile(const QByteArray &bytes)
{
    const std::optional<Placeable> placeable = placeableHeader(bytes);
    std::optional<wmfD_Rect> frame;
    QSize size;
    if (placeable) {
        size = frameSize(*placeable);
        if (isSafePictureSize(size))
            frame = scannedBox(frameProbe(bytes, *placeable));
    } else {
        // No frame in the file: the drawing's own extent, one unit a pixel.
        frame = scannedBox(bytes);
        if (frame)
            size = QSize(wholePixels(frame->BR.x - frame->TL.x), wholePixels(frame->BR.y - frame->TL.y));
    }
    if (!frame || !isSafePictureSize(size) || frame->BR.x <= frame->TL.x || frame->BR.y <= frame->TL.y)
        return {};
    const QByteArray svg = playToSvg(bytes, *frame, size);
    return svg.isEmpty() ? QImage() : decodeConvertedSvg(svg, size);
}

} // namespace

QImage decodeWindowsMetafile(const QByteArray &bytes)
{
    if (bytes.size() > PictureLimits::MaxFileBytes)
        return {};
    const std::optional<QByteArray> checked = withCheckedRecords(bytes);
    if (!checked)
        return {};
    return decodeCheckedMetafile(*checked);
}
