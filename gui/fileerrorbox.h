// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "fileerror.h"

#include <QString>

class QWidget;

// The file commands' one message, by default "無効なファイル名です" (in the
// interface's language), under a title that names the command, one OK
// button, no icon. An empty text stands for the default. Where the
// interface is translated, the default message adds why the file failed
// (`why`, when it says), such as another program holding it; the Japanese
// box is the program's own, word for word.
void showFileError(QWidget *parent, const QString &title, const QString &text = QString(),
                   const FileResult &why = FileResult());
