// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

// Outline files and picture commands.

#include "form1.h"

#include "canvas.h"
#include "bmpfile.h"
#include "fileerror.h"
#include "form4.h"
#include "outlinefile.h"
#include "picture.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>

namespace {

const QString MapFilter = QStringLiteral("MAPファイル(*.map)|*.map|すべてのファイル(*.*)|*.*");
const QString PictureFilter =
    QStringLiteral("ピクチャファイル (*.bmp;*.ico;*.gif;*.jpg;*.rle;*.wmf)|*.bmp;*.ico;*.gif;*.jpg;*.rle;*.wmf|"
                   "すべてのファイル(*.*)|*.*");
const QString BmpFilter = QStringLiteral("ビットマップファイル(*.bmp)|*.bmp|すべてのファイル(*.*)|*.*");
const QString PictureError =
    QStringLiteral("無効なファイル名です\r\n"
                   "(認識されるピクチャ ファイルには、ビットマップ ファイル (.BMP)、アイコン ファイル (.ICO)、"
                   "run-length エンコード ファイル (.RLE)、メタファイル (.WMF)、拡張メタファイル (.EMF)、"
                   "GIF ファイル、JPEG ファイル (.JPG) などがあります。)");
const QString HandOffName = QStringLiteral("orvane.bmp");
const QString PaintLauncher = QStringLiteral("Pbrush");

// Pbrush beside the program first, then on the search path.
QString findPaintLauncher(const QString &programDir)
{
    const QFileInfo beside(QDir(programDir).filePath(PaintLauncher));
    if (beside.isFile() && beside.isExecutable())
        return beside.absoluteFilePath();
    return QStandardPaths::findExecutable(PaintLauncher);
}

// The file-name hand-off: shows the file-name window over the main window
// and returns what it left in the hidden field, empty when none was chosen.
// An empty title keeps the window's own.
QString askFileName(QLineEdit *field, QWidget *parent, const QString &filter,
                    const QString &title = QString())
{
    Form4 form(field, parent);
    if (!title.isEmpty())
        form.setWindowTitle(title);
    form.setFilter(filter);
    form.showModal();
    return field->text();
}

} // namespace

void Form1::PicSave_Click()
{
    const QString fileName = askFileName(Text1, this, MapFilter, QStringLiteral("Saving File"));
    if (fileName.isEmpty())
        return;
    if (!writeOutlineFile(fileName, outline))
        showFileError(this, QStringLiteral("File-Save"));
}

void Form1::PicLoad_Click()
{
    const QString fileName = askFileName(Text1, this, MapFilter, QStringLiteral("Loading File"));
    if (!fileName.isEmpty()) {
        // The outline is replaced only by a whole good file.
        const std::optional<Outline> read = readOutlineFile(fileName);
        if (!read) {
            showFileError(this, QStringLiteral("File-Open"));
            return;
        }
        outline = *read;

        // Units: the client area measures the largest X across and the
        // largest Y down. The Canvas keeps its pixels and its place. A
        // measure of 0 is no unit: the earlier units stay.
        std::int16_t largestX = 0, largestY = 0;
        for (int i = 1; i <= outline.PointCount; ++i) {
            largestX = std::max(largestX, outline.PointX[i]);
            largestY = std::max(largestY, outline.PointY[i]);
        }
        if (largestX > 0 && largestY > 0)
            clientUnits = QSizeF(largestX, largestY);
    }
    if (outline.PointCount < 2)
        disableEditItems();
}

void Form1::loadAtStartup(const QString &fileName)
{
    const std::optional<Outline> read = readOutlineFile(fileName);
    if (!read)
        return; // silent: the program starts with an empty outline
    outline = *read;
    endw_Click();
}

void Form1::sitae_Click()
{
    const QString fileName = askFileName(Text1, this, PictureFilter, QStringLiteral("Loading-Picture"));
    if (fileName.isEmpty())
        return;
    const QImage picture = loadPicture(fileName);
    if (picture.isNull()) {
        showFileError(this, QStringLiteral("Fale-Open"), PictureError);
        return;
    }
    Picture1->setUnderlay(picture);
}

void Form1::sitaecls_Click()
{
    // Without an underlay there is nothing to clear, and the lines stay.
    if (!Picture1->underlay().isNull())
        Picture1->setUnderlay(QImage());
}

void Form1::mmbmp_Click()
{
    const QString fileName = askFileName(Text1, this, BmpFilter);
    if (fileName.isEmpty())
        return;
    if (!writeBmpFile(fileName, Picture1->persistentImage()))
        showFileError(this, QStringLiteral("BMP-Save"));
}

void Form1::paint_Click()
{
    // The hand-off bitmap goes beside the program; an installed copy's
    // folder is not writable, so then into the user's cache folder. Without
    // a bitmap or a paint program nothing more happens.
    const QString programDir =
        programDirectory.isEmpty() ? QCoreApplication::applicationDirPath() : programDirectory;
    const QImage image = Picture1->persistentImage();
    QString path = QDir(programDir).filePath(HandOffName);
    if (!writeBmpFile(path, image)) {
        const QString cacheDir = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
        path = QDir(cacheDir).filePath(HandOffName);
        if (!QDir().mkpath(cacheDir) || !writeBmpFile(path, image))
            return;
    }
    const QString launcher = findPaintLauncher(programDir);
    if (!launcher.isEmpty())
        QProcess::startDetached(launcher, {QDir::toNativeSeparators(path)});
}
