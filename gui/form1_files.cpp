// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

// Outline files and picture commands.

#include "form1.h"

#include "decoderprocess.h"
#include "fileerrorbox.h"
#include "form4.h"
#include "lockwait.h"
#include "mapsession.h"
#include "painthandoff.h"

#include <QCoreApplication>
#include <QLineEdit>

namespace {

// Translated when used: the translator is installed before any window opens.
QString mapFilter()
{
    return QCoreApplication::translate("Form1", "MAPファイル(*.map)|*.map|すべてのファイル(*.*)|*.*");
}

QString pictureFilter()
{
    return QCoreApplication::translate(
        "Form1",
        "ピクチャファイル (*.bmp;*.ico;*.gif;*.jpg;*.rle;*.wmf)|*.bmp;*.ico;*.gif;*.jpg;*.rle;*.wmf|"
        "すべてのファイル(*.*)|*.*");
}

QString bmpFilter()
{
    return QCoreApplication::translate("Form1", "ビットマップファイル(*.bmp)|*.bmp|すべてのファイル(*.*)|*.*");
}

QString pictureError()
{
    return QCoreApplication::translate(
        "Form1",
        "無効なファイル名です\r\n"
        "(認識されるピクチャ ファイルには、ビットマップ ファイル (.BMP)、アイコン ファイル (.ICO)、"
        "run-length エンコード ファイル (.RLE)、メタファイル (.WMF)、拡張メタファイル (.EMF)、"
        "GIF ファイル、JPEG ファイル (.JPG) などがあります。)");
}

// The file-name hand-off: shows the file-name window over the main window,
// writes what it handed over into the hidden field Text1 and returns it,
// empty when none was chosen. An empty title keeps the window's own.
QString askFileName(QLineEdit *field, QWidget *parent, const QString &filter, const QString &title = QString())
{
    Form4 form(parent);
    if (!title.isEmpty())
        form.setWindowTitle(title);
    form.setFilter(filter);
    field->setText(form.showModal());
    return field->text();
}

} // namespace

void Form1::PicSave_Click()
{
    const QString fileName = askFileName(Text1, this, mapFilter(), QStringLiteral("Saving File"));
    const WaitForLocksInEventLoop waiting;
    if (fileName.isEmpty())
        return;
    if (const FileResult saved = m_session->saveOutline(fileName); !saved)
        showFileError(this, QStringLiteral("File-Save"), QString(), saved);
}

void Form1::PicLoad_Click()
{
    const QString fileName = askFileName(Text1, this, mapFilter(), QStringLiteral("Loading File"));
    if (const FileResult opened = m_session->openOutline(fileName); !opened)
        showFileError(this, QStringLiteral("File-Open"), QString(), opened);
}

void Form1::sitae_Click()
{
    const QString fileName = askFileName(Text1, this, pictureFilter(), QStringLiteral("Loading-Picture"));
    // Decoded apart from the window: a hostile picture costs the message below.
    if (!fileName.isEmpty() && !m_session->setUnderlay(loadPictureApart(fileName)))
        showFileError(this, QStringLiteral("Fale-Open"), pictureError());
}

void Form1::sitaecls_Click()
{
    m_session->clearUnderlay();
}

void Form1::mmbmp_Click()
{
    const QString fileName = askFileName(Text1, this, bmpFilter());
    const WaitForLocksInEventLoop waiting;
    if (fileName.isEmpty())
        return;
    if (const FileResult exported = m_session->exportPicture(fileName); !exported)
        showFileError(this, QStringLiteral("BMP-Save"), QString(), exported);
}

void Form1::paint_Click()
{
    const QString programDir =
        m_programDirectory.isEmpty() ? QCoreApplication::applicationDirPath() : m_programDirectory;
    const WaitForLocksInEventLoop waiting;
    handOffToPaint(m_session->canvas().persistentImage(), programDir);
}
