// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "fileerror.h"

#include <QString>

#include <functional>

class QIODevice;

// True for a name whose last part holds "*" or "?": such a name stands for
// many files and names none of them.
bool isWildcardName(const QString &fileName);

// Writes a file through a temporary one beside it that replaces it only
// when `write` has succeeded and every byte reached the disk; an existing
// file stays as it was otherwise. `write` gets a device that checks every
// write, so a writer that ignores a failed write still fails here.
//
// A symbolic link is written through: the link stays, the file it names is
// replaced, as editors and cp do. Where no temporary file can be made (the
// folder takes no new files) but the existing file may be written, the file
// is written in place instead: the whole picture is made first, then the
// file is overwritten from its start and cut to the new length.
//
// Refuses wildcard names, anything but a regular file (folders, FIFOs,
// devices) and files without write permission (also for a user who could
// override it).
FileResult replaceFile(const QString &fileName, const std::function<bool(QIODevice &)> &write);
