// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

#include "rendermap.h"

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
    if (output.isSameAs(FileIdentity::ofName(options.outlineFile)))
        return QStringLiteral("cannot write %1: it is the outline %2").arg(name, quoted(options.outlineFile));
    if (output.isSameAs(FileIdentity::ofName(options.underlayFile)))
        return QStringLiteral("cannot write %1: it is the underlay %2").arg(name, quoted(options.underlayFile));
    return {};
}

FileResult writeToStandardOutput(const ImageCanvas &canvas, const RenderOptions &options)
{
    DescriptorWriter out(STDOUT_FILENO);
    const bool written = writeMapPicture(out, canvas, options.format, {options.scale, options.transparentSea});
    if (!out.finish())
        return {out.failure()};
    return {written ? FileError::None : FileError::WriteFailed};
}

} // namespace

int renderMap(const RenderOptions &options, QString &error)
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
    FileError outlineError = FileError::None;
    if (!session.openOutline(options.outlineFile, &outlineError)) {
        error = QStringLiteral("cannot read outline %1: %2")
                    .arg(quoted(options.outlineFile),
                         outlineError == FileError::NotValid ? QStringLiteral("not a valid outline file")
                                                             : fileErrorText(outlineError));
        return 1;
    }
    if (options.thumbnailSize && !options.size && options.underlayFile.isEmpty())
        session.resizeCanvas(canvasHolding(session.outline()));

    // The whole run, one tick after another, as the timer would give them.
    session.startRun();
    while (session.timerRunning())
        session.tick();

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
            writeMapPicture(options.outputFile, canvas, options.format, {options.scale, options.transparentSea});
        !written) {
        error = QStringLiteral("cannot write %1: %2").arg(quoted(options.outputFile), fileErrorText(written.error));
        return 1;
    }
    return 0;
}
