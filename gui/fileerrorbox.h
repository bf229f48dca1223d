// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QString>

class QWidget;

// The file commands' one message, by default "無効なファイル名です" (in the
// interface's language), under a title that names the command, one OK
// button, no icon. An empty text stands for the default.
void showFileError(QWidget *parent, const QString &title, const QString &text = QString());
