// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

#include "painthandoff.h"

#include "bmpfile.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace {

const QString HandOffName = QStringLiteral("orvane.bmp");
const QString PaintLauncher = QStringLiteral("Pbrush");

QString findPaintLauncher(const QString &programDir)
{
    const QFileInfo beside(QDir(programDir).filePath(PaintLauncher));
    if (beside.isFile() && beside.isExecutable())
        return beside.absoluteFilePath();
    return QStandardPaths::findExecutable(PaintLauncher);
}

} // namespace

bool handOffToPaint(const QImage &image, const QString &programDir)
{
    QString path = QDir(programDir).filePath(HandOffName);
    if (!writeBmpFile(path, image)) {
        const QString cacheDir = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
        path = QDir(cacheDir).filePath(HandOffName);
        if (!QDir().mkpath(cacheDir) || !writeBmpFile(path, image))
            return false;
    }
    const QString launcher = findPaintLauncher(programDir);
    // The path is one argument of its own: no shell ever reads it.
    return !launcher.isEmpty() && QProcess::startDetached(launcher, {QDir::toNativeSeparators(path)});
}
