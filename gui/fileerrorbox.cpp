// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later

#include "fileerrorbox.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>

namespace {

// Room for the title in the window manager's title bar: its text in a
// bold title font, and beside it the frame's icon and its close, minimise
// and maximise buttons, each about a title bar high. A one-line box is
// otherwise narrower than its title, which the manager then cuts.
int titleBarWidth(const QString &title)
{
    QFont font = QApplication::font();
    font.setBold(true);
    const QFontMetrics metrics(font);
    const int buttonWidth = 2 * metrics.height();
    return metrics.horizontalAdvance(title) + 4 * buttonWidth + metrics.height();
}

} // namespace

void showFileError(QWidget *parent, const QString &title, const QString &text, const FileResult &why)
{
    const QString invalidName = QStringLiteral("無効なファイル名です");
    QString message = text;
    if (message.isEmpty()) {
        message = QCoreApplication::translate("FileError", "無効なファイル名です");
        if (why.error != FileError::None && message != invalidName)
            message += QStringLiteral("\n(%1)").arg(fileErrorText(why));
    }
    QMessageBox box(QMessageBox::NoIcon, title, message, QMessageBox::Ok, parent);
    // A message box sizes itself from its text; a spacer across its grid
    // is the one width it keeps.
    if (auto *grid = qobject_cast<QGridLayout *>(box.layout()))
        grid->addItem(new QSpacerItem(titleBarWidth(title), 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
    box.exec();
}
