// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

#include "painthandoff.h"

#include "bmpfile.h"
#include "version.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <pwd.h>
#include <unistd.h>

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

// The user's home for the XDG rule: HOME when it is an absolute name, else
// the one the user database gives.
QString homeFolder()
{
    const QString home = qEnvironmentVariable("HOME");
    if (QDir::isAbsolutePath(home))
        return home;
    const struct passwd *user = ::getpwuid(::getuid());
    const QString fromDatabase = user && user->pw_dir ? QFile::decodeName(user->pw_dir) : QString();
    return QDir::isAbsolutePath(fromDatabase) ? fromDatabase : QString();
}

bool writeIntoCache(const QImage &image, QString &path)
{
    const QString cacheDir = paintHandOffCacheFolder();
    if (cacheDir.isEmpty())
        return false;
    path = QDir(cacheDir).filePath(HandOffName);
    return QDir().mkpath(cacheDir) && writeBmpFile(path, image);
}

} // namespace

QString paintHandOffCacheFolder()
{
    const QString fromQt = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (QDir::isAbsolutePath(fromQt))
        return fromQt;
    // A relative XDG_CACHE_HOME or HOME made Qt's answer relative to the
    // working folder; the XDG rule says such a setting is ignored.
    const QString home = homeFolder();
    if (home.isEmpty())
        return {};
    QString folder = home + QStringLiteral("/.cache");
    for (const QString &part : {QCoreApplication::organizationName(), QCoreApplication::applicationName()})
        if (!part.isEmpty())
            folder += QLatin1Char('/') + part;
    return QDir::cleanPath(folder);
}

bool isInstalledProgramFolder(const QString &programDir)
{
    const QDir program(programDir);
    const QDir commands(program.filePath(QStringLiteral(ORVANE_BINDIR_FROM_PROGRAM_DIR)));
    const QString itself = QFileInfo(program.filePath(QStringLiteral("orvane"))).canonicalFilePath();
    const QFileInfo command(commands.filePath(QStringLiteral("orvane")));
    const QFileInfo renderer(commands.filePath(QStringLiteral("orvane-render")));
    return !itself.isEmpty() && command.canonicalFilePath() == itself && renderer.isFile() && renderer.isExecutable();
}

bool handOffToPaint(const QImage &image, const QString &programDir)
{
    // Absolute, so the paint program can never read the name as an option.
    QString path = QFileInfo(QDir(programDir).filePath(HandOffName)).absoluteFilePath();
    if ((isInstalledProgramFolder(programDir) || !writeBmpFile(path, image)) && !writeIntoCache(image, path))
        return false;
    const QString launcher = findPaintLauncher(programDir);
    // The path is one argument of its own: no shell ever reads it.
    return !launcher.isEmpty() && QProcess::startDetached(launcher, {QDir::toNativeSeparators(path)});
}
