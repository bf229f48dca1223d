// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

#include "mapexport.h"

#include "bmpfile.h"
#include "coastline.h"
#include "geojson.h"
#include "landfill.h"
#include "landshape.h"
#include "maplimits.h"
#include "mappage.h"
#include "mapsvg.h"
#include "pdfpagebox.h"
#include "picturereplay.h"
#include "replacefile.h"
#include "vectorpicture.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageWriter>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <cmath>

namespace {

bool writePdf(QIODevice &out, const PictureRecord &record, int scale, bool transparentSea, const Land *land,
              QStringList *notes)
{
    const QSize size = record.finalSize();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter pdf(&buffer);
    pdf.setCreator(QStringLiteral("Orvane"));
    pdf.setTitle(QStringLiteral("Orvane"));
    // 96 pixels an inch, as on the screen.
    pdf.setResolution(96);
    const QSizeF points = QSizeF(size) * scale * 72.0 / 96.0;
    const int userUnit = pdfUserUnit(points);
    const QSizeF units = points / userUnit;
    // Rounded up, so the box only ever shrinks to the drawing.
    const QSizeF wholeUnits(std::ceil(units.width()), std::ceil(units.height()));
    if (!pdf.setPageLayout(QPageLayout(QPageSize(wholeUnits, QPageSize::Point, QString(), QPageSize::ExactMatch),
                                       QPageLayout::Portrait, QMarginsF())))
        return false;
    QPainter painter;
    if (!painter.begin(&pdf))
        return false;
    paintMapInto(painter, record, QRectF(QPointF(0, 0), QSizeF(size) * scale / userUnit), !transparentSea, land);
    if (!painter.end())
        return false;
    buffer.close();
    // Should Qt ever write its page box otherwise, the page stays Qt's,
    // at most a unit larger, rather than no PDF at all.
    QString note;
    bytes = withExactPageBox(std::move(bytes), units, userUnit, &note);
    if (!note.isEmpty()) {
        if (notes)
            notes->append(note);
        else
            qWarning("Orvane: %s", qPrintable(note));
    }
    return out.write(bytes) == bytes.size();
}

// In place where the picture is the caller's alone: a replayed picture is
// not held twice.
QImage transparentSea(QImage image, QRgb sea, const QSize &underlaySize)
{
    image.convertTo(QImage::Format_ARGB32);
    const QRect underlay(QPoint(0, 0), underlaySize);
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

bool writeMapPicture(QIODevice &out, const PictureRecord &record, const QImage &persistentImage, PictureFormat format,
                     const ExportOptions &options)
{
    const int scale = options.scale;
    if (scale < 1 || scale > MaxReplayScale || (options.transparentSea && format == PictureFormat::Bmp))
        return false;
    // At 1x the canvas's own pixels; enlarged, what the vectors draw.
    const auto raster = [&] {
        if (scale > 1)
            return enlargedVectorPicture(record, scale);
        return !persistentImage.isNull() ? persistentImage : replayRecord(record);
    };
    std::optional<Land> land;
    if (options.landColour && format != PictureFormat::GeoJson)
        land = landOf(record, *options.landColour);
    const auto rasterWithLand = [&] { return land ? withLand(raster(), record, *land, scale) : raster(); };
    switch (format) {
    case PictureFormat::Bmp:
        if (land) {
            // The land laid on each row as it is written: the canvas's
            // picture is read, never copied.
            const QImage image = raster();
            const LandRows rows(record, *land, scale, image);
            return writeBmp(
                out, image,
                [&rows](int row, const QRgb *pixels, unsigned char *bytes) { rows.bmpRow(row, pixels, bytes); },
                MapLimits::dotsPerMetre(scale));
        }
        return writeBmp(out, raster(), MapLimits::dotsPerMetre(scale));
    case PictureFormat::Png: {
        QImage image = rasterWithLand();
        if (image.isNull())
            return false;
        if (options.transparentSea)
            image = transparentSea(std::move(image), record.sea, record.underlay.size() * scale);
        else if (image.format() != QImage::Format_RGB32)
            image.convertTo(QImage::Format_RGB32);
        // 96 dpi times the scale whatever the screen, so the same map always
        // gives the same file and prints at its size; the canvas's pictures
        // are made at 96, and stay unshared at scale 1.
        if (const int dots = MapLimits::dotsPerMetre(scale);
            image.dotsPerMeterX() != dots || image.dotsPerMeterY() != dots) {
            image.setDotsPerMeterX(dots);
            image.setDotsPerMeterY(dots);
        }
        return QImageWriter(&out, "png").write(image);
    }
    case PictureFormat::Svg: {
        if (record.finalSize().isEmpty())
            return false;
        const QByteArray svg = mapSvg(record, scale, options.transparentSea, land ? &*land : nullptr);
        return out.write(svg) == svg.size();
    }
    case PictureFormat::Pdf:
        // Qt's PDF engine does not look at what its device answers; the
        // device the file commands give it fails the whole file instead.
        return !record.finalSize().isEmpty()
            && writePdf(out, record, scale, options.transparentSea, land ? &*land : nullptr, options.notes);
    case PictureFormat::GeoJson: {
        const std::vector<Coastline> coasts = coastlines(record);
        const QByteArray json =
            coastGeoJson(coasts, landAreas(coasts), options.landColour, options.geoBounds, record.finalSize());
        return out.write(json) == json.size();
    }
    }
    return false;
}

PictureFormat pictureFormatForName(const QString &fileName)
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("png"))
        return PictureFormat::Png;
    if (suffix == QLatin1String("svg"))
        return PictureFormat::Svg;
    if (suffix == QLatin1String("pdf"))
        return PictureFormat::Pdf;
    if (suffix == QLatin1String("geojson"))
        return PictureFormat::GeoJson;
    return PictureFormat::Bmp;
}

FileResult writeMapPicture(const QString &fileName, const PictureRecord &record, PictureFormat format,
                           const ExportOptions &options)
{
    return replaceFile(fileName,
                       [&](QIODevice &out) { return writeMapPicture(out, record, QImage(), format, options); });
}
