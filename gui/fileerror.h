// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QString>

class QWidget;

// The file commands' one message: "無効なファイル名です" under a title that
// names the command, one OK button, no icon.
void showFileError(QWidget *parent, const QString &title, const QString &text = QStringLiteral("無効なファイル名です"));
