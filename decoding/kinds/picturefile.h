// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "fileerror.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <optional>

// Opening a picture file, the same for decoding here and in the decoder
// process: only a regular file, never a name with wildcards (it stands for
// many files and names none). The result says why it could not be opened.
FileResult openPictureFile(QFile &file, const QString &fileName);

// The whole file, read by its size (asking for the most a file may hold
// would allocate that much for every picture); nothing when it is larger
// than a picture file of its kind may be or cannot be read whole.
std::optional<QByteArray> readPictureFile(QFile &file);
