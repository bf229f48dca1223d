// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

#include "painthandoff.h"

#include "bmpfile.h"
#include "version.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace {

// Saves the picture as a bitmap and starts a separate paint program on it. An installed program
// folder is recognised first and gets no bitmap; the launcher is looked up only once a bitmap has
// been written.
const QString HandOffName = QStringLiteral("orvane.bmp");
const QString PaintLauncher = QStringLiteral("Pbrush");

QString findPaintLauncher(const QString &programDir)
{
    const QFileInfo beside(QDir(programDir).filePath(PaintLauncher));
    if (beside.isFile() && beside.isExecutable())
        return beside.absoluteFilePath();
    return QStandardPaths::findExecutable(PaintLauncher);
}

bool writeIntoCache(const QImage &image, QString &path)
{
    const QString cacheDir = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    path = QDir(cacheDir).filePath(HandOffName);
    return QDir().mkpath(cacheDir) && writeBmpFile(path, image);
}

} // namespace

// Installed means that `orvane` in the command folder leads, links followed, to the very file in
// `programDir`, and that an executable `orvane-render` lies beside that command.
bool isInstalledProgramFolder(const QString &programDir)
{
    const QDir program(programDir);
    const QDir commands(program.filePath(QStringLiteral(ORVANE_BINDIR_FROM_PROGRAM_DIR)));
    const QString itself = QFileInfo(program.filePath(QStringLiteral("orvane"))).canonicalFilePath();
    const QFileInfo command(commands.filePath(QStringLiteral("orvane")));
    const QFileInfo renderer(commands.filePath(QStringLiteral("orvane-render")));
    // A missing file has an empty canonical path, so without the isEmpty() test two missing files
    // would count as the same.
    return !itself.isEmpty() && command.canonicalFilePath() == itself && renderer.isFile() && renderer.isExecutable();
}

bool handOffToPaint(const QImage &image, const QString &programDir)
{
    QString path = QDir(programDir).filePath(HandOffName);
    // writeIntoCache() overwrites `path`, so the launcher is given whichever file was written
    // last.
    if ((isInstalledProgramFolder(programDir) || !writeBmpFile(path, image)) && !writeIntoCache(image, path))
        return false;
    const QString launcher = findPaintLauncher(programDir);
    // The path is one argument of its own: no shell ever reads it.
    return !launcher.isEmpty() && QProcess::startDetached(launcher, {QDir::toNativeSeparators(path)});
}
