// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

#include "fileerrorbox.h"

#include <QCoreApplication>
#include <QMessageBox>

// Blocks in a modal box until the user closes it; the default text is translated at each call, by
// the translators then installed.
void showFileError(QWidget *parent, const QString &title, const QString &text)
{
    const QString message = text.isEmpty() ? QCoreApplication::translate("FileError", "無効なファイル名です") : text;
    QMessageBox box(QMessageBox::NoIcon, title, message, QMessageBox::Ok, parent);
    box.exec();
}
