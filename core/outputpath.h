// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "fileerror.h"

#include <QByteArray>

// Where a write to a name lands: every symbolic link on the way followed
// by hand, each only where the kernel's protected-symlinks rule would
// follow it for this user, whether or not that rule is switched on. In a
// sticky, world-writable folder (the system's temporary folder) another
// user could plant a link to one of this user's files; such a link is
// followed only when it belongs to the user (the file-system user id) or to
// the folder's owner.
struct OutputPath
{
    QByteArray path;     // the file itself, no link left in it; relative names stay relative
    bool exists = false; // false: a new file is made under `path`
    FileError error = FileError::None;
    QByteArray refusedLink; // with UntrustedLink: the link that was not followed
};

OutputPath resolveOutputPath(const QByteArray &name);
