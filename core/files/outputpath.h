// SPDX-FileCopyrightText: 2026 The Orvane project
// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "filedescriptor.h"
#include "fileerror.h"

#include <QByteArray>

#include <sys/stat.h>

// Where a write to a name lands: the path walked one part at a time through
// descriptors, never by its name again, every symbolic link on the way
// followed by hand, each only where the kernel's protected-symlinks rule
// would follow it for this user, whether or not that rule is switched on.
// In a sticky, world-writable folder (the system's temporary folder)
// another user could plant a link to one of this user's files; such a link
// is followed only when it belongs to the user (the file-system user id) or
// to the folder's owner.
//
// The writer then makes, links, renames and opens the file relative to
// `folder` only: a folder of the path swapped for a link after the walk
// changes nothing, the write lands in the folder the walk checked.
struct OutputPath
{
    FileDescriptor folder; // the file's folder (O_PATH), reached without a link the rule refuses
    QByteArray leaf;       // the file's name in `folder`, never a link
    bool exists = false;   // false: a new file is made under `leaf`
    struct stat info = {}; // with `exists`: the file as the walk found it
    FileError error = FileError::None;
    QByteArray refusedLink; // with UntrustedLink: the link that was not followed
};

OutputPath resolveOutputPath(const QByteArray &name);
