// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QImage>
#include <QString>

// Writes the image as "orvane.bmp" beside the program, or into the user's
// cache folder for an installed copy or when the program's folder is not
// writable, and opens it with the "Pbrush" launcher found beside the program or
// on the search path, without waiting. Without a bitmap or a launcher
// nothing more happens; false then.
bool handOffToPaint(const QImage &image, const QString &programDir);

// The folder of the user's cache the bitmap goes to, by the XDG rule: a
// relative XDG_CACHE_HOME is ignored, as is a relative HOME (the user
// database then says where home is). Empty when no home is known.
QString paintHandOffCacheFolder();

// An installed copy: the program's folder lies in an install tree, its
// command on the search path (bin/orvane) leading to the program in it and
// bin/orvane-render beside. Whoever runs it, root too, must leave that tree
// as the package made it; a build or unpacked folder is the user's own.
bool isInstalledProgramFolder(const QString &programDir);
