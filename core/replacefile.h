// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QString>

#include <functional>

class QIODevice;

// True for a name whose last part holds "*" or "?": such a name stands for
// many files and names none of them.
bool isWildcardName(const QString &fileName);

// Writes a file through a temporary one that replaces it only when `write`
// has succeeded and everything reached the disk; an existing file stays as
// it was otherwise. Refuses wildcard names, anything but a regular file
// (folders, FIFOs, devices) and files without write permission (also for a
// user who could override it).
bool replaceFile(const QString &fileName, const std::function<bool(QIODevice &)> &write);
