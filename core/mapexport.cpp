// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

#include "mapexport.h"

#include "bmpfile.h"
#include "maplimits.h"
#include "picturereplay.h"
#include "replacefile.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageWriter>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <charconv>
#include <cmath>
#include <variant>

namespace {

// Lines joined end to start, in one colour and width: one polyline.
struct Stroke
{
    QRgb colour;
    int width;
    // Two points at the start, and one more for each line joined on.
    std::vector<QPointF> points;
};

// At a grow, the area outside the smaller size had been cropped away: it is
// sea and underlay again, over whatever strokes reached into it.
struct Cover
{
    std::vector<QRect> rects;
};

using VectorItem = std::variant<Stroke, Cover>;

// The parts of `grown` outside `old`: a strip on the right, one below.
std::vector<QRect> uncoveredBy(const QSize &old, const QSize &grown)
{
    // From 100x80 to 120x90 the strips are (100, 0) of 20 by 90 and (0, 80) of 100 by 10. The
    // right one takes the full new height, so the lower one stops at the old width and they don't
    // overlap.
    std::vector<QRect> rects;
    if (grown.width() > old.width())
        rects.emplace_back(old.width(), 0, grown.width() - old.width(), grown.height());
    // The smaller width counts when the picture gets taller but narrower: from 100x80 to 60x90
    // there is no right strip, and the lower one is only 60 wide.
    const int w = std::min(old.width(), grown.width());
    if (grown.height() > old.height() && w > 0)
        rects.emplace_back(0, old.height(), w, grown.height() - old.height());
    return rects;
}

// Turns the record into strokes and covers in painting order. Both the SVG and the PDF writer draw
// this list from front to back, so a cover hides the strokes before it and none after it.
std::vector<VectorItem> vectorItems(const PictureRecord &record)
{
    std::vector<VectorItem> items;
    // Points into items, whose elements may move when it grows. Each insertion below therefore
    // either clears this pointer or sets it anew.
    Stroke *open = nullptr;
    QSize size = record.startSize;
    std::size_t nextResize = 0;
    const std::size_t count = record.lines.size();
    // Runs one step past the last line, so that resizes recorded after all lines are handled too;
    // that last step takes whatever resizes remain.
    for (std::size_t i = 0; i <= count; ++i) {
        for (; nextResize < record.resizes.size() && (record.resizes[nextResize].beforeLine <= i || i == count);
             ++nextResize) {
            const QSize grown = record.resizes[nextResize].size;
            std::vector<QRect> rects = uncoveredBy(size, grown);
            // A shrink uncovers nothing and leaves the open stroke open, but its size still
            // counts: 100x80 to 60x80 and back gives a cover at (60, 0) of 40 by 80.
            if (!rects.empty()) {
                items.emplace_back(Cover{std::move(rects)});
                open = nullptr;
            }
            size = grown;
        }
        if (i == count)
            break;
        const RecordedLine &l = record.lines[i];
        // Skipped without closing the open stroke, so a following line that starts at the stroke's
        // last point still joins it.
        if (!hasFiniteEnds(l))
            continue;
        const QPointF from(l.x1, l.y1);
        // The start must equal the last point exactly. A line that only comes close, or differs in
        // colour or width, begins a stroke of its own.
        if (open && open->colour == l.colour && open->width == l.width && open->points.back() == from) {
            open->points.emplace_back(l.x2, l.y2);
        } else {
            items.emplace_back(Stroke{l.colour, l.width, {from, QPointF(l.x2, l.y2)}});
            open = &std::get<Stroke>(items.back());
        }
    }
    return items;
}

// Qt's aliased pens of odd width light the pixels right of and below the
// mathematical line; a pixel (x, y) is the square from (x, y) to (x+1, y+1),
// so such lines lie half a pixel further on.
bool halfPixelOff(int width)
{
    return width % 2 == 1;
}

// Shortest text that reads back as the same value. The canvas gets its
// coordinates in single precision, and a float's shortest form is far
// shorter than its double's.
void appendNumber(QByteArray &out, double v)
{
    char buffer[32];
    // A value that survives the trip through float is written in float's shortest form: the float
    // nearest 0.1, held in a double, gives "0.1" instead of "0.10000000149011612". Other values
    // keep double precision. std::to_chars ignores the locale, so the decimal sign is a point.
    const float f = static_cast<float>(v);
    const auto result = double(f) == v ? std::to_chars(buffer, buffer + sizeof buffer, f)
                                       : std::to_chars(buffer, buffer + sizeof buffer, v);
    out.append(buffer, result.ptr - buffer);
}

void appendColour(QByteArray &out, QRgb colour)
{
    // HexRgb leaves alpha out and gives the "#rrggbb" form.
    out.append(QColor::fromRgb(colour).name(QColor::HexRgb).toLatin1());
}

// Encodes in memory, for embedding into the SVG; a failed encoding gives an empty array.
QByteArray pngBytes(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    return writer.write(image) ? bytes : QByteArray();
}

// A rectangle's position and size as attributes.
void appendRectAttributes(QByteArray &out, const QRect &r)
{
    // SVG takes a missing x or y as 0, so zeros are left out.
    if (r.x()) {
        out += " x=\"";
        appendNumber(out, r.x());
        out += '"';
    }
    if (r.y()) {
        out += " y=\"";
        appendNumber(out, r.y());
        out += '"';
    }
    out += " width=\"";
    appendNumber(out, r.width());
    out += "\" height=\"";
    appendNumber(out, r.height());
    out += '"';
}

// Builds the document by appending to m_out, with at most one stroke group open at a time. An
// object serves for one write, since a second would append to the first document; the record is
// held by reference and must outlive it.
class SvgWriter
{
public:
    explicit SvgWriter(const PictureRecord &record)
        : m_record(record)
    {
    }

    QByteArray write(int scale)
    {
        const QSize size = m_record.finalSize();
        m_out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                 "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
                 "version=\"1.1\" width=\"";
        // Only the outer size is scaled; the viewBox stays in canvas pixels, so coordinates below
        // are written as recorded. A 200x100 picture at scale 3 is 600px by 300px with a viewBox
        // of 200 by 100.
        appendNumber(m_out, size.width() * scale);
        m_out += "px\" height=\"";
        appendNumber(m_out, size.height() * scale);
        m_out += "px\" viewBox=\"0 0 ";
        appendNumber(m_out, size.width());
        m_out += ' ';
        appendNumber(m_out, size.height());
        m_out += "\">\n";
        // The starting ground must come first, as it defines the image "u" that later covers refer
        // to.
        writeGround({QRect(QPoint(0, 0), m_record.startSize)}, true);
        for (const VectorItem &item : vectorItems(m_record)) {
            if (const Stroke *s = std::get_if<Stroke>(&item))
                writeStroke(*s);
            else
                writeGround(std::get<Cover>(item).rects, false);
        }
        closeGroup();
        m_out += "</svg>\n";
        return m_out;
    }

private:
    // Sea, then the underlay, over `rects`. The first time the underlay is
    // embedded; later it is reused, clipped.
    void writeGround(const std::vector<QRect> &rects, bool first)
    {
        // Ground must stay outside a stroke group, or it would take on the group's half-pixel
        // shift.
        closeGroup();
        for (const QRect &r : rects) {
            m_out += "<rect";
            appendRectAttributes(m_out, r);
            m_out += " fill=\"";
            appendColour(m_out, m_record.sea);
            m_out += "\"/>\n";
        }
        const QImage &u = m_record.underlay;
        if (u.isNull())
            return;
        if (first) {
            m_out += "<image id=\"u\" width=\"";
            appendNumber(m_out, u.width());
            m_out += "\" height=\"";
            appendNumber(m_out, u.height());
            m_out += "\" preserveAspectRatio=\"none\" xlink:href=\"data:image/png;base64,";
            m_out += pngBytes(u).toBase64();
            m_out += "\"/>\n";
            return;
        }
        // A cover that lies wholly beside the underlay needs only the sea.
        const QRect underlayRect(QPoint(0, 0), u.size());
        bool touches = false;
        for (const QRect &r : rects)
            touches = touches || r.intersects(underlayRect);
        if (!touches)
            return;
        // The counter keeps ids unique within the document: c1, c2 and so on. The clip is the
        // union of the rectangles, so the reused image shows in the uncovered strips alone.
        const QByteArray id = "c" + QByteArray::number(++m_clips);
        m_out += "<clipPath id=\"" + id + "\">";
        for (const QRect &r : rects) {
            m_out += "<rect";
            appendRectAttributes(m_out, r);
            m_out += "/>";
        }
        m_out += "</clipPath>\n<use xlink:href=\"#u\" clip-path=\"url(#" + id + ")\"/>\n";
    }

    void writeStroke(const Stroke &s)
    {
        // Neighbouring strokes of one width share a group holding width, caps and shift. The
        // colour may change within it, so it is set on each path.
        if (s.width != m_groupWidth) {
            closeGroup();
            m_out += "<g fill=\"none\" shape-rendering=\"crispEdges\" stroke-linejoin=\"round\" stroke-linecap=\"";
            m_out += s.width > 1 ? "round" : "square";
            m_out += "\" stroke-width=\"";
            appendNumber(m_out, s.width);
            m_out += halfPixelOff(s.width) ? "\" transform=\"translate(.5 .5)\">\n" : "\">\n";
            m_groupWidth = s.width;
        }
        m_out += "<path stroke=\"";
        appendColour(m_out, s.colour);
        // Pairs after the first one following M are taken as line ends: "M1 2 3 4 5 6" runs from
        // (1, 2) over (3, 4) to (5, 6).
        m_out += "\" d=\"M";
        bool first = true;
        for (const QPointF &p : s.points) {
            if (!first)
                m_out += ' ';
            first = false;
            appendNumber(m_out, p.x());
            m_out += ' ';
            appendNumber(m_out, p.y());
        }
        m_out += "\"/>\n";
    }

    void closeGroup()
    {
        // Calling this with no group open writes nothing. The reset makes the next stroke open a
        // new group even if its width is the same.
        if (m_groupWidth)
            m_out += "</g>\n";
        m_groupWidth = 0;
    }

    const PictureRecord &m_record;
    QByteArray m_out;
    int m_groupWidth = 0; // width of the open group of strokes; 0 for none
    int m_clips = 0;
};

// The PDF's counterpart of writeGround. The underlay is drawn at its full size from the origin
// each time, and the clip lets only the given rectangles change; restoring the painter frees later
// strokes from that clip.
void paintGround(QPainter &painter, const PictureRecord &record, const std::vector<QRect> &rects)
{
    QRegion area;
    for (const QRect &r : rects)
        area += r;
    painter.save();
    painter.setClipRegion(area);
    for (const QRect &r : rects)
        painter.fillRect(r, QColor::fromRgb(record.sea));
    if (!record.underlay.isNull())
        painter.drawImage(QRect(QPoint(0, 0), record.underlay.size()), record.underlay);
    painter.restore();
}

bool writePdf(QIODevice &out, const PictureRecord &record, int scale)
{
    const QSize size = record.finalSize();
    QPdfWriter pdf(&out);
    pdf.setCreator(QStringLiteral("Orvane"));
    pdf.setTitle(QStringLiteral("Orvane"));
    // 96 pixels an inch, as on the screen; Qt keeps page sizes in whole points.
    pdf.setResolution(96);
    // A point is 1/72 inch: 400x300 pixels at scale 2 make 600 by 450 points.
    const QSizeF points = QSizeF(size) * scale * 72.0 / 96.0;
    // The layout has to be set before the painter begins, since the first page takes its size from
    // it.
    if (!pdf.setPageLayout(QPageLayout(QPageSize(points, QPageSize::Point, QString(), QPageSize::ExactMatch),
                                       QPageLayout::Portrait, QMarginsF())))
        return false;
    QPainter painter;
    if (!painter.begin(&pdf))
        return false;
    // Qt would store the underlay as a JPEG otherwise.
    painter.setRenderHint(QPainter::LosslessImageRendering);
    painter.scale(scale, scale);
    paintGround(painter, record, {QRect(QPoint(0, 0), record.startSize)});
    for (const VectorItem &item : vectorItems(record)) {
        if (const Stroke *s = std::get_if<Stroke>(&item)) {
            painter.setPen(canvasPen(s->colour, s->width));
            // The same shift as in the SVG groups, in canvas pixels because the painter is already
            // scaled. It is taken back after each stroke, so shifts do not add up or move a cover.
            const double off = halfPixelOff(s->width) ? 0.5 : 0.0;
            painter.translate(off, off);
            painter.drawPolyline(s->points.data(), int(s->points.size()));
            painter.translate(-off, -off);
        } else {
            paintGround(painter, record, std::get<Cover>(item).rects);
        }
    }
    return painter.end();
}

// Expects the underlay's size in the picture's own pixels, already scaled. Sea-coloured pixels
// within that rectangle stay opaque, as they may belong to the underlay.
QImage transparentSea(const QImage &picture, QRgb sea, const QSize &underlaySize)
{
    QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    const QRect underlay(QPoint(0, 0), underlaySize);
    // Opaque pixels carry alpha 255 in ARGB32, so the sea is compared in that form: 0x3366cc is
    // looked for as 0xff3366cc and replaced by 0x003366cc.
    const QRgb opaqueSea = sea | 0xff000000u;
    for (int y = 0; y < image.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (row[x] == opaqueSea && !underlay.contains(x, y))
                row[x] = sea & 0x00ffffffu;
        }
    }
    return image;
}

} // namespace

PictureFormat pictureFormatForName(const QString &fileName)
{
    // Only the part after the last dot counts: "map.svg.PNG" is a PNG, and a name without a dot
    // falls through to BMP.
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("png"))
        return PictureFormat::Png;
    if (suffix == QLatin1String("svg"))
        return PictureFormat::Svg;
    if (suffix == QLatin1String("pdf"))
        return PictureFormat::Pdf;
    return PictureFormat::Bmp;
}

QByteArray mapSvg(const PictureRecord &record, int scale)
{
    return SvgWriter(record).write(scale);
}

bool writeMapPicture(const QString &fileName, const PictureRecord &record, const QImage &persistentImage,
                     PictureFormat format, const ExportOptions &options)
{
    const int scale = options.scale;
    // Refused before anything is drawn or a file is touched.
    if (scale < 1 || scale > MaxReplayScale || (options.transparentSea && format != PictureFormat::Png))
        return false;
    // A lambda, so that the vector formats never pay for a replay.
    const auto raster = [&] { return scale == 1 ? persistentImage : replayRecord(record, scale); };
    switch (format) {
    case PictureFormat::Bmp:
        return writeBmpFile(fileName, raster());
    case PictureFormat::Png: {
        QImage image = raster();
        if (image.isNull())
            return false;
        // Without an underlay the size is 0 by 0, which contains no pixel, so sea pixels
        // everywhere turn transparent. The other branch drops any alpha channel.
        image = options.transparentSea ? transparentSea(image, record.sea, record.underlay.size() * scale)
                                       : image.convertToFormat(QImage::Format_RGB32);
        // 96 dpi whatever the screen, so the same map always gives the same file.
        image.setDotsPerMeterX(MapLimits::DotsPerMetre);
        image.setDotsPerMeterY(MapLimits::DotsPerMetre);
        return replaceFile(fileName, [&image](QIODevice &out) { return QImageWriter(&out, "png").write(image); });
    }
    case PictureFormat::Svg: {
        // A picture without area has no page or viewBox to draw on, so it fails before replaceFile
        // is called.
        if (record.finalSize().isEmpty())
            return false;
        const QByteArray svg = mapSvg(record, scale);
        // A short write counts as a failure too, since the byte count must match the whole
        // document.
        return replaceFile(fileName, [&svg](QIODevice &out) { return out.write(svg) == svg.size(); });
    }
    case PictureFormat::Pdf:
        if (record.finalSize().isEmpty())
            return false;
        return replaceFile(fileName, [&](QIODevice &out) { return writePdf(out, record, scale); });
    }
    return false;
}
