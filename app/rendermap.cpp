// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

#include "rendermap.h"

#include "canvasexport.h"
#include "coastline.h"
#include "decoderprocess.h"
#include "descriptorwriter.h"
#include "geojson.h"
#include "geojsonoutline.h"
#include "maplimits.h"
#include "mapsession.h"
#include "mapthumbnail.h"
#include "renderchecks.h"
#include "renderoptions.h"
#include "replacefile.h"

#include <QFile>
#include <QImageWriter>

#include <algorithm>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Fitted into the square from the vectors, shrunk or enlarged; the whole
// outline, wherever it lies, and the canvas when a size or an underlay gave it one.
// Written in place: a file manager may read it through a descriptor it
// opened before it ran the renderer.
FileResult writeThumbnail(const QString &fileName, const ImageCanvas &canvas, const RenderOptions &options)
{
    std::optional<QRect> shown;
    if (options.size || !options.underlayFile.isEmpty())
        shown = QRect(QPoint(0, 0), canvas.record().finalSize());
    const QImage image = mapThumbnail(canvas.record(), *options.thumbnailSize, shown);
    if (image.isNull())
        return {FileError::WriteFailed};
    return writeFileInPlace(fileName, [&image](QIODevice &out) { return QImageWriter(&out, "png").write(image); });
}

QString quoted(const QString &fileName)
{
    return QLatin1Char('\'') + printable(fileName) + QLatin1Char('\'');
}

ExportOptions exportOptionsOf(const RenderOptions &options, QStringList *notes)
{
    ExportOptions e{options.scale, options.transparentSea};
    e.landColour = options.landColour;
    e.geoBounds = options.geoBounds;
    e.notes = notes;
    return e;
}

// The file a name or a descriptor stands for, symbolic links followed.
struct FileIdentity
{
    dev_t device = 0;
    ino_t inode = 0;
    bool exists = false;

    static FileIdentity ofName(const QString &fileName)
    {
        struct stat info
        {
        };
        if (fileName.isEmpty() || ::stat(QFile::encodeName(fileName).constData(), &info) != 0)
            return {};
        return {info.st_dev, info.st_ino, true};
    }
    static FileIdentity ofDescriptor(int fd)
    {
        struct stat info
        {
        };
        if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
            return {};
        return {info.st_dev, info.st_ino, true};
    }
    bool isSameAs(const FileIdentity &o) const { return exists && o.exists && device == o.device && inode == o.inode; }
};

// The output must not be one of the inputs, whatever names or links lead
// to it, or writing it would destroy what it is made from, as cp refuses.
QString outputIsAnInput(const RenderOptions &options)
{
    const FileIdentity output = options.toStandardOutput() ? FileIdentity::ofDescriptor(STDOUT_FILENO)
                                                           : FileIdentity::ofName(options.outputFile);
    const QString name = options.toStandardOutput() ? QStringLiteral("standard output") : quoted(options.outputFile);
    for (const QString &outline : options.outlines())
        if (output.isSameAs(FileIdentity::ofName(outline)))
            return QStringLiteral("cannot write %1: it is the outline %2").arg(name, quoted(outline));
    if (output.isSameAs(FileIdentity::ofName(options.underlayFile)))
        return QStringLiteral("cannot write %1: it is the underlay %2").arg(name, quoted(options.underlayFile));
    return {};
}

FileResult writeToStandardOutput(const ImageCanvas &canvas, const RenderOptions &options, QStringList *notes)
{
    DescriptorWriter out(STDOUT_FILENO);
    const bool written = writeMapPicture(out, canvas, options.format, exportOptionsOf(options, notes));
    if (!out.finish())
        return {out.failure()};
    return {written ? FileError::None : FileError::WriteFailed};
}

// The whole run over the session's outline, one tick after another, as the
// timer would give them. `firstLine` is where the file's lines begin: a run
// that repeats the one before takes the place of its lines.
void growOutline(MapSession &session, std::size_t &firstLine)
{
    session.startRun();
    while (session.timerRunning())
        session.tick();
    firstLine = std::min(firstLine, session.runFirstLine());
}

// An outline of any length, grown as runs over outlines of at most 200
// points, each starting on the point where the one before ended: one
// coast, as one run would grow it.
void growPoints(MapSession &session, const std::vector<QPoint> &points, std::size_t &firstLine)
{
    constexpr std::size_t Capacity = Outline::Capacity;
    std::size_t first = 0;
    do {
        const std::size_t count = std::min(Capacity, points.size() - first);
        Outline outline;
        outline.PointCount = std::int16_t(count);
        for (std::size_t i = 0; i < count; ++i) {
            outline.PointX[i + 1] = std::int16_t(points[first + i].x());
            outline.PointY[i + 1] = std::int16_t(points[first + i].y());
        }
        session.newOutline();
        session.restoreOutline(outline, count >= 2);
        growOutline(session, firstLine);
        first += count - 1;
    } while (first + 1 < points.size());
}

} // namespace

int renderMap(const RenderOptions &options, QString &error, QStringList *notes)
{
    error = outputIsAnInput(options);
    if (!error.isEmpty())
        return 1;
    error = outputLooksLikeAnOutline(options);
    if (!error.isEmpty())
        return 2;
    std::vector<GeoJsonOutlines> geoJson;
    if (const int status = checkLineBudget(options, geoJson, error); status != 0)
        return status;
    MapSession session;
    // The settings, as the colour and width windows would give them, on the
    // canvas as the program starts it; then its size. A new sea colour
    // makes a new picture, so the large one is made only once.
    session.setSeaColour(options.seaColour);
    session.setLineColour(options.lineColour);
    session.setPenWidth(options.lineWidth);
    session.setSubdivision(options.subdivision);
    session.resizeCanvas(options.size.value_or(MapLimits::StartCanvasSize));
    if (!options.underlayFile.isEmpty()) {
        const DecodedPicture decoded = decodeInDecoderProcess(options.underlayFile, decoderProgramPath());
        const QImage &underlay = decoded.picture;
        if (!session.setUnderlay(underlay)) {
            const QString decoderProblem = decoded.outcome != DecoderOutcome::NotStarted ? QString()
                : !decoded.problem.isEmpty()                                             ? decoded.problem
                                                                                         : decoderProgramProblem();
            error = QStringLiteral("cannot read underlay %1: %2")
                        .arg(quoted(options.underlayFile),
                             decoded.fileError != FileError::None ? fileErrorText(decoded.fileError)
                                 : !decoderProblem.isEmpty()
                                 ? decoderProblem
                                 : QStringLiteral("not a picture that can be read, or too large"));
            return 1;
        }
        // Before anything is drawn at its scale.
        error = tooLargeToDraw(options, options.size.value_or(underlay.size()));
        if (!error.isEmpty())
            return 2;
        if (options.size)
            session.resizeCanvas(*options.size);
    }
    // Qt gives a null image where the canvas's pixels found no room, and
    // nothing would be drawn on it.
    if (const QImage &image = session.canvas().persistentImage(); image.isNull()) {
        error = outOfMemory(session.canvas().size());
        return 1;
    }
    // Each outline as 新規作成, 開く and 地図化 would grow it, the canvas
    // kept between them; each file's runs' lines are its islands'.
    const QStringList outlines = options.outlines();
    for (qsizetype i = 0; i < outlines.size(); ++i) {
        const QString &outlineFile = outlines[i];
        std::size_t firstLine = session.canvas().record().lines.size();
        if (isJsonFile(outlineFile)) {
            for (const GeoJsonOutline &outline : geoJson[std::size_t(i)].outlines)
                growPoints(session, outline.points, firstLine);
        } else {
            session.newOutline();
            if (const FileResult opened = session.openOutline(outlineFile); !opened) {
                error = cannotReadOutline(outlineFile, opened.error);
                return 1;
            }
            growOutline(session, firstLine);
        }
        const PictureRecord &record = session.canvas().record();
        if (notes && options.format == PictureFormat::GeoJson) {
            const std::vector<Coastline> coasts = coastlines(record, firstLine, record.lines.size());
            if (std::none_of(coasts.begin(), coasts.end(), hasLength))
                notes->append(QStringLiteral("outline %1 has no length: its coast is written as a point, "
                                             "with no land")
                                  .arg(quoted(outlineFile)));
        }
        if (options.landColour && notes && !anyClosed(record, firstLine, record.lines.size()))
            notes->append(QStringLiteral("outline %1 is open (its last point is not on its first): "
                                         "drawn without land")
                              .arg(quoted(outlineFile)));
    }

    const ImageCanvas &canvas = session.canvas();
    if (options.thumbnailSize) {
        if (const FileResult written = writeThumbnail(options.outputFile, canvas, options); !written) {
            error = QStringLiteral("cannot write %1: %2").arg(quoted(options.outputFile), fileErrorText(written));
            return 1;
        }
        return 0;
    }
    if (options.toStandardOutput()) {
        if (const FileResult written = writeToStandardOutput(canvas, options, notes); !written) {
            error = QStringLiteral("cannot write standard output: %1").arg(fileErrorText(written));
            return 1;
        }
        return 0;
    }
    if (const FileResult written =
            writeMapPicture(options.outputFile, canvas, options.format, exportOptionsOf(options, notes));
        !written) {
        error = enlargedPictureFoundNoRoom(options, canvas.size())
            ? outOfMemory(canvas.size() * options.scale)
            : QStringLiteral("cannot write %1: %2").arg(quoted(options.outputFile), fileErrorText(written));
        return 1;
    }
    return 0;
}
