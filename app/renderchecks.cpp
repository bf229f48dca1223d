// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

#include "renderchecks.h"

#include "geojsonoutline.h"
#include "maplimits.h"
#include "outlinefile.h"
#include "renderoptions.h"

#include <QFileInfo>
#include <QImage>

#include <algorithm>

namespace {

QString quoted(const QString &fileName)
{
    return QLatin1Char('\'') + printable(fileName) + QLatin1Char('\'');
}

} // namespace

// Three outlines and no output (`a.map b.map c.map`) would replace the last
// outline with a picture: an output named as an outline, or an existing
// file that reads as one, is refused before anything is read or drawn.
QString outputLooksLikeAnOutline(const RenderOptions &options)
{
    if (options.toStandardOutput())
        return {};
    if (QFileInfo(options.outputFile).suffix().compare(QLatin1String("map"), Qt::CaseInsensitive) != 0
        && !readOutlineFile(options.outputFile))
        return {};
    return QStringLiteral("%1 looks like an outline: give the output name last").arg(quoted(options.outputFile));
}

QString cannotReadOutline(const QString &outlineFile, FileError why)
{
    if (why != FileError::NotValid)
        return QStringLiteral("cannot read outline %1: %2").arg(quoted(outlineFile), fileErrorText(why));
    // The session says only that it is no outline; the reader says what is wrong.
    QString fault;
    readOutlineFile(outlineFile, nullptr, &fault);
    return QStringLiteral("cannot read outline %1: not a valid outline file (%2)")
        .arg(quoted(outlineFile), fault.isEmpty() ? QStringLiteral("it changed meanwhile") : fault);
}

QString cannotReadOutline(const QString &outlineFile, const GeoJsonOutlines &read)
{
    return QStringLiteral("cannot read outline %1: %2")
        .arg(quoted(outlineFile), read.refusal.isEmpty() ? fileErrorText(read.error) : read.refusal);
}

// Every outline read before anything is drawn, and the lines their runs
// will draw counted against the limit: a map that would not fit in memory
// is refused at once, with its cost, instead of failing minutes later.
// Status 1 when an outline cannot be read, 2 when the map is too large.
int checkLineBudget(const RenderOptions &options, std::vector<GeoJsonOutlines> &geoJson, QString &error)
{
    qint64 lines = 0;
    const qint64 linesPerSegment = MapLimits::linesPerSegment(options.subdivision.subdivisions);
    geoJson.clear();
    for (const QString &outlineFile : options.outlines()) {
        GeoJsonOutlines &read = geoJson.emplace_back();
        if (isJsonFile(outlineFile)) {
            read = readGeoJsonOutlineFile(outlineFile);
            if (read.error != FileError::None) {
                error = cannotReadOutline(outlineFile, read);
                return 1;
            }
            for (const GeoJsonOutline &outline : read.outlines)
                lines += qint64(std::max<std::size_t>(outline.points.size(), 1) - 1) * linesPerSegment;
            continue;
        }
        FileError why = FileError::None;
        const std::optional<Outline> outline = readOutlineFile(outlineFile, &why);
        if (!outline) {
            error = cannotReadOutline(outlineFile, why);
            return 1;
        }
        if (outline->PointCount > 1)
            lines += qint64(outline->PointCount - 1) * linesPerSegment;
    }
    if (lines <= MapLimits::LargestRenderLines)
        return 0;
    error = QStringLiteral("this map would draw %1 lines; the limit is %2: use fewer subdivisions or islands")
                .arg(lines)
                .arg(MapLimits::LargestRenderLines);
    return 2;
}

QString outOfMemory(QSize picture)
{
    return QStringLiteral("out of memory: a %1x%2 picture needs %3 MiB")
        .arg(picture.width())
        .arg(picture.height())
        .arg(qint64(picture.width()) * picture.height() * 4 / (1024 * 1024));
}

// An enlarged raster picture is drawn apart from the canvas, and Qt tells
// its want of room only by a null image: after a failed write, asking for
// the same pixels again, now that the failed picture's are given back,
// tells that want from a fault of the file.
bool enlargedPictureFoundNoRoom(const RenderOptions &options, QSize canvas)
{
    const bool raster = options.format == PictureFormat::Bmp || options.format == PictureFormat::Png;
    return raster && options.scale > 1 && QImage(canvas * options.scale, QImage::Format_RGB32).isNull();
}
