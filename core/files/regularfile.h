// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "fileerror.h"

#include <QString>

class QFile;

// InvalidName for a name no file may be opened by: an empty one, or one
// whose last part holds "*" or "?" (it stands for many files and names none
// of them); None otherwise. Every file the program opens, for reading or
// for writing, is checked here.
FileError fileNameError(const QString &fileName);

// Opens a file for reading only when it is a regular file. A FIFO would
// block the opening until some writer comes, a device such as /dev/zero has
// no end, and a folder holds no bytes: all are refused. The name is opened
// without waiting and the opened file itself is checked, so nothing can be
// put in its place in between. The result says why a file was refused.
FileResult openRegularFileForReading(QFile &file, const QString &fileName);
