#pragma once

#include <QString>

class QWidget;

// The file commands' one message: "無効なファイル名です" under a title that
// names the command, one OK button, no icon.
void showFileError(QWidget *parent, const QString &title, const QString &text = QStringLiteral("無効なファイル名です"));
