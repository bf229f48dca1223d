// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

#include "rendermap.h"

#include "coastline.h"
#include "decoderprocess.h"
#include "descriptorwriter.h"
#include "geojson.h"
#include "mapexport.h"
#include "maplimits.h"
#include "mapsession.h"
#include "mapthumbnail.h"
#include "renderoptions.h"
#include "replacefile.h"

#include <QFile>
#include <QImageWriter>

#include <algorithm>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Fitted into the square from the vectors, never enlarged; the whole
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

QStringList outlinesOf(const RenderOptions &options)
{
    return options.outlineFiles.isEmpty() ? QStringList{options.outlineFile} : options.outlineFiles;
}

ExportOptions exportOptionsOf(const RenderOptions &options)
{
    ExportOptions e{options.scale, options.transparentSea};
    e.landColour = options.landColour;
    e.geoBounds = options.geoBounds;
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
    for (const QString &outline : outlinesOf(options))
        if (output.isSameAs(FileIdentity::ofName(outline)))
            return QStringLiteral("cannot write %1: it is the outline %2").arg(name, quoted(outline));
    if (output.isSameAs(FileIdentity::ofName(options.underlayFile)))
        return QStringLiteral("cannot write %1: it is the underlay %2").arg(name, quoted(options.underlayFile));
    return {};
}

FileResult writeToStandardOutput(const ImageCanvas &canvas, const RenderOptions &options)
{
    DescriptorWriter out(STDOUT_FILENO);
    const bool written = writeMapPicture(out, canvas, options.format, exportOptionsOf(options));
    if (!out.finish())
        return {out.failure()};
    return {written ? FileError::None : FileError::WriteFailed};
}

} // namespace

int renderMap(const RenderOptions &options, QString &error, QStringList *notes)
{
    error = outputIsAnInput(options);
    if (!error.isEmpty())
        return 1;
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
            const QString decoderProblem =
                decoded.outcome == DecoderOutcome::NotStarted ? decoderProgramProblem() : QString();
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
    // Each outline as 新規作成, 開く and 地図化 would grow it, the canvas
    // kept between them; each run's lines are its island's.
    const QStringList outlines = outlinesOf(options);
    std::vector<std::size_t> runStarts;
    for (const QString &outlineFile : outlines) {
        session.newOutline();
        if (const FileResult opened = session.openOutline(outlineFile); !opened) {
            error = QStringLiteral("cannot read outline %1: %2")
                        .arg(quoted(outlineFile),
                             opened.error == FileError::NotValid ? QStringLiteral("not a valid outline file")
                                                                 : fileErrorText(opened.error));
            return 1;
        }

        // The whole run, one tick after another, as the timer would give them.
        session.startRun();
        runStarts.push_back(session.canvas().record().lines.size());
        while (session.timerRunning())
            session.tick();
    }
    if (notes && options.format == PictureFormat::GeoJson) {
        const PictureRecord &record = session.canvas().record();
        for (std::size_t i = 0; i < runStarts.size(); ++i) {
            const std::size_t end = i + 1 < runStarts.size() ? runStarts[i + 1] : record.lines.size();
            const std::vector<Coastline> coasts = coastlines(record, runStarts[i], end);
            if (std::none_of(coasts.begin(), coasts.end(), hasLength))
                notes->append(QStringLiteral("outline %1 has no length: its coast is written as a point, "
                                             "with no land")
                                  .arg(quoted(outlines[int(i)])));
        }
    }
    if (options.landColour && notes) {
        const PictureRecord &record = session.canvas().record();
        for (std::size_t i = 0; i < runStarts.size(); ++i) {
            const std::size_t end = i + 1 < runStarts.size() ? runStarts[i + 1] : record.lines.size();
            if (!anyClosed(record, runStarts[i], end))
                notes->append(QStringLiteral("outline %1 is open (its last point is not on its first): "
                                             "drawn without land")
                                  .arg(quoted(outlines[int(i)])));
        }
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
        if (const FileResult written = writeToStandardOutput(canvas, options); !written) {
            error = QStringLiteral("cannot write standard output: %1").arg(fileErrorText(written));
            return 1;
        }
        return 0;
    }
    if (const FileResult written =
            writeMapPicture(options.outputFile, canvas, options.format, exportOptionsOf(options));
        !written) {
        error = QStringLiteral("cannot write %1: %2").arg(quoted(options.outputFile), fileErrorText(written));
        return 1;
    }
    return 0;
}
