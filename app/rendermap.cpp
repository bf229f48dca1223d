// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

#include "rendermap.h"

#include "coastline.h"
#include "descriptorwriter.h"
#include "mapexport.h"
#include "maplimits.h"
#include "mapsession.h"
#include "decoderprocess.h"
#include "renderoptions.h"
#include "replacefile.h"

#include <QFile>
#include <QImageWriter>

#include <algorithm>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// A thumbnail shows the whole outline: without a size of its own the canvas
// grows past the start size to hold every point, with room for the
// coastline's bumps.
QSize canvasHolding(const Outline &outline)
{
    constexpr int LargestSide = MapLimits::LargestThumbnailSide;
    int width = MapLimits::StartCanvasSize.width(), height = MapLimits::StartCanvasSize.height();
    for (int i = 1; i <= outline.PointCount; ++i) {
        width = std::max(width, outline.PointX[i] + outline.PointX[i] / 10 + 1);
        height = std::max(height, outline.PointY[i] + outline.PointY[i] / 10 + 1);
    }
    return {std::min(width, LargestSide), std::min(height, LargestSide)};
}

// Fitted into the square, never enlarged; smoothed, since a thumbnail is
// looked at, not measured.
FileResult writeThumbnail(const QString &fileName, const QImage &picture, int side)
{
    QImage image = picture.convertToFormat(QImage::Format_RGB32);
    if (image.width() > side || image.height() > side)
        image = image.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    if (image.isNull())
        return {FileError::WriteFailed};
    return replaceFile(fileName, [&image](QIODevice &out) { return QImageWriter(&out, "png").write(image); });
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
    session.resizeCanvas(options.size.value_or(MapLimits::StartCanvasSize));
    if (!options.underlayFile.isEmpty()) {
        const DecodedPicture decoded = decodeInDecoderProcess(options.underlayFile, decoderProgramPath());
        const QImage &underlay = decoded.picture;
        if (!session.setUnderlay(underlay)) {
            error = QStringLiteral("cannot read underlay %1: %2")
                        .arg(quoted(options.underlayFile),
                             decoded.fileError != FileError::None
                                 ? fileErrorText(decoded.fileError)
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
        FileError outlineError = FileError::None;
        if (!session.openOutline(outlineFile, &outlineError)) {
            error = QStringLiteral("cannot read outline %1: %2")
                        .arg(quoted(outlineFile),
                             outlineError == FileError::NotValid ? QStringLiteral("not a valid outline file")
                                                                 : fileErrorText(outlineError));
            return 1;
        }
        if (options.thumbnailSize && !options.size && options.underlayFile.isEmpty())
            session.resizeCanvas(canvasHolding(session.outline()));

        // The whole run, one tick after another, as the timer would give them.
        session.startRun();
        runStarts.push_back(session.canvas().record().lines.size());
        while (session.timerRunning())
            session.tick();
    }
    if (options.landColour && notes) {
        const PictureRecord &record = session.canvas().record();
        for (std::size_t i = 0; i < runStarts.size(); ++i) {
            const std::size_t end = i + 1 < runStarts.size() ? runStarts[i + 1] : record.lines.size();
            if (!anyClosed(coastlines(record, runStarts[i], end)))
                notes->append(QStringLiteral("outline %1 is open (its last point is not on its first): "
                                             "drawn without land")
                                  .arg(quoted(outlines[int(i)])));
        }
    }

    const ImageCanvas &canvas = session.canvas();
    if (options.thumbnailSize) {
        if (const FileResult written =
                writeThumbnail(options.outputFile, canvas.persistentImage(), *options.thumbnailSize);
            !written) {
            error = QStringLiteral("cannot write %1: %2").arg(quoted(options.outputFile), fileErrorText(written.error));
            return 1;
        }
        return 0;
    }
    if (options.toStandardOutput()) {
        if (const FileResult written = writeToStandardOutput(canvas, options); !written) {
            error = QStringLiteral("cannot write standard output: %1").arg(fileErrorText(written.error));
            return 1;
        }
        return 0;
    }
    if (const FileResult written =
            writeMapPicture(options.outputFile, canvas, options.format, exportOptionsOf(options));
        !written) {
        error = QStringLiteral("cannot write %1: %2").arg(quoted(options.outputFile), fileErrorText(written.error));
        return 1;
    }
    return 0;
}
