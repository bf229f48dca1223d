// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

#include "rendermap.h"

#include "mapexport.h"
#include "mapsession.h"
#include "decoderprocess.h"
#include "renderoptions.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QSize StartCanvasSize(401, 310);

QString whyUnreadable(const QString &fileName, const QString &whatItIsNot)
{
    const QFileInfo info(fileName);
    if (!info.exists())
        return QStringLiteral("no such file");
    if (!info.isFile())
        return QStringLiteral("not a regular file");
    if (!info.isReadable())
        return QStringLiteral("permission denied");
    return whatItIsNot;
}

QString whyUnwritable(const QString &fileName)
{
    const QFileInfo info(fileName);
    if (info.exists() && !info.isFile())
        return QStringLiteral("not a regular file");
    if (info.exists() && !info.isWritable())
        return QStringLiteral("the file is read-only");
    if (!info.absoluteDir().exists())
        return QStringLiteral("its folder does not exist");
    return QStringLiteral("the file could not be written");
}

QString quoted(const QString &fileName)
{
    return QLatin1Char('\'') + fileName + QLatin1Char('\'');
}

} // namespace

int renderMap(const RenderOptions &options, QString &error)
{
    MapSession session;
    // The canvas as the program starts it, then the settings, as the
    // colour and width windows would give them.
    session.resizeCanvas(options.size.value_or(StartCanvasSize));
    session.setSeaColour(options.seaColour);
    session.setLineColour(options.lineColour);
    session.setPenWidth(options.lineWidth);
    if (!options.underlayFile.isEmpty()) {
        if (!session.setUnderlay(loadPictureApart(options.underlayFile))) {
            error = QStringLiteral("cannot read underlay %1: %2")
                        .arg(quoted(options.underlayFile),
                             whyUnreadable(options.underlayFile,
                                           QStringLiteral("not a picture that can be read, or too large")));
            return 1;
        }
        if (options.size)
            session.resizeCanvas(*options.size);
    }
    if (!session.openOutline(options.outlineFile)) {
        error = QStringLiteral("cannot read outline %1: %2")
                    .arg(quoted(options.outlineFile),
                         whyUnreadable(options.outlineFile, QStringLiteral("not a valid outline file")));
        return 1;
    }

    // The whole run, one tick after another, as the timer would give them.
    session.startRun();
    while (session.timerRunning())
        session.tick();

    const ImageCanvas &canvas = session.canvas();
    const PictureFormat format = pictureFormatForName(options.outputFile);
    if (!writeMapPicture(options.outputFile, canvas.record(), canvas.persistentImage(), format,
                         {options.scale, options.transparentSea})) {
        error = QStringLiteral("cannot write %1: %2").arg(quoted(options.outputFile), whyUnwritable(options.outputFile));
        return 1;
    }
    return 0;
}
