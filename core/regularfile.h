// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "fileerror.h"

#include <QString>

class QFile;

// Opens a file for reading only when it is a regular file. A FIFO would
// block the opening until some writer comes, a device such as /dev/zero has
// no end, and a folder holds no bytes: all are refused. The name is opened
// without waiting and the opened file itself is checked, so nothing can be
// put in its place in between. The result says why a file was refused.
FileResult openRegularFileForReading(QFile &file, const QString &fileName);
